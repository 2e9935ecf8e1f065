/*
 * Turns clicks on picture buttons into key events posted to the reader, and keeps the palette's
 * place and on/off state in the settings file. The constructor ties each button's number to
 * press(), which looks up the key in Keys and hands it to sendKey(), except for the info button.
 * PakkiActive tells whether the palette is switched on, not whether it is on screen, so it can be
 * hidden for a while without being switched off. The place travels through m_top, m_left and
 * m_placeKnown; rememberPosition() must run before writeSettings() if a moved palette is to be
 * stored where it stands.
 */
#include "Pakki.h"

#include "PakkiPictures.h"
#include "packet/IniFile.h"
#include "platform/Units.h"
#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

namespace palvex {

namespace {

const QString Section = QStringLiteral("Pakki");

// The text is what the key event carries as typed characters; it is empty for F1 and the page
// keys, which type none.
struct ButtonKey {
    int key; // 0: the info-mode button
    const char* text;
};

// The key each button sends, in the order of the tips.
const ButtonKey Keys[Pakki::ButtonCount] = {
    {Qt::Key_Space, " "},   {Qt::Key_D, "d"},     {Qt::Key_A, "a"}, {Qt::Key_M, "m"},
    {Qt::Key_V, "v"},       {Qt::Key_Y, "y"},     {Qt::Key_P, "p"}, {Qt::Key_U, "u"},
    {Qt::Key_O, "o"},       {Qt::Key_L, "l"},     {Qt::Key_R, "r"}, {0, ""},
    {Qt::Key_I, "i"},       {Qt::Key_K, "k"},     {Qt::Key_F1, ""}, {Qt::Key_X, "x"},
    {Qt::Key_PageDown, ""}, {Qt::Key_PageUp, ""},
};

// Button numbers count from 1: 11 is Keys[10], the R key, and 16 is Keys[15], the X key.
// Reordering the table means changing these and InfoButton too.
constexpr int NextAreaButton = 11;
constexpr int ExitButton = 16;

} // namespace

// Button n takes entry n - 1 here, in Keys and in m_buttons, so the three must keep one order. A
// number outside 1 ... ButtonCount gives an empty string.
QString Pakki::tip(int button) {
    static const QStringList tips = {
        QStringLiteral("Siirry &Seuraavaan viestiin. Oikea nuolinäppäin, Enter, välilyönti, S "
                       "-kirjain. Home = Alkuun."),
        QStringLiteral("Siirry e&delliseen viestiin. Vasen nuolinäppäin, vasen hiirinäppäin, "
                       "D-kirjain. End = Loppuun."),
        QStringLiteral("Pika-&Apu. Tietoa Leikepöydän käytöstä ja lukuikkunan toiminnoista. "
                       "Pikanäppäin = A."),
        QStringLiteral("&Muokkaa (korjaa, lisää) jo kirjoitettuja vastauksia. Pikanäppäin = M."),
        QStringLiteral("&Vastaa esilläolevaan viestiin samalle alueelle. Pikanäppäin = V."),
        QStringLiteral("&Yleis- eli globaalivastaus mille alueelle hyvänsä. Pikanäppäin = Y."),
        QStringLiteral("&Postitoiminto. Etsii sinulle osoitetut viestit. Pikanäppäin = P."),
        QStringLiteral("&Uusi viesti. Kirjoita uusi viesti mille alueelle hyvänsä. "
                       "Pikanäppäin = U."),
        QStringLiteral("P&oimi haluttu viesti luettelosta lähettäjän, vastaanottajan tai aiheen "
                       "perusteella. Pikanäppäin = O."),
        QStringLiteral("Ta&llenna viesti kiintolevylle haluamaasi paikkaan. Pikanäppäin = L."),
        QStringLiteral("Siirry seu&Raavalle viestialueelle. Pikanäppäin = R."),
        QStringLiteral("Siirrä hiiriosoitinta ikonien päälle. Infosta poistutaan napauttamalla "
                       "Info-kuvaketta."),
        QStringLiteral("Ets&i haluttu viestialue ja siirry lukemaan sitä. Pikanäppäin = I."),
        QStringLiteral("Te&kstinhaku. Etsi haluttu merkkijono viestipaketista. Pikanäppäin = K."),
        QStringLiteral("Tuo esille Palvexin Help-ohjelman Menu-kohdan. Pikanäppäin F1."),
        QStringLiteral("E&xit. Poistu lukuikkunasta päävalikkoon. Pikanäppäin = X, ESC."),
        QStringLiteral("Teksti siirtyy ruudun alas. Pikanäppäin Page Down."),
        QStringLiteral("Teksti siirtyy ruudun ylös. Pikanäppäin Page Up."),
    };
    return button >= 1 && button <= ButtonCount ? tips[button - 1] : QString();
}

QString Pakki::shownTip(int button) {
    // "&" marks an access letter; "&&" stands for "&" itself.
    const QString text = tip(button);
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // At "&" the index steps on to the next character, which is added without being tested
        // itself: "E&xit" gives "Exit" and "&&" gives one "&". A lone "&" at the end is dropped.
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

// The base class takes reader.window before reader is moved into m_reader. As the parent, the
// reader window deletes the palette along with itself.
Pakki::Pakki(const QString& baseDir, Reader reader)
    : QWidget(reader.window, Qt::Tool | Qt::WindowStaysOnTopHint), m_baseDir(baseDir),
      m_reader(std::move(reader)) {
    setObjectName(QStringLiteral("Pakki"));
    setWindowTitle(QStringLiteral("Pakki"));
    // Showing the palette leaves the keyboard with the reader.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grid = new QGridLayout(this);
    const int margin = twipsToPixels(25, logicalDpi()); // two buttons side by side plus 50 twips
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);
    for (int i = 1; i <= ButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->setIcon(pakkiPicture(i));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, i] { press(i); });
        // Two columns filled row by row: button 1 goes to row 0, column 0, button 2 beside it, and
        // button 18 to row 8, column 1.
        grid->addWidget(b, (i - 1) / 2, (i - 1) % 2);
        m_buttons << b;
    }
    // Fixed only now, when the size hint covers the buttons in the grid.
    setFixedSize(sizeHint());
}

