/*
 * Builds the program's main window and carries it from start to shutdown. The constructor lays out
 * panels and menus but leaves the timer stopped; startUp then sets the base directory, completes
 * interrupted work, loads the settings and starts the clock. Menu commands go through
 * SessionCommands or open dialogs, and the directory, program and name choices are written to the
 * settings file and read back into the shared ProgramState. Closing ends in closeEvent, where
 * shutDown stores the last values once and closes the other windows.
 */
#include "Mainform.h"

#include "AboutBox.h"
#include "Arkistofrm.h"
#include "FinishSessionDialog.h"
#include "Getdir.h"
#include "Oletusar.h"
#include "SessionArchiving.h"
#include "SessionCommands.h"
#include "app/TerminalCommand.h"

#include "packet/CommitRecovery.h"
#include "packet/IniFile.h"
#include "packet/OldConfiguration.h"
#include "packet/ProgramState.h"
#include "packet/UserSettings.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/WindowPlacement.h"
#include "transfer/ui/MailExchangeWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace palvex {

namespace {

// The parent widget owns the label, so the members that point to these panels delete nothing.
QLabel* makePanel(QWidget* parent, const QString& name, const QString& caption) {
    auto panel = new QLabel(caption, parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

// Construction leaves the window unfinished: the base directory, the user name, the started clock
// and the running timer all come from startUp.
Mainform::Mainform(ProgramState& state, Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_desktop(desktop) {
    setObjectName(QStringLiteral("Mainform"));
    setWindowTitle(ProgramTitle + QStringLiteral(" v.") + VersionText);
    buildPanels();
    buildMenus();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    // tick takes the time as an argument, so the same step can be run for a given moment without
    // the timer.
    connect(m_timer, &QTimer::timeout, this, [this] { tick(QDateTime::currentDateTime()); });
}

Mainform::~Mainform() = default;

// Made anew for each call from m_state.BaseDir, which startUp sets; a call before that would not
// refer to the working directory.
IniFile Mainform::settings() const {
    return settingsFile(m_state.BaseDir);
}

void Mainform::buildPanels() {
    const double dpi = logicalDpi();
    // A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: the window's 6720 by 3330 twips
    // become 448 by 222 pixels.
    auto tw = [dpi](int twips) { return twipsToPixels(twips, dpi); };
    resize(tw(6720), tw(3330));

    auto central = new QWidget(this);
    auto column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_banner = new QFrame(central);
    m_banner->setObjectName(QStringLiteral("Panel3D1"));
    m_banner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto bannerLayout = new QVBoxLayout(m_banner);
    auto title = new QLabel(QStringLiteral("P a l v e x"), m_banner);
    title->setObjectName(QStringLiteral("BannerTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(QFont(QStringLiteral("Arial"), 28, QFont::Bold));
    bannerLayout->addWidget(title);

    auto boxes = new QHBoxLayout;
    auto leftBox = new QFrame(m_banner);
    leftBox->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto leftLayout = new QVBoxLayout(leftBox);
    // Empty until applyUserSettings puts the stored name here.
    m_userName = makePanel(leftBox, QStringLiteral("Panel3D4"), QString());
    m_userName->setMinimumSize(tw(3015), tw(465));
    leftLayout->addWidget(m_userName);

    auto rightBox = new QFrame(m_banner);
    rightBox->setObjectName(QStringLiteral("Panel3D5"));
    rightBox->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto rightLayout = new QVBoxLayout(rightBox);
    // This text and the date beside it stand until the first tick, about a second after startUp
    // starts the timer.
    m_elapsed = makePanel(rightBox, QStringLiteral("Panel3D6"), QStringLiteral("00:00:00"));
    m_date = makePanel(rightBox, QStringLiteral("Panel3D7"),
                       datePanelText(QDateTime::currentDateTime()));
    m_elapsed->setMinimumSize(tw(2415), tw(495));
    m_date->setMinimumSize(tw(2415), tw(495));
    // Without mouse tracking a label gets move events only while a button is held. The filter
    // needs them to bring the hover text back while the pointer stays on the panel.
    for (QLabel* panel : {m_elapsed, m_date}) {
        panel->setMouseTracking(true);
        panel->installEventFilter(this);
        rightLayout->addWidget(panel);
    }
    boxes->addWidget(leftBox);
    boxes->addWidget(rightBox);
    bannerLayout->addLayout(boxes);
    // The stretch factor gives the extra height of an enlarged window to the banner; the status
    // line keeps its own height.
    column->addWidget(m_banner, 1);

    m_statusLine = makePanel(central, QStringLiteral("Panel3D2"), QString());
    // Replaces the centring that makePanel set.
    m_statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long hover text is cut at the window's edge; the window keeps its size.
    m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusLine->setMinimumHeight(tw(375));
    column->addWidget(m_statusLine);
    setCentralWidget(central);
}

// m_sessions has to exist before the connection to readerOpenChanged further down; the menu
// actions read the pointer only when they are triggered.
void Mainform::buildMenus() {
    m_sessions = new SessionCommands(*this, m_state, m_desktop);
    // Archiving before packing: a failed or refused archive copy stops it.
    auto finishSession =
        new FinishSessionDialog(*this, m_state, m_desktop, [this](const QString& sessionId) {
            return archiveSessionAsking(m_state.BaseDir, sessionId, m_desktop);
        });
    // The picker is not modal, so showGetdir returns before anything is chosen. The new directory
    // reaches m_state later, when stored() says the file was written; a picker closed without
    // storing changes nothing here.
    const auto chooseDirectory = [this](int mode) {
        Getdir* picker = showGetdir(m_state, m_desktop, mode, this);
        connect(picker, &Getdir::stored, this, [this] { reloadUserSettings(); });
    };
    // Each row holds an object name, a caption, and where needed a shortcut and an action. A
    // caption of "-" is a separator, a leading ">" opens a submenu and "<" ends it. The object
    // names are what command() searches for, so a renamed row must be renamed in the list of
    // commands disabled during reading as well.
    buildMenuBar(
        menuBar(),
        {{"bbs",
          "&Tiedostot",
          {{"opennewsession", "&Lue viestit", "Ctrl+L", [this] { m_sessions->readMessages(); }},
           {"opennew", "&Avaa uusi paketti", "Ctrl+A", [this] { m_sessions->openNewPacket(); }},
           {"fetchmail", "&Hae ja lähetä posti", "Ctrl+H",
            [this] {
                // The exchange gets a callback for opening a packet, so a packet it hands over
                // takes the same path as one from a later program start.
                runMailExchange(m_state, m_desktop, this, [this](const QString& packet) {
                    m_sessions->openPacketFile(packet);
                });
            }},
           {"väli1", "-"},
           {"finsession", "Lopeta &istunto", "Ctrl+I", [finishSession] { finishSession->run(); }},
           {"delsession", "&Tuhoa istunto", "Ctrl+T", [this] { m_sessions->deleteSession(); }},
           {"väli2", "-"},
           {"arkisto", ">Ar&kisto"},
           {"arkavaa", "&Avaa arkisto", "",
            [this] { openArchiveWindow(m_state, m_desktop, this); }},
           {"arkkopioi", "&Kopioi istunto arkistoon", "",
            [this] {
                // The archiving creates "ARKISTO" when it is missing.
                if (const auto chosen =
                        m_sessions->chooseSession(QStringLiteral("Valitse istunto")))
                    archiveSessionAsking(m_state.BaseDir, chosen->sessionId, m_desktop);
                show();
            }},
           {"", "<"},
           {"väli5", "-"},
           {"prgexit", "&Poistu ohjelmasta", "Ctrl+P", [this] { exitProgram(); }}}},
         {"terminal", "&Pääteohjelma", {{"call", "&Soita", "", [this] { callTerminal(); }}}},
         {"config",
          "&Alustukset",
          {{"upconfig", "&Lähtevät viestit", "",
            [chooseDirectory] { chooseDirectory(Getdir::Outgoing); }},
           {"downcfg", "&Tulevat viestit", "",
            [chooseDirectory] { chooseDirectory(Getdir::Incoming); }},
           {"väli4", "-"},
           {"unpackersname", "&Purkaja", "", [this] { chooseProgram(false); }},
           {"packersname", "P&akkaaja", "", [this] { chooseProgram(true); }},
           {"väli3", "-"},
           {"charsset", "AS&CII-määritykset", "", [this] { m_sessions->chooseCharset(); }},
           {"username", "&Käyttäjän nimi", "", [this] { askUserName(); }},
           {"väli9", "-"},
           {"currentvalues", "&Oletusarvot", "", [this] { showDefaults(); }}}},
         {"about",
          "&Ohjelma",
          {{"showhelp", "&Apua", "", [this] { showHelp(m_desktop); }},
           {"Version", "&Palvex", "", [this] { showAbout(); }}}}});
    // While the menu bar has the keyboard, keys go to it and not to keyPressEvent, so Esc has to
    // be caught by the filter.
    menuBar()->installEventFilter(this);
    auto helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, [this] { showHelp(m_desktop); });
    // While the reader is open the commands that would change the session
    // files wait until it closes; what the reader works on is its
    // OpenSession's either way.
    connect(m_sessions, &SessionCommands::readerOpenChanged, this, [this](bool open) {
        // The archive commands pick a session of their own, and a restore
        // would replace the files the reader has open.
        for (const char* name :
             {"opennew", "finsession", "delsession", "charsset", "arkavaa", "arkkopioi"})
            command(QLatin1String(name))->setEnabled(!open);
    });
    // The Windows programs of Palvex find their counterparts in PALVEX.INI.
    m_desktop.setProgramLookup([this](const QString& name) {
        // The file is consulted at each lookup, so a changed entry counts without a restart. The
        // callback uses this window, which must therefore exist whenever a program is looked up.
        return settings().read(SettingsNames::ProgramSection, name);
    });
}

// Searches the children at all depths, submenus included. The result is null for a name no action
// has, so a caller that uses it unchecked must pass a name from the menu table.
QAction* Mainform::command(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// The order matters: BaseDir comes first because recovery, conversion and settings() all work on
// it, and recovery comes before the first reading of a file. A false return leaves before the
// clock and the timer are started.
bool Mainform::startUp() {
    m_state.BaseDir = QDir::currentPath();
    // A save, conversion or archiving that a kill cut short is completed or
    // undone before any file is read.
    if (const FileResult recovered = recoverWorkingDirectory(m_state.BaseDir); !recovered.ok())
        m_desktop.messageBox(recovered.error, MsgIcon::Exclamation);
    if (hasOldConfiguration(m_state.BaseDir) && !convertOldConfiguration())
        return false;

    // The clock's start and every tick are given in seconds since midnight: a run begun at
    // 10:00:00 starts from 36000, and a tick five seconds later hands in 36005.
    m_clock = ElapsedClock(ElapsedClock::secondsSinceMidnight(QTime::currentTime()));

    // One reading of the settings file serves the start, the first one's
    // writing aside.
    IniSnapshot ini = settings().load();
    const auto number = [&ini](const SettingsNames::Key& key) {
        return static_cast<int>(parseInteger(ini.value(SettingsNames::UserSection, key)));
    };
    moveWindowTwips(this, number(SettingsNames::MainLeft), number(SettingsNames::MainTop));
    m_state.AutoArchive = number(SettingsNames::AutoArchive);

    // On a first run there is no settings file yet, so one is written with starting values. A
    // failed write is reported and the start goes on.
    if (!fileExistsIn(m_state.BaseDir, SettingsNames::FileName)) {
        IniFile fresh = settings();
        if (!writeFirstRunSettings(fresh, m_state.BaseDir, m_state.ProgramDir))
            m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
        // The first snapshot was taken before the file existed; without this second reading the
        // user settings below would come from the empty one.
        ini = settings().load();
    }
    applyUserSettings(ini);
    // The name marks personal mail and signs QWK replies: ask for it once.
    if (m_state.User.name.isEmpty())
        askUserName();
    setWindowTitle(ProgramTitle + QStringLiteral(" v.") + VersionText);
    // Started last, so no tick runs while the questions above are open.
    m_timer->start();
    return true;
}

// Returns false only when the user declines, which makes startUp end the program. An error during
// the conversion is shown, and the start continues.
bool Mainform::convertOldConfiguration() {
    const MsgAnswer answer = m_desktop.messageBox(
        QStringLiteral("Nykyinen Palvex-versio käyttää Windows-standardin mukaista INI-tiedostoa. "
                       "Sinun aloitustiedostosi on vielä vanhassa muodossa.") +
            QStringLiteral("Päivitys on tehtävä ennen ohjelman aloittamista. Päivitysohjelma luo "
                           "uuden INI-tiedoston, jos painat Enteriä tai valitset hiirellä OK. "
                           "Mikäli valitset Cancel, ohjelman ajo keskeytetään."),
        MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("PALVEX.INI -tiedoston luominen"));
    if (answer != MsgAnswer::Ok)
        return false;
    BusyPointer busy(m_desktop);
    // The qualified name reaches the free function that does the work; unqualified, it would find
    // this member instead. Its result is an error text, empty on success.
    const QString error = palvex::convertOldConfiguration(m_state.BaseDir);
    if (!error.isEmpty())
        m_desktop.messageBox(error, MsgIcon::Stop);
    return true;
}

void Mainform::reloadUserSettings() {
    applyUserSettings(settings().load());
}

// Takes a snapshot that is already read, so startUp need not open the file again. The settings are
// taken over before a failure is reported, which keeps the panel and m_state in agreement in both
// cases.
void Mainform::applyUserSettings(const IniSnapshot& ini) {
    const UserSettingsLoad load = userSettingsOf(ini);
    m_state.User = load.settings;
    if (load.failed)
        m_desktop.messageBox(SettingsReadFailed, MsgIcon::Stop);
    m_userName->setText(m_state.User.name);
}

void Mainform::askUserName() {
    const std::optional<QString> answer = m_desktop.inputBox(
        QStringLiteral("Anna nimesi sellaisena kuin se on BBS:illä. Nimellä tunnistetaan sinulle "
                       "tulleet viestit ja allekirjoitetaan QWK-vastauksesi."),
        QStringLiteral("Käyttäjän nimi"), m_state.User.name);
    // Cancel gives no value, and an answer of blanks counts the same: the stored name stays.
    // Otherwise the name is saved without outer blanks, so "  ABC " is stored as "ABC".
    if (!answer || answer->trimmed().isEmpty())
        return;
    IniFile ini = settings();
    if (!ini.write(SettingsNames::UserSection, SettingsNames::UserName, answer->trimmed()))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
    // Read back from the file, also after a failed write, so that the state and the panel show
    // what is really stored and not what was typed.
    reloadUserSettings();
}

// Clock and date come from the same moment, so the two panels cannot disagree around midnight.
void Mainform::tick(const QDateTime& now) {
    m_clock.tick(ElapsedClock::secondsSinceMidnight(now.time()));
    m_elapsed->setText(m_clock.text());
    m_date->setText(datePanelText(now));
}

// Receives the events of the menu bar and of the two time panels before they do. Returning true
// ends the Esc key's journey here; the hover cases only set the status line and let the event go
// on to its panel.
bool Mainform::eventFilter(QObject* watched, QEvent* event) {
    // A menu left with Esc leaves the keyboard with the menu bar; once no
    // menu title is highlighted there, Esc is the window's own again.
    if (watched == menuBar() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !menuBar()->activeAction()) {
        close();
        return true;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == m_elapsed)
            m_statusLine->setText(QStringLiteral("Kulunut aika ohjelman käynnistyksestä"));
        else if (watched == m_date)
            m_statusLine->setText(dateHoverText(QDateTime::currentDateTime()));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Esc closes the window when the key reaches the window itself. This way out stores no window
// position, unlike exitProgram.
void Mainform::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// One method serves both programs; the flag selects the dialog title and the settings key.
// Cancelling gives an empty name and leaves the stored path alone.
void Mainform::chooseProgram(bool packer) {
    FileDialogRequest request;
    request.title = packer ? QStringLiteral("Select Packer for Palvex")
                           : QStringLiteral("Select Unpacker for Palvex");
    request.filter = QStringLiteral("EXE -Files |*.EXE");
    request.mustExist = true;
    request.directory = m_state.ProgramDir;
    const QString chosen = m_desktop.openFileName(request);
    if (chosen.isEmpty())
        return;
    // An absolute choice passes through unchanged, while a relative one is resolved against the
    // base directory: "tools/zip" under /bbs becomes /bbs/tools/zip. The stored path thus does not
    // depend on the current directory.
    const QString path = QDir::toNativeSeparators(QDir(m_state.BaseDir).absoluteFilePath(chosen));
    IniFile ini = settings();
    if (!ini.write(SettingsNames::UserSection,
                   packer ? SettingsNames::PackerPath : SettingsNames::UnpackerPath, path))
        m_desktop.messageBox(SettingsWriteFailed, MsgIcon::Stop);
    reloadUserSettings();
}

void Mainform::callTerminal() {
    const QString program = terminalCommandLine(m_state);
    // The terminal takes its own keyboard: the carriage return and line feed
    // that woke a terminal of the old desktop cannot be sent to another
    // program's window here, and a terminal of today needs none.
    const ProgramStart start =
        m_desktop.startProgram(program, {}, m_state.BaseDir, WindowState::Normal);
    // The start is attempted first and its outcome then turned into a text; an empty text means
    // there is nothing to tell the user.
    const QString message = terminalStartMessage(program, start);
    if (!message.isEmpty())
        m_desktop.messageBox(message, MsgIcon::None, MsgButtons::Ok);
}

void Mainform::showDefaults() {
    // exec() returns only when the dialog is closed, so the dialog can live on the stack.
    Oletusar defaults(m_state, m_desktop, this);
    defaults.exec();
}

void Mainform::showAbout() {
    // The box is shown without waiting, so it lives on the heap and deletes itself on closing. It
    // is given the last run as stored; shutDown replaces that value only when the main window
    // closes.
    auto box =
        new AboutBox(settings().read(SettingsNames::UserSection, SettingsNames::LastRun), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->move(pos());
    box->show();
}

// Only this way out sets m_exitPlace. It must be set before close(), which runs closeEvent and
// shutDown before it returns.
void Mainform::exitProgram() {
    // Stored with the time of the last run, in one rewrite of the file.
    m_exitPlace = windowGeometryTwips(this);
    close();
}

// Closing is not refused: the event is accepted even if the last values could not be written.
void Mainform::closeEvent(QCloseEvent* event) {
    shutDown();
    event->accept();
}

void Mainform::shutDown() {
    if (m_shutDown)
        return;
    // Set before anything else, because the message box below can let further events in, and a
    // second close must not store the values or close the windows again.
    m_shutDown = true;
    QList<QPair<QString, QString>> values;
    // Top takes y and Left takes x, in twips, the unit in which startUp hands them to
    // moveWindowTwips. With no place set, only the time of the run is written.
    if (m_exitPlace)
        values = {{SettingsNames::MainTop.name, numberText(qint64(m_exitPlace->y()))},
                  {SettingsNames::MainLeft.name, numberText(qint64(m_exitPlace->x()))}};
    values.append({SettingsNames::LastRun.name, dateSerialText(QDateTime::currentDateTime())});
    IniFile ini = settings();
    if (!ini.write(SettingsNames::UserSection, values))
        m_desktop.messageBox(cannotWriteText(ini.path()) +
                                 (m_exitPlace ? QStringLiteral(" Pääikkunan paikkaa ja viimeisen "
                                                               "ajokerran aikaa ei tallennettu.")
                                              : QStringLiteral(" Viimeisen ajokerran aikaa ei "
                                                               "tallennettu.")),
                             MsgIcon::Exclamation);
    m_timer->stop();
    // Every other window closes with the main window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // This window is skipped because it is already inside its own closeEvent.
        if (window != this)
            window->close();
    }
}

} // namespace palvex
