#include "Readmsg.h"

#include "ConfigDialog.h"
#include "Finditem.h"
#include "PickSubject.h"
#include "reader/AnsiScreen.h"
#include "reader/PrintedMessage.h"
#include "reader/SavedMessage.h"
#include "reader/SubjectList.h"
#include "reader/TextSearch.h"
#include "reader/ui/AnsiDocument.h"
#include "reader/ui/SkipForm.h"
#include "reader/ui/ThreadList.h"
#include "reader/ui/TrashForm.h"
#include "reader/ui/VoteDialog.h"
#include "reader/ui/WritingCommands.h"

#include "packet/AreaSelection.h"
#include "packet/AreaTable.h"
#include "packet/Charsets.h"
#include "packet/IniFile.h"
#include "packet/ProgramState.h"
#include "packet/QwkReplyFacts.h"
#include "packet/QwkReplyPacket.h"
#include "packet/ui/Offlinebrd.h"
#include "packet/ui/PacketExtras.h"
#include "platform/Desktop.h"
#include "platform/FinnishDates.h"
#include "platform/ProcessRunner.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/SSPanel.h"
#include "platform/ui/WindowPlacement.h"
#include "reader/AreaCounts.h"
#include "writer/ui/AreaPickerDialog.h"
#include "writer/ui/CharsetDialog.h"
#include "writer/ui/QuoteDialog.h"
#include "writer/ui/SysOps.h"
#include "writer/ui/Users.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionComplex>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace palvex {

