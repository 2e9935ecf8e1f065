/*
 * Draws a caption or a flood bar inside a QFrame bevel. The setters store a value and call
 * update(), so several changes made in a row can end in one repaint. paintEvent reads that state
 * back through shownText and floodWidth.
 */
#include "SSPanel.h"

#include <QPainter>

#include <algorithm>

namespace palvex {

SSPanel::SSPanel(QWidget* parent) : QFrame(parent) {
    setBevel(Bevel::Raised);
}

void SSPanel::setCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void SSPanel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void SSPanel::setBevel(Bevel bevel) {
    m_bevel = bevel;
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case Bevel::Inset:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
    // The bevel is 2 pixels thick and contentsRect shrinks by it; with NoFrame the frame width
    // stays 0.
    setLineWidth(2);
    update();
}

void SSPanel::setFloodShown(bool shown) {
    m_floodShown = shown;
    update();
}

void SSPanel::setFloodPercent(int percent) {
    // Clamped before the comparison, so 150 on a full bar counts as no change.
    percent = std::clamp(percent, 0, 100);
    if (percent == m_percent)
        return; // nothing to repaint
    m_percent = percent;
    update();
}

void SSPanel::setFloodColor(const QColor& color) {
    m_floodColor = color;
    update();
}

QString SSPanel::shownText() const {
    return m_floodShown ? QString::number(m_percent) + QLatin1Char('%') : m_caption;
}

int SSPanel::floodWidth() const {
    // Multiplied before dividing to keep the precision: 42% of 150 pixels is 6300 / 100 = 63.
    return m_floodShown ? contentsRect().width() * m_percent / 100 : 0;
}

QSize SSPanel::sizeHint() const {
    // An empty caption is measured as "100%", so the panel keeps a line's height.
    const QSize text = fontMetrics().size(
        Qt::TextSingleLine, shownText().isEmpty() ? QStringLiteral("100%") : shownText());
    const int margin = 2 * frameWidth() + 8;
    return QSize(text.width() + margin, text.height() + margin);
}

void SSPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    const QString text = shownText();
    if (!m_floodShown) {
        painter.drawText(inside.adjusted(2, 0, -2, 0), int(m_alignment), text);
        return;
    }
    // The bar, with the percentage in the panel's colour over the empty part
    // and in the background colour over the filled part.
    QRect filled = inside;
    filled.setWidth(floodWidth());
    painter.fillRect(filled, m_floodColor);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignCenter, text);
    // The same text in the same rectangle, now clipped to the bar, so a character on the bar's
    // edge changes colour partway through.
    painter.setClipRect(filled);
    painter.setPen(palette().color(QPalette::Window));
    painter.drawText(inside, Qt::AlignCenter, text);
}

} // namespace palvex
