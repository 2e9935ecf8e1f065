#pragma once

#include "app/ElapsedClock.h"

#include <QMainWindow>
#include <QRect>

#include <optional>

class QAction;
class QLabel;
class QTimer;
class QFrame;

namespace palvex {

class Desktop;
class IniFile;
class IniSnapshot;
class SessionCommands;
struct ProgramState;

// The main window: lives for the whole run, owns the program-wide state,
// offers every top-level command and shows the clock, the date and hover help.
class Mainform : public QMainWindow {
    Q_OBJECT
public:
    Mainform(ProgramState& state, Desktop& desktop, QWidget* parent = nullptr);
    ~Mainform() override;

    // The start-up sequence. False: the program ends at once (the user
    // cancelled the conversion of the older configuration).
    bool startUp();

    ProgramState& state() { return m_state; }
    Desktop& desktop() { return m_desktop; }
    IniFile settings() const;
    SessionCommands& sessions() { return *m_sessions; }

    // A menu command by its object name ("opennew", "prgexit", ...).
    QAction* command(const QString& objectName) const;

    // Re-reads [USER] into the program-wide state and the user-name panel.
    void reloadUserSettings();
    // The same of the file as read already.
    void applyUserSettings(const IniSnapshot& ini);

    // Advances the elapsed-time clock as the one-second timer does.
    void tick(const QDateTime& now);

    // "&Poistu ohjelmasta": saves the window position, then shuts down.
    void exitProgram();

    // The About window of "&Palvex" (also the editor's "&Tekst&urista").
    void showAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    void buildMenus();
    bool convertOldConfiguration();
    void chooseProgram(bool packer);
    void callTerminal();
    void showDefaults();
    void askUserName();
    void shutDown();

    ProgramState& m_state;
    Desktop& m_desktop;
    ElapsedClock m_clock;
    QTimer* m_timer = nullptr;
    QFrame* m_banner = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_date = nullptr;
    bool m_shutDown = false;
    std::optional<QRect> m_exitPlace; // twips; set by "&Poistu ohjelmasta"
    SessionCommands* m_sessions = nullptr;
};

} // namespace palvex
