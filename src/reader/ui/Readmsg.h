#pragma once

#include "Pakki.h"
#include "reader/ReaderModel.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QPlainTextEdit;

namespace palvex {

class Desktop;
class IniSnapshot;
class Pakki;
class SSPanel;
class AreaPickerDialog;
class WritingCommands;
class PickSubject;
class ThreadList;
struct ProgramState;

// The message reader window: the fields of the current message in panels,
// the body in the pane Text1, the keyboard and mouse commands of the pane,
// the clock, the menu bar and the tool palette. The reading itself is the
// ReaderModel's.
class Readmsg : public QMainWindow {
    Q_OBJECT
public:
    Readmsg(ProgramState& state, Desktop& desktop, OpenSession& session, QWidget* parent = nullptr);
    ~Readmsg() override;

    // The opening of the window: its place, settings, caption, the first
    // message; the window is shown. False when the session could not be
    // opened (the reason was shown).
    bool open();

    ReaderModel& model() { return m_model; }
    // Ends the program after a damaged index has been reported and deleted;
    // by default the window closes and the program exits with 1.
    void setTerminator(std::function<void()> terminator) { m_terminate = std::move(terminator); }
    Pakki* palette() const { return m_pakki; }
    QPlainTextEdit* bodyPane() const { return m_body; }
    bool readingMode() const { return ReadingMode; }
    int caretLine() const { return CaretLine; }

    void refreshDisplay();
    // One tick of Timer1 and Timer2.
    void clockTick();
    void dateTick();

    // The time source of the clock and of automatic browsing.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Called with the time on every clock tick (the alarm clock's test).
    void setAlarmCheck(std::function<void(const QDateTime&)> check) {
        m_alarmCheck = std::move(check);
    }
    // The program's About window, for the editor's "&Tekst&urista".
    void setAboutWindow(std::function<void()> show) { m_showAbout = std::move(show); }
    // The time of the clock panel.
    QDateTime now() const { return m_clock(); }
    // Shows a modal window of the reader's with the palette hidden meanwhile.
    void aroundModal(const std::function<void()>& show);

    static QString quickHelpText();
    // The message list, while it has been opened.
    ThreadList* threadList() const { return m_threadList; }

signals:
    // "&Hälytys" and "Kalenter&i": the windows of the desk accessories,
    // which live outside the reader; the palette is hidden meanwhile.
    void alarmClockRequested();
    void calendarRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Command;
    struct CommandMenu;
    QList<CommandMenu> commandTable();
    // The menu bar and the keys of the body pane from the command table;
    // returns the palette's buttons.
    QList<Pakki::Button> buildCommands();

    void buildPanels();
    void readSettings(const IniSnapshot& settings);
    void layoutPanels();
    void updatePositionPanel();
    // The loaded message in the panels and the pane; a long one shown for
    // the first time is then offered to the word processor.
    void showLoadedMessage();
    void displayLoadedMessage();
    // After a step: the message, then the notices, then the offer.
    void showMovedToMessage();
    // The reader's notices in order; after a damaged index has been
    // reported, the window closes and the program ends. False then.
    bool showNotices();
    void offerLongMessage();
    void updateStatusPanel();
    // "Rivi:" with the caret's line and the pane's lines.
    void updateLinePanel();
    void setReadingMode(bool reading);
    bool bodyKeyPress(QKeyEvent* event);
    void bodyMouse(QEvent* event);
    void runCommand(const std::function<void()>& command);
    void trigger(const char* actionName);
    void nextMessage();
    void startProgram(const QString& name);
    void findArea();
    AreaPickerDialog& areaPicker();
    // Runs a writing command while a message is shown.
    void write(void (WritingCommands::*command)());
    void quickHelp();
    void autoBrowse();
    void rot13();
    // Shows a message text, an ANSI one drawn unless the raw view is chosen.
    void showBody(const QString& body);
    void toggleAnsiView();
    QFont ansiScreenFont() const;
    void showUsers();
    // A modal window of the reader's tools, with the palette hidden meanwhile.
    void runPaletteHidden(const std::function<void()>& dialog);
    void showSkipForm();
    void showTrashForm();
    void startRemoteSelection();
    void castVote();
    void sysopFunctions();
    void fontsAndColours();
    void chooseQuoteStyle();
    void saveMessage();
    void pickSubject();
    // "&Viestiketjut": the message list beside the reader, made at the first call.
    void showThreadList();
    // Marks the unread messages that unread gives for record r read, asking
    // first when there are many.
    void markRead(QList<int> (ReaderModel::*unread)(int), int r);
    void textSearch();
    void printMessage();
    void aroundPalette(const std::function<void()>& command);
    void showInfo(const QString& text);
    void hideInfo();
    void finish();
    int tw(int twips) const;