QToolButton* Pakki::button(int number) const {
    return number >= 1 && number <= ButtonCount ? m_buttons[number - 1] : nullptr;
}

// The events are handled in the event loop, after press() has returned. They must be allocated
// with new, since the event queue takes ownership and deletes them.
void Pakki::sendKey(QWidget* target, int key, const QString& text) {
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void Pakki::press(int number) {
    // Taken first, because this button's entry in Keys is 0 and holds no key to send.
    if (number == InfoButton) {
        setInfoMode(!m_infoMode);
        return;
    }
    const ButtonKey& key = Keys[number - 1];
    QWidget* pane = m_reader.bodyPane;
    // Place and state are written before the X key is posted, so before the reader can act on it.
    if (number == ExitButton) {
        // The palette comes back when the reader is opened again.
        rememberPosition();
        PakkiActive = true;
        writeSettings(true);
    }
    if (number == NextAreaButton && m_reader.window) {
        // The reader window takes the focus itself; its focus control gets the key.
        m_reader.window->activateWindow();
        QWidget* focus = m_reader.window->focusWidget();
        sendKey(focus ? focus : pane, key.key, QString::fromLatin1(key.text));
        return;
    }
    // F1 leaves the focus where it is; the other keys first bring the reader forward with its body
    // pane focused, so that typing goes on there.
    if (key.key != Qt::Key_F1 && pane) {
        if (m_reader.window)
            m_reader.window->activateWindow();
        pane->setFocus();
    }
    sendKey(pane, key.key, QString::fromLatin1(key.text));
}

void Pakki::setInfoMode(bool on) {
    m_infoMode = on;
    if (on) {
        // Until the pointer enters a button, the info button's own tip is shown.
        if (m_reader.showInfo)
            m_reader.showInfo(shownTip(InfoButton));
        return;
    }
    if (m_reader.hideInfo)
        m_reader.hideInfo();
    // The keyboard goes back to the reader, as after the other buttons.
    if (m_reader.window)
        m_reader.window->activateWindow();
    if (m_reader.bodyPane)
        m_reader.bodyPane->setFocus();
}

bool Pakki::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && m_infoMode) {
        // indexOf gives -1 for an object that is not a button, which makes the number 0 and shows
        // nothing.
        const int number = int(m_buttons.indexOf(static_cast<QToolButton*>(watched))) + 1;
        if (number > 0 && m_reader.showInfo)
            m_reader.showInfo(shownTip(number));
    }
    // The event is only watched, not consumed, so the button still gets it.
    return QWidget::eventFilter(watched, event);
}

