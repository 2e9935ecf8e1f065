#include "Pakki.h"

#include "PakkiPictures.h"
#include "packet/IniFile.h"
#include "platform/Desktop.h"
#include "platform/Units.h"
#include "platform/WholeFile.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

namespace palvex {

namespace {

namespace Names = SettingsNames;

// The text a key press carries: the small letter of a letter key, a blank
// for Space, nothing for the others.
QString keyText(int key) {
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key).toLower());
    return QString();
}

} // namespace

QString Pakki::tip(int number) const {
    const auto at = m_buttons.constFind(number);
    return at == m_buttons.cend() ? QString() : QString::fromUtf8(at->button.tip);
}

QString Pakki::shownTip(int number) const {
    // "&" marks an access letter; "&&" stands for "&" itself.
    const QString text = tip(number);
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

Pakki::Pakki(const QString& baseDir, Desktop& desktop, Reader reader, const QList<Button>& buttons)
    : QWidget(reader.window, Qt::Tool | Qt::WindowStaysOnTopHint), m_baseDir(baseDir),
      m_desktop(desktop), m_reader(std::move(reader)) {
    setObjectName(QStringLiteral("Pakki"));
    setWindowTitle(QStringLiteral("Pakki"));
    // Showing the palette leaves the keyboard with the reader.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* grid = new QGridLayout(this);
    const int margin = twipsToPixels(25, logicalDpi()); // two buttons side by side plus 50 twips
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setSpacing(0);
    for (const Button& button : buttons)
        m_buttons.insert(button.number, {button, nullptr});
    for (Slot& slot : m_buttons) {
        const int i = slot.button.number;
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->setIcon(pakkiPicture(i));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, button = slot.button] { press(button); });
        grid->addWidget(b, (i - 1) / 2, (i - 1) % 2);
        slot.widget = b;
    }
    setFixedSize(sizeHint());
}

QToolButton* Pakki::button(int number) const {
    const auto at = m_buttons.constFind(number);
    return at == m_buttons.cend() ? nullptr : at->widget;
}

void Pakki::sendKey(QWidget* target, int key) {
    if (!target)
        return;
    const QString text = keyText(key);
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void Pakki::press(const Button& button) {
    QWidget* pane = m_reader.bodyPane;
    switch (button.send) {
    case Send::InfoMode:
        setInfoMode(!m_infoMode, button.number);
        return;
    case Send::KeepingFocus:
        sendKey(pane, button.key);
        return;
    case Send::ToReader: {
        // The reader window takes the focus itself; its focus control gets the key.
        if (m_reader.window)
            m_reader.window->activateWindow();
        QWidget* focus = m_reader.window ? m_reader.window->focusWidget() : nullptr;
        sendKey(focus ? focus : pane, button.key);
        return;
    }
    case Send::ClosingReader:
        rememberPosition();
        PakkiActive = true;
        // A failure is told once, by the reader's closing that follows: it
        // writes the same settings again.
        static_cast<void>(writeSettings(true));
        break;
    case Send::ToPane:
        break;
    }
    if (pane) {
        if (m_reader.window)
            m_reader.window->activateWindow();
        pane->setFocus();
    }
    sendKey(pane, button.key);
}

void Pakki::setInfoMode(bool on, int infoButton) {
    m_infoMode = on;
    if (on) {
        if (m_reader.showInfo)
            m_reader.showInfo(shownTip(infoButton));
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
        for (const Slot& slot : std::as_const(m_buttons)) {
            if (slot.widget == watched && m_reader.showInfo)
                m_reader.showInfo(shownTip(slot.button.number));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Pakki::openFromSettings(const IniSnapshot& settings) {
    readPlace(settings);
    PakkiActive = parseInteger(settings.value(Names::PaletteSection, Names::PaletteActive)) != 0;
    m_settingsRead = true;
    if (PakkiActive)
        placeAndShow();
    else
        hide();
}

void Pakki::readPlace(const IniSnapshot& settings) {
    // Asked for without their defaults: a place never stored puts the
    // palette beside the reader.
    const QString top = settings.value(Names::PaletteSection, Names::PaletteTop.name);
    const QString left = settings.value(Names::PaletteSection, Names::PaletteLeft.name);
    m_placeKnown = !top.trimmed().isEmpty() || !left.trimmed().isEmpty();
    m_top = int(parseInteger(top.trimmed().isEmpty() ? Names::PaletteTop.fallback : top));
    m_left = int(parseInteger(left.trimmed().isEmpty() ? Names::PaletteLeft.fallback : left));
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
    if (!reader || !screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect beside = reader->frameGeometry();
    // Until the palette has been on screen its frame is not known: take
    // that of the reader.
    QSize size = frameGeometry().size();
    if (frameGeometry() == geometry()) {
        const QRect inner = reader->geometry();
        size += QSize(beside.width() - inner.width(), beside.height() - inner.height());
    }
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

bool Pakki::writeSettings(bool active) {
    // A palette never placed leaves the place unstored, so that it comes up
    // beside the reader when it is shown.
    QList<QPair<QString, QString>> values;
    if (m_placeKnown)
        values = {{Names::PaletteTop.name, numberText(qint64(m_top))},
                  {Names::PaletteLeft.name, numberText(qint64(m_left))}};
    values.append({Names::PaletteActive.name, numberText(qint64(active ? -1 : 0))});
    IniFile ini = settingsFile(m_baseDir);
    return ini.write(Names::PaletteSection, values);
}

void Pakki::storeSettings(bool active) {
    if (!writeSettings(active))
        m_desktop.messageBox(cannotWriteText(settingsFile(m_baseDir).path()) +
                                 QStringLiteral(" Pakin asetuksia ei tallennettu."),
                             MsgIcon::Exclamation);
}

void Pakki::toggleActive() {
    if (PakkiActive) {
        rememberPosition();
        storeSettings(false);
        hide();
        PakkiActive = false;
        return;
    }
    readPlace(settingsFile(m_baseDir).load());
    PakkiActive = true;
    placeAndShow();
}

void Pakki::hideForModal() {
    hide();
}

void Pakki::showAfterModal() {
    if (PakkiActive) {
        show();
        raise();
    }
}

bool Pakki::readerClosing() {
    // A palette that was moved while shown keeps its new place.
    if (PakkiActive && isVisible())
        rememberPosition();
    const bool written = !m_settingsRead || writeSettings(PakkiActive);
    hide();
    return written;
}

void Pakki::closeEvent(QCloseEvent* event) {
    if (PakkiActive) {
        rememberPosition();
        PakkiActive = false;
        storeSettings(false);
    }
    event->accept();
}

} // namespace palvex
