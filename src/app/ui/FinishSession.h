#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace palvex {

class Desktop;
class Sessions;
struct ProgramStart;
struct ProgramState;
struct PackerCommand;

// "Lopeta &istunto": picks a session with replies, offers to archive it,
// chooses the reply form, packs the replies into the reply packet of the
// upload directory and removes the session's packet files. Nothing is
// removed until the packer has ended well and the packet holds what it was
// to hold; every failure leaves the replies, the session and an earlier
// reply packet in place. A replaced packet is kept aside (packReplies).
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
    // An earlier packet at path is replaced only when the user says so;
    // false stops the command.
    bool mayReplaceEarlier(const QString& path);
    // Runs the packer in the working directory.
    std::function<ProgramStart()> packerRun(const PackerCommand& command);
    void writeLastRead();

    QWidget& m_main;
    ProgramState& m_state;
    Desktop& m_desktop;
    ArchiveHook m_archiveSession;
    Sessions* m_picker = nullptr;
    QString m_earlier; // the earlier packet the user lets be replaced
};

} // namespace palvex