namespace {

namespace Names = SettingsNames;

// The command up to the message answered; the number of the message is
// put in while a message that answers one is shown.
const char* const AnsweredCaption = "↑ Vastaus viestiin ( B )";
const QString AnsweredText = QStringLiteral("↑ vastaus viestiin #%1");
const QString AnsweredCommandText = QStringLiteral("↑ Vastaus viestiin #%1 ( B )");
const QString OwnReplyText = QStringLiteral("Vastaus viestiisi");

constexpr int HelpContext = 100;
const QColor ReadingColor(0, 255, 0);
const QColor ClipboardColor(255, 0, 0);
const QColor BrowsingColor(255, 255, 0);
const QColor IdleStatusColor(0xC0, 0xC0, 0xC0);

// Colours are stored as 0x00BBGGRR.
QColor storedColor(const QString& text) {
    const qint64 value = parseInteger(text);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A panel is changed only when what it shows changes: the next message
// repaints the panels whose text or colour differs, and no other.
void setTextColor(QWidget* w, const QColor& color) {
    const QPalette& now = w->palette();
    if (now.color(QPalette::WindowText) == color && now.color(QPalette::Text) == color)
        return;
    QPalette p = now;
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& color) {
    if (w->autoFillBackground() && w->palette().color(QPalette::Window) == color)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setPanelText(QLabel* panel, const QString& text) {
    if (panel->text() != text)
        panel->setText(text);
}

// The pane's scroll bar drawn by the program's own style. The raster engine
// splits a gradient fill of more than about a hundred rows into pieces for
// Qt's global thread pool and waits for them; for a bar 14 pixels wide the
// hand-over costs more than the fill, and the bar is drawn again whenever
// the next message changes its slider. The groove, the bar's full height,
// looks the same for every message: the style draws it once into a pixmap
// kept until the bar's size, state or palette changes, and each paint
// copies it and lets the style draw the slider and the arrows over it, in
// bands of fewer rows than the engine hands to the pool.
class ClippedScrollBarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        if (!(bar->subControls & SC_ScrollBarGroove) || option->rect.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            painter->restore();
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const GrooveKey key{option->rect.size(),
                            ratio,
                            option->state,
                            bar->activeSubControls,
                            bar->orientation,
                            option->direction,
                            option->palette.cacheKey()};
        if (m_groove.isNull() || !(key == m_grooveKey)) {
            QPixmap groove(option->rect.size() * ratio);
            groove.setDevicePixelRatio(ratio);
            groove.fill(Qt::transparent);
            QStyleOptionSlider grooveOnly = *bar;
            grooveOnly.rect = QRect(QPoint(0, 0), option->rect.size());
            grooveOnly.subControls = SC_ScrollBarGroove;
            QPainter grooves(&groove);
            QProxyStyle::drawComplexControl(control, &grooveOnly, &grooves, widget);
            grooves.end();
            m_groove = groove;
            m_grooveKey = key;
        }
        painter->drawPixmap(option->rect.topLeft(), m_groove);
        QStyleOptionSlider over = *bar;
        over.subControls &= ~SC_ScrollBarGroove;
        // The slider may be as tall as the groove: drawn band by band, each
        // band short enough for the engine to fill it without the pool.
        const int band = std::max(1, int(90 / ratio));
        const QRect whole = option->rect;
        for (int top = whole.top(); top <= whole.bottom(); top += band) {
            painter->save();
            painter->setClipRect(QRect(whole.left(), top, whole.width(), band), Qt::IntersectClip);
            QProxyStyle::drawComplexControl(control, &over, painter, widget);
            painter->restore();
        }
        painter->restore();
    }

private:
    struct GrooveKey {
        QSize size;
        qreal ratio = 0;
        State state;
        SubControls active;
        Qt::Orientation orientation = Qt::Vertical;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        bool operator==(const GrooveKey&) const = default;
    };
    mutable QPixmap m_groove;
    mutable GrooveKey m_grooveKey;
};

// A style the application can make again by name (a style sheet's cannot):
// the bar keeps the default drawing otherwise.
void clipScrollBarPainting(QScrollBar* bar) {
    QStyle* base = QStyleFactory::create(bar->style()->name());
    if (!base)
        return;
    auto* style = new ClippedScrollBarStyle(base); // owns base
    style->setParent(bar);
    bar->setStyle(style);
}

QFont pointFont(const QString& family, double size, bool bold = false) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

} // namespace

Readmsg::Readmsg(ProgramState& state, Desktop& desktop, OpenSession& session, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_desktop(desktop), m_model(state, session) {
    setObjectName(QStringLiteral("readmsg"));
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_terminate = [this] {
        close();
        QCoreApplication::exit(1);
    };
    buildPanels();
    const QList<Pakki::Button> buttons = buildCommands();
    m_clockTimer.setObjectName(QStringLiteral("Timer1"));
    m_dateTimer.setObjectName(QStringLiteral("Timer2"));
    connect(&m_clockTimer, &QTimer::timeout, this, &Readmsg::clockTick);
    connect(&m_dateTimer, &QTimer::timeout, this, &Readmsg::dateTick);

    Pakki::Reader reader;
    reader.window = this;
    reader.bodyPane = m_body;
    reader.showInfo = [this](const QString& text) { showInfo(text); };
    reader.hideInfo = [this] { hideInfo(); };
    m_pakki = new Pakki(state.BaseDir, desktop, reader, buttons);
    m_answeredAction = findChild<QAction*>(QStringLiteral("vastattu"));

    WritingCommands::Reader writing;
    writing.window = this;
    writing.bodyPane = m_body;
    writing.palette = m_pakki;
    writing.areaPicker = [this]() -> AreaPickerDialog& { return areaPicker(); };
    writing.reloadMessage = [this] {
        runCommand([this] { m_model.loadMessage(m_model.CurrentMessage); });
    };
    writing.refreshDisplay = [this] { refreshDisplay(); };
    writing.aboutWindow = [this] { return m_showAbout; };
    m_writing = std::make_unique<WritingCommands>(state, desktop, m_model, writing);
}

Readmsg::~Readmsg() {
    finish();
}

int Readmsg::tw(int twips) const {
    return twipsToPixels(twips, logicalDpi());
}

// One command of the reader, in one place: its menu entry, the keys of the
// body pane that run it in reading mode (letters without regard to case),
// the palette button that sends one of those keys, and what it does. A
// command with nothing to run is not available yet: its menu entry stays
// disabled and its keys and its button do nothing.
struct Readmsg::Command {
    const char* name;    // the object name of the menu command; "" when it has none
    const char* caption; // as in a menu table: "-" a separator, ">" and "<" a submenu
    QList<int> keys = {};
    Pakki::Button button = {};
    std::function<void()> run = {};
};

struct Readmsg::CommandMenu {
    const char* name; // null: the commands that have no menu entry
    const char* caption;
    QList<Command> commands;
};

QList<Readmsg::CommandMenu> Readmsg::commandTable() {
    using Send = Pakki::Send;
    const auto navigate = [this](void (ReaderModel::*step)()) {
        return [this, step] { runCommand([this, step] { (m_model.*step)(); }); };
    };
    return {
        {"lue",
         "&Viestien luku",
         {{"next",
           "&Seuraava viesti ( S, ->)",
           {Qt::Key_Right, Qt::Key_S, Qt::Key_Space},
           {1, Qt::Key_Space,
            "Siirry &Seuraavaan viestiin. Oikea nuolinäppäin, Enter, välilyönti, S -kirjain. "
            "Home = Alkuun."},
           [this] { nextMessage(); }},
          {"edellinen",
           "E&dellinen viesti ( D, <- )",
           {Qt::Key_Left, Qt::Key_D},
           {2, Qt::Key_D,
            "Siirry e&delliseen viestiin. Vasen nuolinäppäin, vasen hiirinäppäin, D-kirjain. "
            "End = Loppuun."},
           navigate(&ReaderModel::previous)},
          {"nextboard",
           "Seu&raava viestialue ( R )",
           {Qt::Key_R},
           {11, Qt::Key_R, "Siirry seu&Raavalle viestialueelle. Pikanäppäin = R.", Send::ToReader},
           navigate(&ReaderModel::nextArea)},
          {"väli1", "-"},
          {"viestiketjut", "&Viestiketjut ( T )", {Qt::Key_T}, {}, [this] { showThreadList(); }},
          {"ketjuseuraava",
           "Seuraava viesti ketjussa ( J )",
           {Qt::Key_J},
           {},
           navigate(&ReaderModel::nextInThread)},
          {"ketjuedellinen",
           "Edellinen viesti ketjussa ( H )",
           {Qt::Key_H},
           {},
           navigate(&ReaderModel::previousInThread)},
          {"vastattu", AnsweredCaption, {Qt::Key_B}, {}, navigate(&ReaderModel::toAnswered)},
          {"uusiketju",
           "Seuraava lukematon ketju ( F )",
           {Qt::Key_F},
           {},
           navigate(&ReaderModel::nextUnreadThread)},
          {"ketjuluetuksi",
           "Merkitse ket&ju luetuksi",
           {},
           {},
           [this] { markRead(&ReaderModel::unreadOfThread, m_model.CurrentMessage); }},
          {"alueluetuksi",
           "Merkitse al&ue luetuksi",
           {},
           {},
           [this] { markRead(&ReaderModel::unreadOfArea, m_model.CurrentMessage); }},
          {"väli14", "-"},
          {"alkuun",
           "Viestipaketi&n alkuun ( HOME )",
           {Qt::Key_Home, Qt::Key_1},
           {},
           navigate(&ReaderModel::first)},
          {"loppuun",
           "Viestipaketin loppuun ( END )",
           {Qt::Key_End, Qt::Key_N},
           {},
           navigate(&ReaderModel::last)},
          {"väli7", "-"},
          {"posti",
           "&Posti ( P )",
           {Qt::Key_P},
           {7, Qt::Key_P, "&Postitoiminto. Etsii sinulle osoitetut viestit. Pikanäppäin = P."},
           navigate(&ReaderModel::nextToUser)},
          {"väli2", "-"},
          {"etsialue",
           "Ets&i Viestialue ( I )",
           {Qt::Key_I},
           {13, Qt::Key_I, "Ets&i haluttu viestialue ja siirry lukemaan sitä. Pikanäppäin = I."},
           [this] { findArea(); }},
          {"poimi",
           "P&oimi viesti ( P )",
           {Qt::Key_O},
           {9, Qt::Key_O,
            "P&oimi haluttu viesti luettelosta lähettäjän, vastaanottajan tai aiheen "
            "perusteella. Pikanäppäin = O."},
           [this] { pickSubject(); }},
          {"väli3", "-"},
          {"tekstinhaku",
           "Te&kstinhaku viesteistä ( K )",
           {Qt::Key_K},
           {14, Qt::Key_K,
            "Te&kstinhaku. Etsi haluttu merkkijono viestipaketista. Pikanäppäin = K."},
           [this] { textSearch(); }},
          {"väli4", "-"},
          {"autoselaus", "Viestien &automaattiselaus", {}, {}, [this] { autoBrowse(); }},
          {"väli11", "-"},
          {"tallenna",
           "Tallenna viesti &levylle ( L )",
           {Qt::Key_L},
           {10, Qt::Key_L, "Ta&llenna viesti kiintolevylle haluamaasi paikkaan. Pikanäppäin = L."},
           [this] { saveMessage(); }},
          {"tulostus", "&Tulosta viesti", {}, {}, [this] { printMessage(); }},
          {"väli5", "-"},
          {"pakkiact", "Pakki (Aktivoi/Passivoi)", {}, {}, [this] { m_pakki->toggleActive(); }},
          {"väli6", "-"},
          {"fontcolor", "&Fontit ja lukuikkunan värit", {}, {}, [this] { fontsAndColours(); }},
          {"väli10", "-"},
          {"poistu",
           "E&xit ( ESC, X )",
           {Qt::Key_X, Qt::Key_Escape},
           {16, Qt::Key_X, "E&xit. Poistu lukuikkunasta päävalikkoon. Pikanäppäin = X, ESC.",
            Send::ClosingReader},
           [this] { close(); }}}},
        {"kirjoitus",
         "Viestien &kirjoitus",
         {{"vastaa",
           "&Vastaa viestiin ( V )",
           {Qt::Key_V},
           {5, Qt::Key_V, "&Vastaa esilläolevaan viestiin samalle alueelle. Pikanäppäin = V."},
           [this] { write(&WritingCommands::reply); }},
          {"globalreply",
           "&Yleisvastaus jollekin alueelle ( Y )",
           {Qt::Key_Y},
           {6, Qt::Key_Y, "&Yleis- eli globaalivastaus mille alueelle hyvänsä. Pikanäppäin = Y."},
           [this] { write(&WritingCommands::generalReply); }},
          {"uusiviesti",
           "&Uusi viesti ( U )",
           {Qt::Key_U},
           {8, Qt::Key_U,
            "&Uusi viesti. Kirjoita uusi viesti mille alueelle hyvänsä. Pikanäppäin = U."},
           [this] { write(&WritingCommands::newMessage); }},
          {"aanesta", "Ää&nestä ( E )", {Qt::Key_E}, {}, [this] { castVote(); }},
          {"väli8", "-"},
          {"muokkaa",
           "&Muokkaa kirjoitettuja viestejä ( M )",
           {Qt::Key_M},
           {4, Qt::Key_M, "&Muokkaa (korjaa, lisää) jo kirjoitettuja vastauksia. Pikanäppäin = M."},
           [this] { write(&WritingCommands::outgoingList); }},
          {"lainaustyyli", "&Lainaustyyli", {}, {}, [this] { chooseQuoteStyle(); }}}},
        {"sähköposti",
         "&Sähköposti",
         {{"bulletiini",
           "&Bulletiini",
           {},
           {},
           [this] {
               aroundPalette([this] { showBulletins(m_model.session(), m_desktop, this); });
           }},
          {"aluevalinta", "Viestialu&eiden etävalinta", {}, {}, [this] { startRemoteSelection(); }},
          {"uudettiedostot",
           "&Uudet tiedostot",
           {},
           {},
           [this] { aroundPalette([this] { showNewFiles(m_model.session(), m_desktop, this); }); }},
          {"poistaaihe", "&Poista aihe", {}, {}, [this] { showSkipForm(); }},
          {"käyttäjät", "&Käyttäjäluettelo", {}, {}, [this] { showUsers(); }},
          {"roskis", "Poista käyttäjä &roskakoriin", {}, {}, [this] { showTrashForm(); }},
          {"info",
           "&Infoa sähköpostijärjestelmästä",
           {},
           {},
           [this] {
               aroundPalette(
                   [this] { palvex::showInfo(m_model.session(), m_desktop, this, m_clock()); });
           }},
          {"väli9", "-"},
          {"syssi", "S&ysOp -toiminnot", {}, {}, [this] { sysopFunctions(); }}}},
        {"more",
         "&Lisätoiminnot",
         {{"wteksturi", ">Avaa &Windows -teksturi"},
          {"Notepad", "&NotePad", {}, {}, [this] { startProgram(Names::TextEditorProgram); }},
          {"wpwrite",
           "&Wor&dPad/Write",
           {},
           {},
           [this] { startProgram(Names::WordProcessorProgram); }},
          {"clp", "&Clipboard", {}, {}, [this] { startProgram(Names::ClipboardProgram); }},
          {"", "<"},
          {"väli12", "-"},
          {"hälytys",
           "&Hälytys",
           {},
           {},
           [this] { aroundModal([this] { emit alarmClockRequested(); }); }},
          {"kalenteri",
           "Kalenter&i",
           {},
           {},
           [this] { aroundModal([this] { emit calendarRequested(); }); }},
          {"väli13", "-"},
          {"rot", "ROT 1&3 -salakieli", {}, {}, [this] { rot13(); }},
          {"ansi",
           "ANSI-&grafiikka / raakateksti ( G )",
           {Qt::Key_G},
           {},
           [this] { toggleAnsiView(); }}}},
        {"apua",
         "&Apua",
         {{"leikepöytä",
           "&Tekstin siirto leikepöydälle",
           {Qt::Key_A},
           {3, Qt::Key_A,
            "Pika-&Apu. Tietoa Leikepöydän käytöstä ja lukuikkunan toiminnoista. "
            "Pikanäppäin = A."},
           [this] { quickHelp(); }},
          // F1 itself is the pane's: it opens the help before any command key.
          {"apuva",
           "&Palvex -avusteet",
           {},
           {15, Qt::Key_F1, "Tuo esille Palvexin Help-ohjelman Menu-kohdan. Pikanäppäin F1.",
            Send::KeepingFocus},
           [this] {
               QCoreApplication::postEvent(
                   m_body, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
               QCoreApplication::postEvent(
                   m_body, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
           }}}},
        {nullptr,
         nullptr,
         {// The mode square's letter. In clipboard mode the C key has already
          // switched to reading mode (bodyKeyPress): this switches back.
          {"", "", {Qt::Key_C}, {}, [this] { setReadingMode(!ReadingMode); }},
          {"",
           "",
           {},
           {12, 0,
            "Siirrä hiiriosoitinta ikonien päälle. Infosta poistutaan napauttamalla "
            "Info-kuvaketta.",
            Send::InfoMode}},
          // Page Down and Page Up are the pane's own: it scrolls.
          {"",
           "",
           {},
           {17, Qt::Key_PageDown, "Teksti siirtyy ruudun alas. Pikanäppäin Page Down."}},
          {"", "", {}, {18, Qt::Key_PageUp, "Teksti siirtyy ruudun ylös. Pikanäppäin Page Up."}}}},
    };
}

QList<Pakki::Button> Readmsg::buildCommands() {
    const QList<CommandMenu> table = commandTable();
    QList<MenuDefinition> menus;
    QList<Pakki::Button> buttons;
    for (const CommandMenu& menu : table) {
        if (menu.name)
            menus.append({menu.name, menu.caption, {}});
        for (const Command& c : menu.commands) {
            if (menu.name)
                menus.last().entries.append({c.name, c.caption, "", c.run});
            if (c.button.number)
                buttons.append(c.button);
        }
    }
    buildMenuBar(menuBar(), menus);

    // A key of a menu command does what choosing the command does, and
    // nothing while the command is disabled.
    for (const CommandMenu& menu : table) {
        for (const Command& c : menu.commands) {
            std::function<void()> run = c.run;
            if (*c.name) {
                QAction* action = findChild<QAction*>(QString::fromUtf8(c.name));
                run = [action] {
                    if (action->isEnabled())
                        action->trigger();
                };
            }
            for (int key : c.keys)
                m_keyCommands.insert(key, run);
        }
    }
    return buttons;
}

void Readmsg::buildPanels() {
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("inner"));
    setCentralWidget(m_inner);
    m_inner->installEventFilter(this);

    const auto panel = [this](const char* name, const QFont& font = QFont()) {
        auto* label = new QLabel(m_inner);
        label->setObjectName(QString::fromLatin1(name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
    m_body->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    clipScrollBarPainting(m_body->verticalScrollBar());
    m_body->setContextMenuPolicy(Qt::NoContextMenu);
    m_body->setTabChangesFocus(true);
    m_body->installEventFilter(this);
    m_body->viewport()->installEventFilter(this);

    const QFont arial8 = pointFont(QStringLiteral("Arial"), 8.25);
    m_clockPanel = panel("Panel3D1", pointFont(QStringLiteral("Arial"), 9.75));
    m_datePanel = panel("Panel3D2");
    m_statusPanel = panel("Panel3D3", arial8);
    m_areaType = panel("Panel3D5", arial8);
    m_position = panel("Panel3D4", arial8);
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

void Readmsg::nextMessage() {
    // Next at the last message loads nothing and shows nothing.
    if (m_model.CurrentMessage < m_model.messageCount())
        runCommand([this] { m_model.next(); });
    else
        m_body->setFocus();
}

void Readmsg::startProgram(const QString& name) {
    const ProgramStart start = m_desktop.startProgram(name, WindowState::Normal);
    if (!start.started)
        m_desktop.messageBox(start.error, MsgIcon::Exclamation);
}

void Readmsg::readSettings(const IniSnapshot& settings) {
    const auto number = [&settings](const QString& section, const Names::Key& key) {
        return parseNumber(settings.value(section, key));
    };
    const auto flag = [&settings](const QString& section, const Names::Key& key) {
        return parseInteger(settings.value(section, key)) != 0;
    };
    // The BBS's own font and colours, as the session was opened with them.
    const BbsSettings& bbs = m_model.session().settings();
    QFont body(bbs.fontName);
    body.setItalic(bbs.fontItalic);
    body.setBold(bbs.fontBold);
    body.setPointSizeF(bbs.fontSize);
    m_body->setFont(body);
    QPalette p = m_body->palette();
    p.setColor(QPalette::Text, storedColor(bbs.foreColor));
    p.setColor(QPalette::Base, storedColor(bbs.backColor));
    m_body->setPalette(p);
    m_bodyPalette = p;

    const QString user = Names::UserSection;
    m_headerColor = storedColor(settings.value(user, Names::HeaderFontColor));
    m_postColor = storedColor(settings.value(user, Names::PostFontColor));
    QFont header(settings.value(user, Names::HeaderFontName));
    // "13,5" reads as 13; a size written with a point keeps its fraction.
    const double headerSize = number(user, Names::HeaderFontSize);
    header.setPointSizeF(headerSize > 0 ? headerSize : parseNumber(Names::HeaderFontSize.fallback));
    header.setBold(flag(user, Names::HeaderFontBold));
    m_address->setFont(header);
    m_postSound = settings.value(user, Names::PostSound);
}

bool Readmsg::open() {
    // One reading of the settings file serves the whole opening.
    const IniSnapshot settings = settingsFile(m_state.BaseDir).load();
    const auto number = [&settings](const Names::Key& key) {
        return int(parseInteger(settings.value(Names::UserSection, key)));
    };
    setWindowGeometryTwips(this, number(Names::ReaderLeft), number(Names::ReaderTop),
                           number(Names::ReaderWidth), number(Names::ReaderHeight));
    const int windowState = number(Names::ReaderWindowState);
    if (windowState == 1)
        setWindowState(Qt::WindowMinimized);
    else if (windowState == 2)
        setWindowState(Qt::WindowMaximized);
    // Placed before it is first shown: a window manager then puts its frame
    // where the settings say, the place that closing the window stores.
    show();

    ReadingMode = true;
    setReadingMode(true);
    readSettings(settings);

    {
        BusyPointer busy(m_desktop);
        dateTick();
        m_clockPanel->setText(m_clock().toString(QStringLiteral("hh:mm:ss")));
        m_clockTimer.start(1000);
        m_dateTimer.start(30000);
        setWindowTitle(m_model.caption());
    }
    // A failed opening ends here: no palette, no message.
    if (!m_model.openSession()) {
        showNotices();
        return false;
    }
    updatePositionPanel();
    m_pakki->openFromSettings(settings);
    m_format->setText(m_model.QwkFormat ? QStringLiteral("QWK") : QStringLiteral("OMEN"));
    setTextColor(m_format, m_model.QwkFormat ? QColor(255, 0, 0) : QColor(0, 0, 255));
    bool loaded = false;
    {
        BusyPointer busy(m_desktop);
        loaded = m_model.loadMessage(m_model.CurrentMessage);
    }
    if (!showNotices() || !loaded)
        return false;
    m_opened = true;
    showLoadedMessage();
    return true;
}

void Readmsg::showLoadedMessage() {
    displayLoadedMessage();
    // Asked with the message on the screen, never over another one.
    offerLongMessage();
}

void Readmsg::displayLoadedMessage() {
    updatePositionPanel();
    refreshDisplay();
    if (m_threadList)
        m_threadList->follow(m_model.CurrentMessage);
}

void Readmsg::showMovedToMessage() {
    // The message moved to is on the screen before a box tells of it
    // ("Viimeinen viesti."); a reader whose index turned out damaged shows
    // nothing more.
    if (m_model.isOpen() && !m_model.ended() && !m_finished)
        displayLoadedMessage();
    if (!showNotices() || !m_model.isOpen() || m_finished)
        return;
    offerLongMessage();
}

void Readmsg::offerLongMessage() {
    const std::optional<QString> question = m_model.longMessageOffer();
    if (!question || m_desktop.messageBox(*question, MsgIcon::Question, MsgButtons::YesNo,
                                          QString(), MsgAnswer::No) != MsgAnswer::Yes)
        return;
    const FileValue<QString> command = m_model.openLongMessage();
    if (!command.ok()) {
        m_desktop.messageBox(command.error, MsgIcon::Exclamation);
        return;
    }
    // The file is named relative to the working directory, where Write runs.
    const ProgramStart start =
        m_desktop.startProgram(command.value, {}, m_state.BaseDir, WindowState::Maximized);
    if (!start.started)
        m_desktop.messageBox(start.error, MsgIcon::Exclamation);
}

bool Readmsg::showNotices() {
    const auto icon = [](ReaderNotice::Kind kind) {
        switch (kind) {
        case ReaderNotice::Kind::Warning:
            return MsgIcon::Exclamation;
        case ReaderNotice::Kind::Information:
            return MsgIcon::Information;
        case ReaderNotice::Kind::Stop:
            return MsgIcon::Stop;
        case ReaderNotice::Kind::Plain:
            break;
        }
        return MsgIcon::None;
    };
    for (const ReaderNotice& notice : m_model.takeNotices())
        m_desktop.messageBox(notice.text, icon(notice.kind), MsgButtons::Ok, notice.title);
    if (!m_model.ended())
        return true;
    if (!m_terminated) {
        m_terminated = true;
        m_model.removeDamagedIndex();
        m_terminate();
    }
    return false;
}

void Readmsg::updatePositionPanel() {
    setPanelText(m_position, numberText(qint64(m_model.CurrentMessage)) + QLatin1Char('/') +
                                 numberText(qint64(m_model.messageCount())));
}

void Readmsg::updateStatusPanel() {
    setBackground(m_statusPanel, m_model.autoBrowse() ? BrowsingColor : IdleStatusColor);
}

void Readmsg::refreshDisplay() {
    if (!m_opened || m_finished)
        return;
    const ShownMessage& m = m_model.message();
    const bool post = m.AddressedToUser;
    setTextColor(m_address, post ? m_postColor : m_headerColor);
    updateStatusPanel();
    setPanelText(m_statusPanel, QString::fromLatin1(m.StatusText));
    // Where the message stands in its conversation.
    QString header = m.HeaderText;
    const std::optional<qint64> answered = m_model.answeredNumber();
    if (answered)
        header += QStringLiteral("   ") + AnsweredText.arg(*answered);
    if (m_model.answersOwnMessage())
        header += QStringLiteral("   ") + OwnReplyText;
    setPanelText(m_header, header);
    if (m_answeredAction)
        m_answeredAction->setText(answered ? AnsweredCommandText.arg(*answered)
                                           : QString::fromUtf8(AnsweredCaption));
    setPanelText(m_address, m.AddressText);
    setPanelText(m_subject,
                 QString(m.SubjectText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    setPanelText(m_areaType, m.Type.text);

    // The pane's lines of the message are made once for each message loaded:
    // a key released in the pane refreshes with the same text.
    if (m.BodyText.constData() != m_bodySource.constData() || m.BodyText != m_bodySource) {
        m_bodySource = m.BodyText;
        m_bodyLines = QString(m.BodyText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    showBody(m_bodyLines);
    const int count = qMax(1, m_model.messageCount());
    const int percent = int(std::lround(m_model.CurrentMessage * 100.0 / count));
    m_gauge->setFloodPercent(percent);
    updateLinePanel();

    if (post && !m_postSound.isEmpty())
        m_desktop.playSound(m_postSound);
}

void Readmsg::updateLinePanel() {
    setPanelText(m_lines,
                 QStringLiteral("Rivi:%1/%2").arg(CaretLine + 1).arg(m_body->blockCount()));
}

void Readmsg::runCommand(const std::function<void()>& command) {
    if (!m_opened || !m_model.isOpen())
        return;
    {
        BusyPointer busy(m_desktop);
        command();
    }
    showMovedToMessage();
    if (m_model.isOpen() && !m_finished)
        m_body->setFocus();
}

void Readmsg::trigger(const char* actionName) {
    QAction* a = findChild<QAction*>(QString::fromUtf8(actionName));
    if (a && a->isEnabled())
        a->trigger();
}

void Readmsg::setReadingMode(bool reading) {
    ReadingMode = reading;
    setBackground(m_mode, reading ? ReadingColor : ClipboardColor);
}

bool Readmsg::bodyKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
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
    if (key == Qt::Key_F1) {
        showHelp(m_desktop, HelpContext);
        return true;
    }
    m_model.stopAutoBrowse();
    if (key == Qt::Key_C)
        setReadingMode(!ReadingMode);
    if (!ReadingMode)
        return key == Qt::Key_C;

    const auto command = m_keyCommands.constFind(key);
    if (command == m_keyCommands.cend())
        return false; // Page Up, Page Down, Up and Down scroll the pane
    const std::function<void()> run = *command;
    if (run)
        run();
    return true;
}

void Readmsg::bodyMouse(QEvent* event) {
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
    const int frameHeight = qMax(0, h - tw(375 + 390 + 375 + 255));
    m_frame->setGeometry(0, tw(1080), w, frameHeight);
    m_body->setGeometry(tw(75), tw(70), qMax(0, w - tw(230)), qMax(0, frameHeight - tw(100)));
    if (m_paneDrawn) {
        const QFont fitted = ansiScreenFont();
        if (fitted != m_body->document()->defaultFont())
            m_body->document()->setDefaultFont(fitted);
    }
    const int statusTop = tw(1080) + frameHeight + tw(50);
    // The position panel is as wide as two seven-digit numbers need. The
    // room comes first from what the status panel's longest word leaves,
    // then from the panels to its right moving on.
    const auto needed = [](const QLabel* label, const QString& text) {
        return label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() + 8;
    };
    const int positionWidth =
        qMax(tw(975), needed(m_position, QStringLiteral(" 9999999/ 9999999")));
    static constexpr quint8 Statuses[] = {0, StatusRead, StatusReplied, StatusMoved, StatusDeleted};
    int statusNeed = 0;
    for (const quint8 status : Statuses)
        statusNeed =
            qMax(statusNeed, needed(m_statusPanel, QString::fromLatin1(statusWord(status))));
    const int extra = positionWidth - tw(975);
    const int fromStatus = qBound(0, tw(1215) - statusNeed, extra);
    const int after = extra - fromStatus; // how far the panels right of it move on
    const struct {
        QWidget* panel;
        int left, width;
    } status[] = {{m_clockPanel, tw(120), tw(975)},
                  {m_datePanel, tw(1200), tw(1455)},
                  {m_statusPanel, tw(2760), tw(1215) - fromStatus},
                  {m_areaType, tw(4080) - fromStatus, tw(1815)},
                  {m_position, tw(6000) - fromStatus, positionWidth},
                  {m_gauge, tw(7080) + after, tw(615)},
                  {m_lines, tw(7800) + after, tw(1215)},
                  {m_mode, tw(9120) + after, tw(255)}};
    for (const auto& s : status)
        s.panel->setGeometry(s.left, statusTop, s.width, tw(255));
    if (m_info->isVisible())
        m_info->setGeometry(tw(120), statusTop, qMax(0, w - tw(120)), tw(255));
}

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
    if (m_alarmCheck)
        m_alarmCheck(now);
    if (!m_opened || !m_model.autoBrowse())
        return;
    if (!m_model.browseDue(now))
        return;
    {
        BusyPointer busy(m_desktop);
        if (!m_model.clockTick(now))
            return;
    }
    showMovedToMessage();
}

void Readmsg::dateTick() {
    const QDate today = m_clock().date();
    m_datePanel->setText(finnishShortWeekday(today) + QLatin1Char(' ') + finnishShortDate(today));
}

AreaPickerDialog& Readmsg::areaPicker() {
    if (!m_areaPicker) {
        m_areaPicker = new AreaPickerDialog(m_desktop, this);
        m_areaNumbers = sessionAreaNumbers(m_model.session());
    }
    // The counts of new messages change as the session is read.
    const AreaList& areas = m_model.session().areas();
    m_areaPicker->setAreas(areas,
                           areaPickerEntries(areas, areaCounts(m_model.index(), m_areaNumbers)));
    return *m_areaPicker;
}

void Readmsg::write(void (WritingCommands::*command)()) {
    if (m_opened && m_model.isOpen() && !m_finished)
        ((*m_writing).*command)();
}

void Readmsg::findArea() {
    if (!m_opened || !m_model.isOpen())
        return;
    areaPicker().exec();
    const AreaChoice choice = m_areaPicker->choice();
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
    const std::optional<QString> answer =
        m_desktop.inputBox(AutoBrowsePrompt, QString(), QString());
    m_model.startAutoBrowse(answer, m_clock());
    updateStatusPanel();
    m_body->setFocus();
}

namespace {
// Whether ANSI messages are drawn or shown as their bytes: one choice for
// the program's run.
bool ansiRendered = true;
} // namespace

void Readmsg::showBody(const QString& body) {
    // The same text again (a key released in the pane) is looked through
    // for escape sequences no more.
    const bool same = body.constData() == m_paneText.constData() || body == m_paneText;
    const bool ansi = same ? m_paneAnsi : hasAnsi(body);
    const bool drawn = ansiRendered && ansi;
    if (same && drawn == m_paneDrawn)
        return;
    const bool wasDrawn = m_paneDrawn;
    m_paneText = body;
    m_paneAnsi = ansi;
    m_paneDrawn = drawn;
    if (!drawn) {
        if (wasDrawn) { // nothing of a drawn message's fonts and colours may stay
            m_body->setPalette(m_bodyPalette);
            m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            m_body->document()->clear();
            m_body->document()->setDefaultFont(m_body->font());
            m_body->setCurrentCharFormat(QTextCharFormat());
        }
        // The pane's own document refilled in one edit: QPlainTextEdit's
        // setPlainText would lay the text out twice, once for the text and
        // again for the character format it then gives the whole text (the
        // same plain format the text already has). The caret and the view
        // go to the top as they do there.
        //
        // The lines of the first screen keep their shaped glyphs when they
        // are laid out: painting them then draws what the layout shaped
        // instead of shaping each line again. One edit block around the
        // refill lets the lines be marked after the text is in and before
        // the pane lays any of them out for its scroll bar.
        QTextDocument* document = m_body->document();
        QTextCursor edit(document);
        edit.beginEditBlock();
        document->setPlainText(body);
        const int lineSpacing = qMax(1, m_body->fontMetrics().lineSpacing());
        int firstScreen = m_body->viewport()->height() / lineSpacing + 1;
        for (QTextBlock block = document->begin(); block.isValid() && firstScreen > 0;
             block = block.next(), --firstScreen)
            block.layout()->setCacheEnabled(true);
        edit.endEditBlock();
        m_body->moveCursor(QTextCursor::Start);
        return;
    }
    // Drawn as a PC screen: its colours on black in a fixed-pitch font, its
    // lines whole, never wrapped.
    if (!wasDrawn) {
        QPalette black = m_bodyPalette;
        black.setColor(QPalette::Base, Qt::black);
        black.setColor(QPalette::Text, pcScreenColour(AnsiLook().foreground));
        m_body->setPalette(black);
        m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    fillAnsiDocument(*m_body->document(), renderAnsi(body), ansiScreenFont());
    m_body->moveCursor(QTextCursor::Start);
}

// A screen line of 80 columns fits across the pane: the pane's font size at
// most, smaller in a narrow pane, down to the smallest readable size.
QFont Readmsg::ansiScreenFont() const {
    const double margin = m_body->document()->documentMargin();
    const int room =
        m_body->viewport()->width() - int(std::ceil(2 * margin)) - m_body->cursorWidth();
    const double size = m_body->font().pointSizeF();
    return screenFontFitting(QFontDatabase::systemFont(QFontDatabase::FixedFont),
                             size > 0 ? size : parseNumber(Names::FontSize.fallback), room);
}

void Readmsg::toggleAnsiView() {
    ansiRendered = !ansiRendered;
    showBody(QString(m_paneText));
    updateLinePanel();
    m_body->setFocus();
}

void Readmsg::rot13() {
    // ROT13 undoes itself: choosing it again restores the text.
    const QString turned = palvex::rot13Shown(m_body->toPlainText());
    m_body->setPlainText(turned);
    m_paneText = turned;
    m_paneAnsi = hasAnsi(turned);
}

void Readmsg::aroundModal(const std::function<void()>& show) {
    m_pakki->hideForModal();
    show();
    m_pakki->showAfterModal();
    m_body->setFocus();
}

void Readmsg::fontsAndColours() {
    aroundModal([this] {
        ConfigDialog config(m_model.session(), m_desktop, m_body, this);
        config.exec();
    });
}

void Readmsg::showUsers() {
    m_pakki->hideForModal();
    {
        Users users(m_model.session(), m_desktop, this);
        users.setWindowTitle(m_model.session().shownBbsName() + QStringLiteral(":n kirjoittajat"));
        users.exec();
    }
    m_pakki->showAfterModal();
    m_body->setFocus();
}

void Readmsg::runPaletteHidden(const std::function<void()>& dialog) {
    if (!m_opened || !m_model.isOpen())
        return;
    m_pakki->hideForModal();
    dialog();
    m_pakki->showAfterModal();
    m_body->setFocus();
}

void Readmsg::showSkipForm() {
    runPaletteHidden([this] {
        SkipForm form(m_model.session(), m_desktop, m_model.message().SubjectLine, this);
        form.exec();
    });
}

void Readmsg::showTrashForm() {
    runPaletteHidden([this] {
        TrashForm form(m_model.session(), m_desktop, m_model.message().Sender, this);
        form.exec();
    });
}

void Readmsg::startRemoteSelection() {
    runPaletteHidden([this] {
        // A QWK door that takes control messages is sent the changes as
        // messages; every other BBS needs "SELECT:ON".
        const OpenSession& session = m_model.session();
        const QwkReplyFacts facts = readQwkReplyFacts(session.baseDir(), session.sessionId());
        if (!facts.areaControl()) {
            if (const auto refused = checkRemoteSelection(session.baseDir(), session.sessionId(),
                                                          session.shownBbsName())) {
                m_desktop.messageBox(refused->text, MsgIcon::Stop, MsgButtons::Ok, refused->title);
                return;
            }
        }
        Offlinebrd window(m_model.session(), m_desktop, this);
        if (facts.areaControl())
            window.setAreaControl(facts);
        window.exec();
    });
}

void Readmsg::castVote() {
    if (!m_opened || !m_model.isOpen())
        return;
    const ShownMessage& m = m_model.message();
    const OpenSession& session = m_model.session();
    const QwkReplyFacts facts = readQwkReplyFacts(session.baseDir(), session.sessionId());
    if (!facts.votingFile) {
        m_desktop.messageBox(QStringLiteral("Tämä BBS ei lähettänyt paketissaan äänestyksiä, "
                                            "joten se ei myöskään ota ääniä vastaan."));
        m_body->setFocus();
        return;
    }
    const std::optional<VoteTarget> target = voteTarget(session.baseDir(), session.sessionId(),
                                                        m_model.CurrentMessage, m.MessagePosition);
    if (!target) {
        m_desktop.messageBox(QStringLiteral("Viestillä ei ole tunnistetta (Message-ID), joten "
                                            "siihen ei voi äänestää."));
        m_body->setFocus();
        return;
    }
    QString subject = m.SubjectText;
    if (subject.startsWith(QLatin1String(SubjectLabel.data(), SubjectLabel.size())))
        subject = subject.mid(SubjectLabel.size());
    subject = subject.trimmed();
    runPaletteHidden([&] {
        QStringList answers;
        for (const QByteArray& answer : target->answers)
            answers << bbsTextToDisplay(session.charset(), answer);
        VoteDialog dialog(m_desktop, subject, target->poll ? answers : QStringList(),
                          target->maxVotes, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        Ballot ballot;
        ballot.id = newMessageId(sessionBbsId(session.baseDir(), session.sessionId()).bbsId);
        ballot.conference = m.MessageArea;
        ballot.kind = dialog.kind();
        ballot.answers = dialog.answers();
        ballot.target = target->messageId;
        const BbsText inSet = displayToBbsText(session.charset(), subject);
        ballot.subject = inSet.text;
        const FileResult cast = BallotFile(session.baseDir(), session.sessionId()).cast(ballot);
        if (!cast.ok()) {
            m_desktop.messageBox(cast.error, MsgIcon::Exclamation);
            return;
        }
        m_desktop.messageBox(QStringLiteral("Ääni tallennettu. Se lähtee QWK-vastauspaketissa; "
                                            "lähtevien viestien listassa sen voi poistaa."));
    });
}

void Readmsg::sysopFunctions() {
    if (!m_opened || !m_model.isOpen())
        return;
    const ShownMessage& m = m_model.message();
    if (!m.Type.SysopArea) {
        m_desktop.messageBox(QStringLiteral("Sinulla ei ole SysOp -oikeuksia tällä alueella"));
        m_body->setFocus();
        return;
    }
    runPaletteHidden([&] {
        OrderedMessage ordered;
        ordered.position = m_model.CurrentMessage;
        ordered.number = quint32(m.MessageNumber);
        ordered.area = m.MessageArea;
        ordered.sender = m.Sender;
        ordered.subjectLine = m.SubjectText;
        SysOps dialog(m_desktop, m_model.session(), ordered, this);
        dialog.exec();
        if (!dialog.statusWord().isEmpty()) {
            m_model.setStatusWord(dialog.statusWord());
            refreshDisplay();
        }
    });
}

// The shown message as a text file, as the pane shows it (a ROT13 view is
// saved turned), with the header block in front when the user wants it.
void Readmsg::saveMessage() {
    const QString header = savedMessageHeader(m_model.session().bbsName(), m_model.message());
    const MsgAnswer withHeader = m_desktop.messageBox(saveHeaderQuestion(header), MsgIcon::Question,
                                                      MsgButtons::YesNoCancel, SaveHeaderTitle);
    if (withHeader == MsgAnswer::Cancel)
        return;
    const QString text = savedMessageText(header, m_paneText, withHeader == MsgAnswer::Yes);

    FileDialogRequest request;
    request.title = QStringLiteral("Talleta viesti nimellä");
    request.filter = QStringLiteral("Text Files | *.txt");
    request.directory = savedMessageFolder(m_state.BaseDir);
    request.overwritePrompt = true;
    const QString file = m_desktop.saveFileName(request);
    m_body->setFocus();
    if (file.isEmpty())
        return;

    CharsetDialog charset(m_state.FileCharset, m_desktop, this);
    charset.exec();
    m_state.FileCharset = charset.fileCharset();
    const MessageSave saved =
        saveMessageFile(m_state.BaseDir, file, text, m_state.FileCharset, m_model.message().Utf8);
    if (!saved.ok()) {
        m_desktop.messageBox(saved.error, MsgIcon::Exclamation);
        return;
    }
    if (!saved.settingsFailure.isEmpty())
        m_desktop.messageBox(saved.settingsFailure, MsgIcon::Exclamation);
    m_body->setFocus();
}

void Readmsg::showThreadList() {
    if (!m_opened || !m_model.isOpen())
        return;
    if (!m_threadList) {
        const MessageThreads* threads = nullptr;
        {
            BusyPointer busy(m_desktop);
            threads = m_model.threadsWithTexts();
        }
        if (!showNotices() || !threads)
            return;
        // A window of its own, not held above the reader: Enter brings the
        // reader to the front, T the list again. The reader deletes it.
        m_threadList = new ThreadList(m_model, *threads);
        connect(m_threadList, &ThreadList::messageChosen, this, [this](int r) {
            runCommand([this, r] { m_model.loadMessage(r); });
            // The reader takes the keys again: the thread keys go on from here.
            activateWindow();
            raise();
        });
        connect(m_threadList, &ThreadList::markThreadRequested, this,
                [this](int r) { markRead(&ReaderModel::unreadOfThread, r); });
        connect(m_threadList, &ThreadList::markAreaRequested, this,
                [this](int r) { markRead(&ReaderModel::unreadOfArea, r); });
        // Over the reader, a little down from its corner, as the pickers open.
        m_threadList->move(frameGeometry().topLeft() + QPoint(tw(300), tw(900)));
    }
    m_threadList->follow(m_model.CurrentMessage);
    m_threadList->show();
    m_threadList->raise();
    m_threadList->activateWindow();
}

void Readmsg::markRead(QList<int> (ReaderModel::*unread)(int), int r) {
    if (!m_opened || !m_model.isOpen())
        return;
    const QList<int> records = (m_model.*unread)(r);
    if (!showNotices())
        return;
    if (const std::optional<QString> question = ReaderModel::bulkMarkQuestion(records)) {
        if (m_desktop.messageBox(*question, MsgIcon::Question, MsgButtons::YesNo, QString(),
                                 MsgAnswer::No) != MsgAnswer::Yes)
            return;
    }
    runCommand([this, &records] { m_model.markReadInBulk(records); });
}

// The list is built at the first opening and kept while the reader is
// open; the picker comes at the reader's top-left corner.
void Readmsg::pickSubject() {
    if (!m_opened || !m_model.isOpen())
        return;
    if (!m_subjectPicker) {
        FileValue<QStringList> entries;
        {
            BusyPointer busy(m_desktop);
            entries = subjectListEntries(m_model.session(), m_model.session().charset());
        }
        if (!entries.ok()) {
            m_desktop.messageBox(entries.error, MsgIcon::Exclamation);
            m_body->setFocus();
            return;
        }
        m_subjectPicker = new PickSubject(this);
        m_subjectPicker->setEntries(entries.value);
    }
    m_subjectPicker->move(frameGeometry().topLeft());
    m_subjectPicker->exec();
    const int chosen = m_subjectPicker->chosenMessage();
    // Even an unchanged choice reloads the shown message.
    runCommand([this, chosen] {
        m_model.loadMessage(
            chosen >= 1 && chosen <= m_model.messageCount() ? chosen : m_model.CurrentMessage);
    });
}

void Readmsg::textSearch() {
    if (!m_opened || !m_model.isOpen())
        return;
    Finditem dialog(m_state.SearchText, m_desktop, this);
    // At the last message backwards, at the first forwards (so forwards in
    // a packet of one message).
    if (m_model.CurrentMessage == m_model.messageCount())
        dialog.setForward(false);
    if (m_model.CurrentMessage == 1)
        dialog.setForward(true);
    dialog.exec();
    m_state.SearchText = dialog.searchText();
    const QString text = m_state.SearchText;
    if (text.isEmpty()) {
        m_body->setFocus();
        return;
    }
    SearchResult result;
    {
        BusyPointer busy(m_desktop);
        result = searchMessages(m_model, m_model.session().charset(), text, dialog.forward());
    }
    showNotices();
    if (!result.markFailure.isEmpty())
        m_desktop.messageBox(result.markFailure, MsgIcon::Exclamation);
    const SearchOutcome outcome = result.outcome;
    if (outcome == SearchOutcome::ReaderEnded || !m_model.isOpen() || m_finished)
        return;
    showLoadedMessage();
    m_body->setFocus();
    if (outcome == SearchOutcome::NotFound) {
        showNotFound(m_desktop, *this, text);
        m_body->setFocus();
        return;
    }
    // The first place in the pane that shows the text is selected; the
    // pane stays in reading mode. Found only in another field: nothing.
    // Searched in what the pane shows: an ANSI message drawn has no codes.
    const qsizetype at = m_body->toPlainText().toCaseFolded().indexOf(text.toCaseFolded());
    if (at < 0)
        return;
    QTextCursor cursor(m_body->document());
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + text.size()), QTextCursor::KeepAnchor);
    m_body->setTextCursor(cursor);
    m_body->ensureCursorVisible();
}

// The shown message through the print dialog, with the header block in
// front when the user wants it.
void Readmsg::printMessage() {
    aroundPalette([this] {
        const QString header = savedMessageHeader(m_model.session().bbsName(), m_model.message());
        const MsgAnswer withHeader =
            m_desktop.messageBox(printHeaderQuestion(header), MsgIcon::Question,
                                 MsgButtons::YesNoCancel, PrintHeaderTitle);
        if (withHeader == MsgAnswer::Cancel)
            return;
        const QFont font = m_body->font();
        const PrintOutcome printed =
            m_desktop.print({PrintDocumentName,
                             printedMessageText(header, m_paneText, withHeader == MsgAnswer::Yes),
                             font.family(), font.pointSizeF()});
        if (!printed.error.isEmpty())
            m_desktop.messageBox(printed.error, MsgIcon::Exclamation);
    });
}

// The palette is hidden while a command shows the packet's texts, and
// comes back on top afterwards when it is active.
void Readmsg::aroundPalette(const std::function<void()>& command) {
    if (!m_opened || !m_model.isOpen())
        return;
    m_pakki->hideForModal();
    command();
    m_pakki->showAfterModal();
    m_body->setFocus();
}

void Readmsg::chooseQuoteStyle() {
    OpenSession& session = m_model.session();
    m_model.QuoteInitials = session.settings().quoteInitials;
    QuoteDialog dialog(m_model.QuoteInitials, m_state.BaseDir, session.bbsName(), m_desktop, this);
    // An accepted dialog has stored the style it shows.
    if (dialog.exec() == QDialog::Accepted)
        session.setQuoteInitials(dialog.quoteInitials());
    m_model.QuoteInitials = dialog.quoteInitials();
    m_body->setFocus();
}

void Readmsg::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_clockTimer.stop();
    m_dateTimer.stop();
    // The outgoing-message list closes with the reader, before the palette
    // stores its place.
    m_writing.reset();
    delete m_threadList;
    m_threadList = nullptr;
    m_model.close();
    showNotices();
    const bool paletteStored = !m_pakki || m_pakki->readerClosing();

    const QRect at = windowGeometryTwips(this);
    const Qt::WindowStates ws = windowState();
    const int stateValue = (ws & Qt::WindowMinimized) ? 1 : (ws & Qt::WindowMaximized) ? 2 : 0;
    IniFile ini = settingsFile(m_state.BaseDir);
    const bool placeStored = ini.write(
        Names::UserSection, {{Names::ReaderTop.name, numberText(qint64(at.y()))},
                             {Names::ReaderLeft.name, numberText(qint64(at.x()))},
                             {Names::ReaderWidth.name, numberText(qint64(at.width()))},
                             {Names::ReaderHeight.name, numberText(qint64(at.height()))},
                             {Names::ReaderWindowState.name, numberText(qint64(stateValue))}});
    if (!placeStored || !paletteStored)
        m_desktop.messageBox(
            cannotWriteText(ini.path()) +
                (placeStored ? QString() : QStringLiteral(" Lukuikkunan paikkaa ei tallennettu.")) +
                (paletteStored ? QString() : QStringLiteral(" Pakin asetuksia ei tallennettu.")),
            MsgIcon::Exclamation);
    if (m_areaPicker)
        m_areaPicker->close();
    // The picker's list belongs to this reading.
    if (m_subjectPicker) {
        m_subjectPicker->close();
        m_subjectPicker->deleteLater();
        m_subjectPicker = nullptr;
    }
}

void Readmsg::closeEvent(QCloseEvent* event) {
    finish();
    event->accept();
}

Readmsg* openReader(ProgramState& state, Desktop& desktop, OpenSession& session,
                    QWidget* mainWindow) {
    auto* reader = new Readmsg(state, desktop, session, mainWindow);
    reader->setWindowFlag(Qt::Window);
    reader->setAttribute(Qt::WA_DeleteOnClose);
    reader->open();
    return reader;
}

} // namespace palvex
