/*
 * Runs the reader's window: it turns keys, mouse buttons, menu choices and timer ticks into steps
 * of m_model and shows the message the model then holds. A navigation key passes from eventFilter
 * through bodyKeyPress to trigger, which sets off the menu action of that name; its handler goes
 * through runCommand, and that redraws the fields with refreshDisplay. ReadingMode decides whether
 * the message pane's keys and mouse buttons move between messages or are left to the pane for
 * marking text. Commands and redrawing do nothing until open has loaded the first message and set
 * m_opened, and finish ends the reading once, storing the window's place.
 */
#include "Readmsg.h"

#include "Pakki.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/SessionFiles.h"
#include "platform/Desktop.h"
#include "platform/FinnishDates.h"
#include "platform/MenuTable.h"
#include "platform/ProcessRunner.h"
#include "platform/SSPanel.h"
#include "platform/Units.h"
#include "platform/WindowPlacement.h"
#include "writer/AreaPickerDialog.h"
#include "writer/QuoteDialog.h"
#include "writer/Users.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <cmath>

namespace palvex {

namespace {

const QString User = QStringLiteral("USER");
constexpr int HelpContext = 100;
// The first two colour the mode square, green while reading and red while marking text; the yellow
// and the grey show on the status panel whether automatic browsing is on.
const QColor ReadingColor(0, 255, 0);
const QColor ClipboardColor(255, 0, 0);
const QColor BrowsingColor(255, 255, 0);
const QColor IdleStatusColor(0xC0, 0xC0, 0xC0);

// Colours are stored as 0x00BBGGRR.
QColor storedColor(const QString& text) {
    // The lowest byte is red, the reverse of the usual RRGGBB order. The stored 16711680 is
    // 0xFF0000 and gives QColor(0, 0, 255), blue; 255 gives red and 65280 green.
    const qint64 value = parseInteger(text);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Both roles are set because labels draw with WindowText and text panes with Text. The palette is
// changed as a copy and put back, so its other colours stay as they were.
void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    // A child widget lets its parent show through unless it fills its own background, so without
    // this the colour set above would not be seen on a plain label.
    w->setAutoFillBackground(true);
}

QFont pointFont(const QString& family, double size, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// The menu bar of the reader.
const QList<MenuDefinition>& menuDefinitions() {
    // The first string of an entry is the name by which buildMenus and trigger look up its action.
    // A name changed here has to be changed in both of those as well, or the command is no longer
    // found.
    static const QList<MenuDefinition> menus = {
        {"lue",
         "&Viestien luku",
         {{"next", "&Seuraava viesti ( S, ->)"},
          {"edellinen", "E&dellinen viesti ( D, <- )"},
          {"nextboard", "Seu&raava viestialue ( R )"},
          {"väli1", "-"},
          {"alkuun", "Viestipaketi&n alkuun ( HOME )"},
          {"loppuun", "Viestipaketin loppuun ( END )"},
          {"väli7", "-"},
          {"posti", "&Posti ( P )"},
          {"väli2", "-"},
          {"etsialue", "Ets&i Viestialue ( I )"},
          {"poimi", "P&oimi viesti ( P )"},
          {"väli3", "-"},
          {"tekstinhaku", "Te&kstinhaku viesteistä ( K )"},
          {"väli4", "-"},
          {"autoselaus", "Viestien &automaattiselaus"},
          {"väli11", "-"},
          {"tallenna", "Tallenna viesti &levylle ( L )"},
          {"tulostus", "&Tulosta viesti"},
          {"väli5", "-"},
          {"pakkiact", "Pakki (Aktivoi/Passivoi)"},
          {"väli6", "-"},
          {"fontcolor", "&Fontit ja lukuikkunan värit"},
          {"väli10", "-"},
          {"poistu", "E&xit ( ESC, X )"}}},
        {"kirjoitus",
         "Viestien &kirjoitus",
         {{"vastaa", "&Vastaa viestiin ( V )"},
          {"globalreply", "&Yleisvastaus jollekin alueelle ( Y )"},
          {"uusiviesti", "&Uusi viesti ( U )"},
          {"väli8", "-"},
          {"muokkaa", "&Muokkaa kirjoitettuja viestejä ( M )"},
          {"lainaustyyli", "&Lainaustyyli"}}},
        {"sähköposti",
         "&Sähköposti",
         {{"bulletiini", "&Bulletiini"},
          {"aluevalinta", "Viestialu&eiden etävalinta"},
          {"uudettiedostot", "&Uudet tiedostot"},
          {"poistaaihe", "&Poista aihe"},
          {"käyttäjät", "&Käyttäjäluettelo"},
          {"roskis", "Poista käyttäjä &roskakoriin"},
          {"info", "&Infoa sähköpostijärjestelmästä"},
          {"väli9", "-"},
          {"syssi", "S&ysOp -toiminnot"}}},
        {"more",
         "&Lisätoiminnot",
         {{"wteksturi", ">Avaa &Windows -teksturi"},
          {"Notepad", "&NotePad"},
          {"wpwrite", "&Wor&dPad/Write"},
          {"clp", "&Clipboard"},
          {"", "<"},
          {"väli12", "-"},
          {"hälytys", "&Hälytys"},
          {"kalenteri", "Kalenter&i"},
          {"väli13", "-"},
          {"rot", "ROT 1&3 -salakieli"}}},
        {"apua",
         "&Apua",
         {{"leikepöytä", "&Tekstin siirto leikepöydälle"}, {"apuva", "&Palvex -avusteet"}}},
    };
    return menus;
}

} // namespace

Readmsg::Readmsg(ProgramState& state, Desktop& desktop, OpenSession& session, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_desktop(desktop), m_model(state, desktop, session) {
    setObjectName(QStringLiteral("readmsg"));
    // The panels and the automatic browsing take the time from this one function, so replacing it
    // moves them all together.
    m_clock = [] { return QDateTime::currentDateTime(); };
    // close comes first, so that closeEvent runs finish and the model and the window's settings
    // are dealt with before the event loop is told to end with exit code 1.
    m_model.setTerminator([this] {
        close();
        QCoreApplication::exit(1);
    });
    buildPanels();
    buildMenus();
    m_clockTimer.setObjectName(QStringLiteral("Timer1"));
    m_dateTimer.setObjectName(QStringLiteral("Timer2"));
    connect(&m_clockTimer, &QTimer::timeout, this, &Readmsg::clockTick);
    connect(&m_dateTimer, &QTimer::timeout, this, &Readmsg::dateTick);

    // Made after buildPanels because it is handed the finished message pane. Through the two
    // callbacks it can put a line of text over the status strip and take it away again.
    Pakki::Reader reader;
    reader.window = this;
    reader.bodyPane = m_body;
    reader.showInfo = [this](const QString& text) { showInfo(text); };
    reader.hideInfo = [this] { hideInfo(); };
    m_pakki = new Pakki(state.BaseDir, reader);
}

// Covers a window destroyed without having been closed, for instance along with its parent. After
// an ordinary close m_finished is already set and the call does nothing.
Readmsg::~Readmsg() {
    finish();
}

// Sizes in this class are given in twips, 1440 to the inch, so that the layout follows the
// screen's resolution. At 96 dpi a pixel is 15 twips and the format panel's 735 twips become 49
// pixels.
int Readmsg::tw(int twips) const {
    return twipsToPixels(twips, logicalDpi());
}

void Readmsg::buildPanels() {
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("inner"));
    setCentralWidget(m_inner);
    // No layout manager places the panels; eventFilter answers this widget's resize events with
    // layoutPanels.
    m_inner->installEventFilter(this);

    const auto panel = [this](const char* name, const QFont& font = QFont()) {
        auto* label = new QLabel(m_inner);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Message fields come from whoever wrote them. With the automatic format a subject holding
        // "<b>" could be taken for markup; as plain text it is shown as typed.
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setIndent(3);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    const QFont arial12 = pointFont(QStringLiteral("Arial"), 12);
    m_header = panel("Panel3D6", arial12);
    m_format = panel("Panel3D14", arial12);
    m_format->setAlignment(Qt::AlignCenter);
    m_address = panel("Panel3D7");
    m_subject = panel("Panel3D8", arial12);

    m_frame = new QFrame(m_inner);
    m_frame->setObjectName(QStringLiteral("Panel3D9"));
    m_frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_body = new QPlainTextEdit(m_frame);
    m_body->setObjectName(QStringLiteral("Text1"));
    // The pane shows the message; nothing typed into it changes the text.
    m_body->setReadOnly(true);
    // Set after setReadOnly, which replaces these flags itself. The keyboard flag gives the
    // read-only pane a caret that the arrow keys can move, needed both for marking text with Shift
    // and for the line number in CaretLine.
    m_body->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The right button steps to the next message in bodyMouse, so it must not open a menu as well.
    m_body->setContextMenuPolicy(Qt::NoContextMenu);
    m_body->setTabChangesFocus(true);
    // Both filters are needed: key events arrive at the pane itself, while mouse events in a
    // scrolling widget arrive at its viewport.
    m_body->installEventFilter(this);
    m_body->viewport()->installEventFilter(this);

    const QFont arial8 = pointFont(QStringLiteral("Arial"), 8.25);
    m_clockPanel = panel("Panel3D1", pointFont(QStringLiteral("Arial"), 9.75));
    m_datePanel = panel("Panel3D2");
    m_statusPanel = panel("Panel3D3", arial8);
    m_areaType = panel("Panel3D5", arial8);
    m_position = panel("Panel3D4");
    m_gauge = new SSPanel(m_inner);
    m_gauge->setObjectName(QStringLiteral("Panel3D10"));
    m_gauge->setFont(pointFont(QStringLiteral("MS Serif"), 8.25));
    m_gauge->setBevel(SSPanel::Bevel::Inset);
    m_gauge->setFloodShown(true);
    m_lines = panel("Panel3D11");
    m_mode = panel("Panel3D12");
    for (QLabel* l :
         {m_clockPanel, m_datePanel, m_statusPanel, m_areaType, m_position, m_lines, m_mode})
        l->setAlignment(Qt::AlignCenter);
    // The square's caption "&C" is drawn with its access letter underlined.
    m_mode->setTextFormat(Qt::RichText);
    m_mode->setText(QStringLiteral("<u>C</u>"));
    m_mode->setAccessibleName(QStringLiteral("&C"));
    m_mode->installEventFilter(this);
    setBackground(m_mode, ReadingColor);
    setBackground(m_statusPanel, IdleStatusColor);

    m_info = new QLabel(m_inner);
    m_info->setObjectName(QStringLiteral("InfoField"));
    m_info->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_info->setFont(arial8);
    setBackground(m_info, QColor(255, 255, 225));
    m_info->hide();
}

void Readmsg::buildMenus() {
    buildMenuBar(menuBar(), menuDefinitions());
    // Finds an action by its name in the menu table, enables it and ties it to the command. The
    // name has to exist there, as the action is used at once. The connection keeps its own copy of
    // the command because it outlives this method.
    const auto connectCommand = [this](const char* name, const std::function<void()>& command) {
        QAction* a = findChild<QAction*>(QString::fromUtf8(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [command] { command(); });
    };
    // Ties an action to a model method that takes no arguments. The step runs inside runCommand,
    // so each of these commands ends with the same redrawing and with the focus on the message
    // pane.
    const auto navigation = [this, connectCommand](const char* name, void (ReaderModel::*step)()) {
        connectCommand(name, [this, step] { runCommand([this, step] { (m_model.*step)(); }); });
    };
    // Checked here instead of going through navigation: at message 40 of 40 the test 40 < 40
    // fails, runCommand is left out and the focus just returns to the pane.
    connectCommand("next", [this] {
        // Next at the last message loads nothing and shows nothing.
        if (m_model.CurrentMessage < m_model.messageCount())
            runCommand([this] { m_model.next(); });
        else
            m_body->setFocus();
    });
    navigation("edellinen", &ReaderModel::previous);
    navigation("nextboard", &ReaderModel::nextArea);
    navigation("alkuun", &ReaderModel::first);
    navigation("loppuun", &ReaderModel::last);
    navigation("posti", &ReaderModel::nextToUser);
    connectCommand("etsialue", [this] { findArea(); });
    connectCommand("autoselaus", [this] { autoBrowse(); });
    connectCommand("pakkiact", [this] { m_pakki->toggleActive(); });
    connectCommand("poistu", [this] { close(); });
    connectCommand("lainaustyyli", [this] { chooseQuoteStyle(); });
    connectCommand("käyttäjät", [this] { showUsers(); });
    connectCommand("rot", [this] { rot13(); });
    connectCommand("leikepöytä", [this] { quickHelp(); });
    // Sends the pane the F1 key, so the menu opens the help by the same path as the keyboard. The
    // events are posted and therefore handled after the menu command has returned; the event queue
    // takes ownership of them, which is why they are made with new. The release takes the key out
    // of m_keysDown again.
    connectCommand("apuva", [this] {
        QCoreApplication::postEvent(m_body,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        QCoreApplication::postEvent(m_body,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
    });
    // The command line is captured as a bare pointer and read when the command is chosen, so it
    // must outlive this method, as a string literal does.
    const auto program = [this, connectCommand](const char* name, const char* commandLine) {
        connectCommand(name, [this, commandLine] {
            const ProgramStart start =
                m_desktop.startProgram(QString::fromLatin1(commandLine), WindowState::Normal);
            if (!start.started)
                m_desktop.messageBox(start.error, MsgIcon::Exclamation);
        });
    };
    program("Notepad", "notepad.exe");
    program("wpwrite", "write.exe");
    program("clp", "clipbrd.exe");
}

// The message pane's font and colours come from the section named after the BBS, so each BBS can
// look different. The heading's font, its two colours and the sound come from the USER section
// that all of them share.
void Readmsg::readSettings() {
    const IniFile ini = settingsFile(m_state.BaseDir);
    const QString bbs = m_state.BbsName;
    QFont body(ini.read(bbs, QStringLiteral("fontname"), QStringLiteral("System")));
    // Flags are stored as numbers, with 0 for off and any other value for on; the default for
    // bold, -1, therefore means bold.
    body.setItalic(parseInteger(ini.read(bbs, QStringLiteral("fontitalic"), QStringLiteral("0"))) !=
                   0);
    body.setBold(parseInteger(ini.read(bbs, QStringLiteral("fontbold"), QStringLiteral("-1"))) !=
                 0);
    const double size =
        parseNumber(ini.read(bbs, QStringLiteral("fontsize"), QStringLiteral("9.75")));
    // Qt accepts only point sizes above zero, so a stored 0 or negative size gives way to the
    // default.
    body.setPointSizeF(size > 0 ? size : 9.75);
    m_body->setFont(body);
    QPalette p = m_body->palette();
    p.setColor(QPalette::Text,
               storedColor(ini.read(bbs, QStringLiteral("forecolor"), QStringLiteral("65280"))));
    p.setColor(QPalette::Base,
               storedColor(ini.read(bbs, QStringLiteral("backcolor"), QStringLiteral("0"))));
    m_body->setPalette(p);

    // refreshDisplay picks between these two for the address line: m_postColor, red by default,
    // for a message addressed to the user, and m_headerColor, blue by default, for the others.
    m_headerColor =
        storedColor(ini.read(User, QStringLiteral("HeaderFontCol"), QStringLiteral("16711680")));
    m_postColor = storedColor(ini.read(User, QStringLiteral("PostFontCol"), QStringLiteral("255")));
    QFont header(ini.read(User, QStringLiteral("headerfontname"), QStringLiteral("Arial")));
    // "13,5" reads as 13; a size written with a point keeps its fraction.
    const double headerSize =
        parseNumber(ini.read(User, QStringLiteral("HeaderFontSize"), QStringLiteral("13,5")));
    header.setPointSizeF(headerSize > 0 ? headerSize : 13);
    header.setBold(
        parseInteger(ini.read(User, QStringLiteral("HeaderFontBold"), QStringLiteral("-1"))) != 0);
    m_address->setFont(header);
    m_postSound = ini.read(User, QStringLiteral("PostSound"));
}

// Places and shows the window, starts the clocks and then opens the session and loads the first
// message. On false the window stays on the screen, but m_opened is still unset and runCommand
// ignores the commands.
bool Readmsg::open() {
    const IniFile ini = settingsFile(m_state.BaseDir);
    const auto number = [&](const char* key, const char* fallback) {
        return int(
            parseInteger(ini.read(User, QString::fromLatin1(key), QString::fromLatin1(fallback))));
    };
    setWindowGeometryTwips(this, number("RWindowLeft", "45"), number("RWindowTop", "15"),
                           number("RWindowWidth", "9660"), number("RWindowHeight", "6780"));
    // The numbers are those finish writes: 1 for minimized and 2 for maximized. Any other value
    // leaves the window in its normal state.
    const int windowState = number("RWindowState", "0");
    if (windowState == 1)
        setWindowState(Qt::WindowMinimized);
    else if (windowState == 2)
        setWindowState(Qt::WindowMaximized);
    // Placed before it is first shown: a window manager then puts its frame
    // where the settings say, the place that closing the window stores.
    show();

    ReadingMode = true;
    setReadingMode(true);
    readSettings();

    {
        BusyPointer busy(m_desktop);
        // The panels are filled by hand once, because the timers first fire after their whole
        // interval: the date would stay blank for 30 seconds and the clock for one.
        dateTick();
        m_clockPanel->setText(m_clock().toString(QStringLiteral("hh:mm:ss")));
        // The timers run from here on, before there is a message. clockTick checks m_opened for
        // this reason and until then leaves browsing alone.
        m_clockTimer.start(1000);
        m_dateTimer.start(30000);
        setWindowTitle(m_model.caption());
    }
    // A failed opening ends here: no palette, no message.
    if (!m_model.openSession())
        return false;
    // Has to follow openSession, which sets the current message from lastread; before it the panel
    // would show the wrong place.
    updatePositionPanel();
    m_pakki->openFromSettings();
    m_format->setText(m_model.QwkFormat ? QStringLiteral("QWK") : QStringLiteral("OMEN"));
    setTextColor(m_format, m_model.QwkFormat ? QColor(255, 0, 0) : QColor(0, 0, 255));
    if (!m_model.loadMessage(m_model.CurrentMessage))
        return false;
    // Set only after the first message has loaded, as runCommand and refreshDisplay rely on it to
    // know that the model holds something to show. It must come before the call below, which would
    // otherwise return at once.
    m_opened = true;
    refreshDisplay();
    return true;
}

void Readmsg::updatePositionPanel() {
    m_position->setText(numberText(qint64(m_model.CurrentMessage)) + QLatin1Char('/') +
                        numberText(qint64(m_model.messageCount())));
}

void Readmsg::updateStatusPanel() {
    setBackground(m_statusPanel, m_model.autoBrowse() ? BrowsingColor : IdleStatusColor);
}

// Copies the model's current message into the fields. It runs after a command, after an automatic
// step and at the release of a key pressed in the pane, so it has to be cheap and harmless to
// repeat for an unchanged message.
void Readmsg::refreshDisplay() {
    if (!m_opened || m_finished)
        return;
    const ShownMessage& m = m_model.message();
    const bool post = m.AddressedToUser;
    setTextColor(m_address, post ? m_postColor : m_headerColor);
    updateStatusPanel();
    m_statusPanel->setText(QString::fromLatin1(m.StatusText));
    m_header->setText(QString::fromLatin1(m.HeaderLine));
    m_address->setText(QString::fromLatin1(m.AddressLine));
    m_subject->setText(
        QString::fromLatin1(m.SubjectLine).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_areaType->setText(m.Type.text);

    // The body is compared with the text last put into the pane. Setting the text again would send
    // the caret and the scroll position back to the start and drop the selection, and that would
    // happen at each key release.
    const QString body = QString(m.BodyText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (body != m_paneText) {
        m_body->setPlainText(body);
        m_paneText = body;
    }
    // At least 1, so that an empty session does not divide by zero. The share is rounded to the
    // nearest per cent: message 2 of 3 gives 66.67 and shows as 67.
    const int count = qMax(1, m_model.messageCount());
    const int percent = int(std::lround(m_model.CurrentMessage * 100.0 / count));
    m_gauge->setFloodPercent(percent);
    // CaretLine counts from 0 and the panel from 1. Blocks are the text's own lines, so a long
    // line wrapped over several rows of the pane still counts as one.
    m_lines->setText(QStringLiteral("Rivi:%1/%2").arg(CaretLine + 1).arg(m_body->blockCount()));

    if (post && !m_postSound.isEmpty())
        m_desktop.playSound(m_postSound);
}

// Runs a command that may change the current message and then redraws. The state is tested again
// afterwards because the command itself may have ended the reader, when the index proves damaged,
// or closed the window; the fields are then left alone.
void Readmsg::runCommand(const std::function<void()>& command) {
    if (!m_opened || !m_model.isOpen())
        return;
    command();
    if (m_model.isOpen() && !m_finished) {
        updatePositionPanel();
        refreshDisplay();
        m_body->setFocus();
    }
}

// Keys go through the menu's action instead of calling the command directly, so a disabled command
// is disabled for its key too. A name without an action is ignored.
void Readmsg::trigger(const char* actionName) {
    QAction* a = findChild<QAction*>(QString::fromUtf8(actionName));
    if (a && a->isEnabled())
        a->trigger();
}

void Readmsg::setReadingMode(bool reading) {
    ReadingMode = reading;
    setBackground(m_mode, reading ? ReadingColor : ClipboardColor);
}

// Returns true when the key has been dealt with and must not reach the pane, and false to let the
// pane handle it, as with the scrolling keys.
bool Readmsg::bodyKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    // Tested before the other modifiers, since those keys are left to the pane. While marking, it
    // copies the selection and returns to reading; while reading, it copies nothing and switches
    // to marking.
    if (key == Qt::Key_C && held == Qt::ControlModifier) {
        // Nothing selected: the clipboard keeps what the user had on it.
        const QString selected = m_body->textCursor().selection().toPlainText();
        if (!ReadingMode && !selected.isEmpty())
            m_desktop.setClipboardText(selected);
        setReadingMode(!ReadingMode);
        return true;
    }
    if (held)
        return false; // the pane's own: Shift with the arrows extends the selection
    // Answered before the lines below, so help opens in both modes and does not stop automatic
    // browsing.
    if (key == Qt::Key_F1) {
        showHelp(m_desktop, HelpContext);
        return true;
    }
    // A key without modifiers stops automatic browsing even if it does nothing else. The status
    // panel loses its yellow at the key's release, when eventFilter redraws the fields.
    m_model.stopAutoBrowse();
    if (key == Qt::Key_C)
        setReadingMode(!ReadingMode);
    if (!ReadingMode)
        return key == Qt::Key_C;

    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_S:
    case Qt::Key_Space:
        trigger("next");
        return true;
    case Qt::Key_Left:
    case Qt::Key_D:
        trigger("edellinen");
        return true;
    case Qt::Key_Home:
    case Qt::Key_1:
        trigger("alkuun");
        return true;
    case Qt::Key_End:
    case Qt::Key_N:
        trigger("loppuun");
        return true;
    case Qt::Key_R:
        trigger("nextboard");
        return true;
    case Qt::Key_I:
        trigger("etsialue");
        return true;
    case Qt::Key_P:
        trigger("posti");
        return true;
    case Qt::Key_O:
        trigger("poimi");
        return true;
    case Qt::Key_K:
        trigger("tekstinhaku");
        return true;
    case Qt::Key_V:
        trigger("vastaa");
        return true;
    case Qt::Key_Y:
        trigger("globalreply");
        return true;
    case Qt::Key_U:
        trigger("uusiviesti");
        return true;
    case Qt::Key_M:
        trigger("muokkaa");
        return true;
    case Qt::Key_L:
        trigger("tallenna");
        return true;
    case Qt::Key_C:
        setReadingMode(!ReadingMode);
        return true;
    case Qt::Key_A:
        quickHelp();
        return true;
    case Qt::Key_X:
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false; // Page Up, Page Down, Up and Down scroll the pane
    }
}

// A press stops automatic browsing in both modes, while a release moves to another message only in
// reading mode; in the other mode dragging marks text. Qt delivers a double click as press,
// release, double click and release, so it steps twice.
void Readmsg::bodyMouse(QEvent* event) {
    // The cast holds because eventFilter passes on nothing but the three mouse button events.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        m_model.stopAutoBrowse();
        updateStatusPanel();
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease && ReadingMode) {
        if (mouse->button() == Qt::LeftButton)
            trigger("edellinen");
        else if (mouse->button() == Qt::RightButton)
            trigger("next");
    }
}

bool Readmsg::eventFilter(QObject* watched, QEvent* event) {
    // m_info is the last widget buildPanels makes, so once it is set all that layoutPanels places
    // exists.
    if (!m_body || !m_info) // still being built
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_body) {
        if (event->type() == QEvent::KeyPress) {
            m_keysDown.insert(static_cast<QKeyEvent*>(event)->key());
            return bodyKeyPress(static_cast<QKeyEvent*>(event));
        }
        // Only the release of a key pressed in the pane is the pane's: the
        // release of a key that chose a menu command (Alt+L, 3) is not.
        if (event->type() == QEvent::KeyRelease &&
            m_keysDown.remove(static_cast<QKeyEvent*>(event)->key())) {
            CaretLine =
                m_body->document()->findBlock(m_body->textCursor().selectionStart()).blockNumber();
            refreshDisplay();
        }
        // Keys still held when the focus leaves are released elsewhere. Left in the set, they
        // would make a later, unrelated release count as the pane's.
        if (event->type() == QEvent::FocusOut)
            m_keysDown.clear();
    } else if (watched == m_body->viewport()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
            t == QEvent::MouseButtonDblClick)
            bodyMouse(event);
    } else if (watched == m_mode && event->type() == QEvent::MouseButtonPress) {
        setReadingMode(!ReadingMode);
        m_body->setFocus();
        return true;
    } else if (watched == m_inner && event->type() == QEvent::Resize) {
        layoutPanels();
    }
    return QMainWindow::eventFilter(watched, event);
}

void Readmsg::layoutPanels() {
    // A window made too small lets the panels overlap; nothing fails.
    const int w = m_inner->width();
    const int h = m_inner->height();
    const int formatWidth = tw(735);
    m_header->setGeometry(0, 0, qMax(0, w - formatWidth), tw(375));
    m_format->setGeometry(qMax(0, w - formatWidth), 0, formatWidth, tw(375));
    m_address->setGeometry(0, tw(360), w, tw(390));
    m_subject->setGeometry(0, tw(720), w, tw(375));
    // The pane takes the height that the three heading rows and the status strip leave. At 96 dpi
    // those 1395 twips are 93 pixels, so an area 400 pixels high gives a frame of 307, starting at
    // 72, with the strip from about 382 to 399.
    const int frameHeight = qMax(0, h - tw(375 + 390 + 375 + 255));
    m_frame->setGeometry(0, tw(1080), w, frameHeight);
    m_body->setGeometry(tw(75), tw(70), qMax(0, w - tw(230)), qMax(0, frameHeight - tw(100)));
    const int statusTop = tw(1080) + frameHeight + tw(50);
    const struct {
        QWidget* panel;
        int left, width;
    } status[] = {{m_clockPanel, 120, 975}, {m_datePanel, 1200, 1455}, {m_statusPanel, 2760, 1215},
                  {m_areaType, 4080, 1815}, {m_position, 6000, 975},   {m_gauge, 7080, 615},
                  {m_lines, 7800, 1215},    {m_mode, 9120, 255}};
    for (const auto& s : status)
        s.panel->setGeometry(tw(s.left), statusTop, tw(s.width), tw(255));
    // A hidden info field is not moved here; showInfo places it afresh each time it appears.
    if (m_info->isVisible())
        m_info->setGeometry(tw(120), statusTop, qMax(0, w - tw(120)), tw(255));
}

// Lays the text over the status strip from the clock panel to the right edge. The panels beneath
// keep their places and contents, so hideInfo has nothing to restore.
void Readmsg::showInfo(const QString& text) {
    m_info->setText(text);
    m_info->setGeometry(m_clockPanel->x(), m_clockPanel->y(),
                        qMax(0, m_inner->width() - m_clockPanel->x()), m_clockPanel->height());
    m_info->show();
    m_info->raise();
}

void Readmsg::hideInfo() {
    m_info->hide();
}

void Readmsg::clockTick() {
    const QDateTime now = m_clock();
    m_clockPanel->setText(now.toString(QStringLiteral("hh:mm:ss")));
    // Comes before the test of m_opened, so alarms are checked each second even when no message
    // could be opened.
    if (m_alarmCheck)
        m_alarmCheck(now);
    if (!m_opened || !m_model.autoBrowse())
        return;
    // The step may find the index damaged and end the reader, so the model is asked again before
    // its message is shown.
    if (m_model.clockTick(now) && m_model.isOpen() && !m_finished) {
        updatePositionPanel();
        refreshDisplay();
    }
}

// Called every 30 seconds, so after midnight the old date stays for at most about half a minute.
void Readmsg::dateTick() {
    const QDate today = m_clock().date();
    m_datePanel->setText(finnishShortWeekday(today) + QLatin1Char(' ') + finnishShortDate(today));
}

void Readmsg::findArea() {
    // The same test as in runCommand, made here too so that the picker does not open when its
    // choice could not be used.
    if (!m_opened || !m_model.isOpen())
        return;
    // The picker is made at its first use and then kept, so the area list is read from the system
    // file once for this window.
    if (!m_areaPicker) {
        m_areaPicker = new AreaPickerDialog(m_desktop, this);
        const AreaListLoad areas =
            loadAreaList(systemFilePath(m_state.BaseDir, m_state.SessionId), m_state.Charset);
        m_areaPicker->setAreas(m_model.session().areas(), areas.pickerEntries);
    }
    m_areaPicker->exec();
    const AreaChoice choice = m_areaPicker->choice();
    // An empty name means the picker was cancelled: the message stays and nothing is redrawn.
    if (choice.ChosenAreaName.isEmpty()) {
        m_body->setFocus();
        return;
    }
    runCommand([&] { m_model.findArea(choice.ChosenAreaName, choice.ChosenAreaNumber); });
}

QString Readmsg::quickHelpText() {
    return QStringLiteral("Normaalisti olet lukutilassa, jonka merkkinä "
                          "näet ruudun oikeassa alalaidassa vihreän neliön. "
                          "Lukutilasta siirrytään Leikepöytätilaan painamalla "
                          "C-kirjainta (Clipboard), jolloin voit maalata tekstiä "
                          "joko nuolinäppäimien tai hiiren avulla. Kun olet "
                          "maalannut tekstiosan, paina Control+C-näppäimiä, "
                          "teksti siirtyy leikepöytään (Clipboard) edelleen käsiteltäväksi. "
                          "Siirryt tämän jälkeen automaattisesti takaisin lukutilaan.") +
           QStringLiteral("\r\n") +
           QStringLiteral(
               "Voit siirtyä lukutilassa eteenpäin joko nuoli- tai hiirinäppäimillä. Oikea "
               "näppäin vie yhden viestin eteenpäin, vasen vie taaksepäin. "
               "Viestipaketin alkuun siirryt Home-näppäimellä ja loppuun End-näppäimellä."
               "Tekstiä voit vierittää sivu kerrallaan joko ylös tai alas Page Up ja Page "
               "Down-näppäimillä. "
               "Kaikkia komentolaatikoita voidaan kutsua näppäinyhdistelmällä ALT+komennon "
               "alleviivattu osa. Näin esimerkiksi viestiin voidaan vastata komennolla ALT+V. "
               "Kaikkia komentoyhdistelmiä voidaan kutsua myös pikanäppäimen avulla. Jos "
               "esimerkiksi haluat vastata, painat vain V-kirjainta.") +
           QStringLiteral("\r\n") + QStringLiteral("Lisää ohjeita löydät painamalla F1-näppäintä.");
}

void Readmsg::quickHelp() {
    m_desktop.messageBox(quickHelpText(), MsgIcon::Information, MsgButtons::Ok,
                         QStringLiteral("Lukuikkunan Pika-apu"));
    m_body->setFocus();
}

void Readmsg::autoBrowse() {
    if (!m_opened || !m_model.isOpen())
        return;
    // Gets its starting time from the same clock that clockTick later passes to the model, so that
    // the interval is measured on one clock.
    m_model.askAutoBrowse(m_clock());
    updateStatusPanel();
    m_body->setFocus();
}

void Readmsg::rot13() {
    // ROT13 undoes itself: choosing it again restores the text.
    const QString turned = palvex::rot13Shown(m_body->toPlainText());
    m_body->setPlainText(turned);
    m_paneText = turned;
}

void Readmsg::showUsers() {
    // The Pakki window is put away while the modal dialog is open. The inner block destroys the
    // dialog before that window is brought back.
    m_pakki->hideForModal();
    {
        Users users(m_state, m_desktop, this);
        users.setWindowTitle(m_state.BbsName + QStringLiteral(":n kirjoittajat"));
        users.exec();
    }
    m_pakki->showAfterModal();
    m_body->setFocus();
}

void Readmsg::chooseQuoteStyle() {
    const IniFile ini = settingsFile(m_state.BaseDir);
    // Read from the BBS's settings each time, so the dialog opens with the stored style and not
    // with what the model was last told. The dialog's answer then becomes the model's.
    m_model.QuoteInitials = parseInteger(ini.read(m_state.BbsName, QStringLiteral("quote"))) != 0;
    QuoteDialog dialog(m_model.QuoteInitials, m_state.BaseDir, m_state.BbsName, m_desktop, this);
    dialog.exec();
    m_model.QuoteInitials = dialog.quoteInitials();
    m_body->setFocus();
}

// Reached from both closeEvent and the destructor; m_finished lets the work be done once. It is
// set before anything else, so a redraw set off by the steps below returns at once.
void Readmsg::finish() {
    if (m_finished)
        return;
    m_finished = true;
    // Stopped before the model closes, so that no tick steps to a message in a closed session.
    m_clockTimer.stop();
    m_dateTimer.stop();
    m_model.close();
    if (m_pakki)
        m_pakki->readerClosing();

    const QRect at = windowGeometryTwips(this);
    const Qt::WindowStates ws = windowState();
    // Qt can report a window as minimized and maximized at once; minimized is tested first, so 1
    // is stored then. open reads the same numbers back.
    const int stateValue = (ws & Qt::WindowMinimized) ? 1 : (ws & Qt::WindowMaximized) ? 2 : 0;
    IniFile ini = settingsFile(m_state.BaseDir);
    ini.write(User, {{QStringLiteral("RWindowTop"), numberText(qint64(at.y()))},
                     {QStringLiteral("RWindowLeft"), numberText(qint64(at.x()))},
                     {QStringLiteral("RWindowWidth"), numberText(qint64(at.width()))},
                     {QStringLiteral("RWindowHeight"), numberText(qint64(at.height()))},
                     {QStringLiteral("RWindowState"), numberText(qint64(stateValue))}});
    if (m_areaPicker)
        m_areaPicker->close();
}

void Readmsg::closeEvent(QCloseEvent* event) {
    finish();
    event->accept();
}

// The window deletes itself when closed, so the caller must not use the pointer after that. A
// reader whose opening failed is returned as well, since the result of open is not passed on.
Readmsg* openReader(ProgramState& state, Desktop& desktop, OpenSession& session,
                    QWidget* mainWindow) {
    auto* reader = new Readmsg(state, desktop, session, mainWindow);
    reader->setWindowFlag(Qt::Window);
    reader->setAttribute(Qt::WA_DeleteOnClose);
    reader->open();
    return reader;
}

} // namespace palvex