void Pakki::openFromSettings() {
    const IniFile ini = settingsFile(m_baseDir);
    readPlace(ini);
    PakkiActive =
        parseInteger(ini.read(Section, QStringLiteral("active"), QStringLiteral("-1"))) != 0;
    // From here on readerClosing() may write the section.
    m_settingsRead = true;
    if (PakkiActive)
        placeAndShow();
    else
        hide();
}

void Pakki::readPlace(const IniFile& ini) {
    const QString top = ini.read(Section, QStringLiteral("top"));
    const QString left = ini.read(Section, QStringLiteral("left"));
    // One of the two values is enough for the place to count as known.
    m_placeKnown = !top.trimmed().isEmpty() || !left.trimmed().isEmpty();
    m_top = int(parseInteger(top));
    m_left = int(parseInteger(left));
}

void Pakki::placeAndShow() {
    // Placed before it is shown, so that a window manager puts the frame
    // there.
    if (m_placeKnown)
        moveWindowTwips(this, m_left, m_top);
    else
        placeBesideReader();
    show();
    raise();
}

void Pakki::placeBesideReader() {
    // No place stored: beside the reader, to its right, so that the palette
    // covers none of the message; at the screen's right edge when the
    // screen has no room there.
    QWidget* reader = m_reader.window;
    const QScreen* screen =
        reader && reader->screen() ? reader->screen() : QGuiApplication::primaryScreen();
    // Nothing is moved or remembered here, so no place gets stored that was not worked out.
    if (!reader || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect beside = reader->frameGeometry();
    // Until the palette has been on screen its frame is not known: take
    // that of the reader.
    QSize size = frameGeometry().size();
    // Equal rectangles mean no frame is known yet. A reader 816 pixels wide outside and 800 inside
    // adds 16 to the width.
    if (frameGeometry() == geometry()) {
        const QRect inner = reader->geometry();
        size += QSize(beside.width() - inner.width(), beside.height() - inner.height());
    }
    // right() is the last pixel inside, hence the + 1. On a screen of pixels 0 ... 1919 with a
    // palette 80 wide, a reader ending at 1199 gives 1200, and one ending at 1919 gives 1840. The
    // outer qMax keeps the left edge on screen when the palette is wider than the area.
    const int x = qMax(area.left(), qMin(beside.right() + 1, area.right() + 1 - size.width()));
    const int y = qMax(area.top(), qMin(beside.top(), area.bottom() + 1 - size.height()));
    move(x, y);
    rememberPosition();
}

void Pakki::rememberPosition() {
    const QRect at = windowGeometryTwips(this);
    m_top = at.y();
    m_left = at.x();
    m_placeKnown = true;
}

void Pakki::writeSettings(bool active) {
    // A palette never placed leaves the place unstored, so that it comes up
    // beside the reader when it is shown.
    QList<QPair<QString, QString>> values;
    if (m_placeKnown)
        values = {{QStringLiteral("Top"), numberText(qint64(m_top))},
                  {QStringLiteral("Left"), numberText(qint64(m_left))}};
    values.append({QStringLiteral("Active"), numberText(qint64(active ? -1 : 0))});
    IniFile ini = settingsFile(m_baseDir);
    ini.write(Section, values);
}

// Switching off takes the place while the palette is still on screen. Switching on reads the place
// from the file again, replacing the one in memory, and writes nothing: the new state is stored by
// readerClosing() or the exit button.
void Pakki::toggleActive() {
    if (PakkiActive) {
        rememberPosition();
        writeSettings(false);
        hide();
        PakkiActive = false;
        return;
    }
    readPlace(settingsFile(m_baseDir));
    PakkiActive = true;
    placeAndShow();
}

// PakkiActive stays as it is, and showAfterModal() goes by it.
void Pakki::hideForModal() {
    hide();
}

void Pakki::showAfterModal() {
    if (PakkiActive) {
        show();
        raise();
    }
}

// Visibility must be tested before hide(); a palette already hidden keeps the place noted last.
void Pakki::readerClosing() {
    // A palette that was moved while shown keeps its new place.
    if (PakkiActive && isVisible())
        rememberPosition();
    if (m_settingsRead)
        writeSettings(PakkiActive);
    hide();
}

// Closing the palette's own window switches it off as toggleActive() does; when it is off already,
// the stored section is left alone.
void Pakki::closeEvent(QCloseEvent* event) {
    if (PakkiActive) {
        rememberPosition();
        PakkiActive = false;
        writeSettings(false);
    }
    event->accept();
}

} // namespace palvex
