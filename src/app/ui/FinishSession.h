#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace palvex {

class Desktop;
class Sessions;
struct ProgramState;
struct OmenReplyParts;
struct PackerCommand;

// "Lopeta &istunto": picks a session with replies, offers to archive it,
// chooses the reply form, packs the replies into the reply packet of the
// upload directory and removes the session's packet files. Nothing is
// removed until the packer has ended well and the packet holds what it was
// to hold; every failure leaves the replies and the session in place.
class FinishSession : public QObject {
    Q_OBJECT
public:
    // Archives the session of the id before packing; false when archiving
    // failed or was refused (the user has been told why). Without it the
    // archive question is not asked.
    using ArchiveHook = std::function<bool(const QString& sessionId)>;

    FinishSession(QWidget& mainWindow, ProgramState& state, Desktop& desktop,
                  ArchiveHook archiveSession);

    void run();

private:
    // Steps of run(); false stops the command.
    bool pickSession();
    bool archive();
    bool chooseForm();
    void packQwk();
    void packOmen();
    bool uploadDirReady();
    // An earlier packet at path is renamed aside when the user lets it be
    // replaced: restored when the packing fails, removed when it succeeds.
    bool setAsideEarlier(const QString& path);
    void restoreEarlier();
    void dropEarlier();
    // Runs the packer in the working directory; false (the user told) when
    // it could not start or failed.
    bool runPacker(const PackerCommand& command);
    void writeLastRead();

    QWidget& m_main;
    ProgramState& m_state;
    Desktop& m_desktop;
    ArchiveHook m_archiveSession;
    Sessions* m_picker = nullptr;
    QString m_earlier;      // the earlier packet's own path
    QString m_earlierAside; // where it waits meanwhile
};

} // namespace palvex