    ProgramState& m_state;
    Desktop& m_desktop;
    ReaderModel m_model;

    bool ReadingMode = true;
    int CaretLine = 0;
    bool m_opened = false;
    bool m_finished = false;
    bool m_terminated = false;
    std::function<void()> m_terminate;

    QColor m_headerColor;
    QColor m_postColor;
    QString m_postSound;
    QString m_paneText;       // what the body pane holds
    bool m_paneAnsi = false;  // m_paneText holds escape sequences
    bool m_paneDrawn = false; // the pane holds m_paneText drawn as ANSI
    QString m_bodySource;     // the loaded message's text the pane was last given
    QString m_bodyLines;      // and its lines as the pane shows them
    QPalette m_bodyPalette;
    std::function<void()> m_showAbout; // the reader's own colours for the pane
    QSet<int> m_keysDown;              // keys pressed in the body pane and not yet released
    QHash<int, std::function<void()>> m_keyCommands; // the command keys of the body pane

    std::function<QDateTime()> m_clock;
    std::function<void(const QDateTime&)> m_alarmCheck;

    QWidget* m_inner = nullptr;
    QLabel* m_header = nullptr;          // Panel3D6
    QLabel* m_format = nullptr;          // Panel3D14
    QLabel* m_address = nullptr;         // Panel3D7
    QLabel* m_subject = nullptr;         // Panel3D8
    QFrame* m_frame = nullptr;           // Panel3D9
    QPlainTextEdit* m_body = nullptr;    // Text1
    QLabel* m_clockPanel = nullptr;      // Panel3D1
    QLabel* m_datePanel = nullptr;       // Panel3D2
    QLabel* m_statusPanel = nullptr;     // Panel3D3
    QLabel* m_areaType = nullptr;        // Panel3D5
    QLabel* m_position = nullptr;        // Panel3D4
    SSPanel* m_gauge = nullptr;          // Panel3D10
    QLabel* m_lines = nullptr;           // Panel3D11
    QLabel* m_mode = nullptr;            // Panel3D12
    QLabel* m_info = nullptr;            // the palette's info field
    QAction* m_answeredAction = nullptr; // "vastattu", its caption naming the message answered
    QTimer m_clockTimer;                 // Timer1
    QTimer m_dateTimer;                  // Timer2
    Pakki* m_pakki = nullptr;
    AreaPickerDialog* m_areaPicker = nullptr;
    QList<int> m_areaNumbers; // the full area number of each message, for the picker's counts
    std::unique_ptr<WritingCommands> m_writing;
    PickSubject* m_subjectPicker = nullptr;
    ThreadList* m_threadList = nullptr;
};

// Opens the reader on the current session of state, whose files session
// holds (it must outlive the window); the window deletes itself when it
// closes. A damaged index closes it (and
// ends the program) already while it opens, so callers hold it in a QPointer.
Readmsg* openReader(ProgramState& state, Desktop& desktop, OpenSession& session,
                    QWidget* mainWindow);

} // namespace palvex
