#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace palvex {

class Desktop;
class Sessions;
struct ProgramState;

// The window side of "Lopeta &istunto": shows the session picker, then
// carries out the steps of the FinishSession workflow — its messages and
// questions in message boxes, the archiving, the packer's run — and passes
// the answers back.
class FinishSessionDialog : public QObject {
    Q_OBJECT
public:
    // Archives the session of the id before packing; false when archiving
    // failed or was refused (the user has been told why). Without it the
    // archive question is not asked.
    using ArchiveHook = std::function<bool(const QString& sessionId)>;

    FinishSessionDialog(QWidget& mainWindow, const ProgramState& state, Desktop& desktop,
                        ArchiveHook archiveSession);

    void run();

private:
    QWidget& m_main;
    const ProgramState& m_state;
    Desktop& m_desktop;
    ArchiveHook m_archiveSession;
    Sessions* m_picker = nullptr;
};

} // namespace palvex
