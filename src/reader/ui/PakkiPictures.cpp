/*
 * Paints a palette button's picture in code, so no image file is loaded. The exported function
 * makes a transparent square and hands a painter on it to a switch over the button's number, which
 * composes the picture from shared shapes such as an arrow, an envelope or a page. Coordinates are
 * literal pixels with y growing downwards. The shapes share nothing but the painter, and each
 * leaves its pen set for whatever is drawn next.
 */
#include "PakkiPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace palvex {

namespace {

// The literals in the drawing code assume this size: changing it alone crops the pictures or
// leaves an empty margin, but scales nothing.
constexpr int Size = 32;

const QColor Ink(20, 40, 110);
const QColor Paper(255, 252, 235);
const QColor Accent(200, 40, 30);

// The shaft is taken from the tip back to the tail, so the wings open 35 degrees to either side of
// it in any direction. From (6,16) to (26,16) its angle is 180, and the wings, 8 long at 215 and
// 145, end near x 19.4, about 4.6 below and above the line.
void arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 3.5) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QLineF shaft(to, from);
    QLineF wing1 = QLineF::fromPolar(8, shaft.angle() + 35).translated(to);
    QLineF wing2 = QLineF::fromPolar(8, shaft.angle() - 35).translated(to);
    p.drawLine(wing1);
    p.drawLine(wing2);
}

void envelope(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Ink, 2));
    p.setBrush(Paper);
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.center().y() + 1);
    flap.lineTo(r.topRight());
    // A brush would fill the open path as if it were closed. The painter keeps this empty brush,
    // so a filled shape drawn next must set its own.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

void letter(QPainter& p, const QRectF& r, const QString& text, const QColor& color, int size) {
    QFont font(QStringLiteral("Sans Serif"));
    // Pixels, not points: the sign must fit its box whatever the screen's resolution.
    font.setPixelSize(size);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

void page(QPainter& p, const QRectF& r) {
    p.setPen(QPen(Ink, 1.5));
    p.setBrush(Paper);
    p.drawRect(r);
    p.setPen(QPen(Ink, 1));
    // A page from y 3 to 27 gets text lines at 8, 12, 16 and 20; 24 is no longer below 27 - 3.
    for (qreal y = r.top() + 5; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void magnifier(QPainter& p, QPointF centre) {
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(centre, 6, 6);
    // The handle starts about 6.4 from the centre, just past the rim at 6, and ends 11 right and
    // down: a centre of (20,19) takes it to (31,30), close to the picture's corner.
    p.drawLine(centre + QPointF(4.5, 4.5), centre + QPointF(11, 11));
}

void draw(QPainter& p, int button) {
    switch (button) {
    case 1: // next message
        arrow(p, {6, 16}, {26, 16}, Ink);
        break;
    case 2: // previous message
        arrow(p, {26, 16}, {6, 16}, Ink);
        break;
    case 3: // quick help
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(255, 240, 150));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        letter(p, QRectF(4, 4, 24, 24), QStringLiteral("?"), Ink, 18);
        break;
    case 4: { // edit written replies: a page and a pencil
        page(p, QRectF(4, 3, 17, 24));
        // The flat cap ends the shaft at (15,24), where the ink point takes over.
        p.setPen(QPen(Accent, 4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(27, 9), QPointF(15, 24));
        p.setPen(QPen(Ink, 2));
        p.drawLine(QPointF(15, 24), QPointF(13, 28));
        break;
    }
    case 5: // reply in the same area
        envelope(p, QRectF(4, 12, 24, 16));
        arrow(p, {24, 7}, {9, 7}, Accent, 2.5);
        break;
    case 6: { // general reply to any area: a globe
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(180, 220, 255));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(11, 4, 10, 24));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        break;
    }
    case 7: // mail to the user
        envelope(p, QRectF(3, 9, 26, 18));
        letter(p, QRectF(18, 0, 14, 14), QStringLiteral("!"), Accent, 14);
        break;
    case 8: // new message
        envelope(p, QRectF(3, 11, 22, 16));
        letter(p, QRectF(17, 0, 15, 15), QStringLiteral("+"), Accent, 16);
        break;
    case 9: // pick from a list
        p.setPen(QPen(Ink, 2));
        for (int i = 0; i < 4; ++i) {
            p.drawRect(QRectF(5, 5 + i * 6, 3, 3));
            p.drawLine(QPointF(11, 6.5 + i * 6), QPointF(27, 6.5 + i * 6));
        }
        p.setPen(QPen(Accent, 2));
        // The frame spans y 9.5 to 16.5, around the second row, whose square starts at 11. No
        // brush has been set here, so the row stays visible inside it.
        p.drawRect(QRectF(3, 9.5, 26, 7));
        break;
    case 10: { // save to disk: a diskette
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(90, 110, 170));
        p.drawRect(QRectF(5, 5, 22, 22));
        p.setBrush(Paper);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(9, 18, 14, 9));
        break;
    }
    case 11: // next area
        arrow(p, {4, 16}, {17, 16}, Ink, 3);
        // Starts at 14, before the first tip at 17, so both read as one shaft with two heads.
        arrow(p, {14, 16}, {28, 16}, Ink, 3);
        break;
    case 12: // info mode
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(200, 235, 200));
        p.drawEllipse(QRectF(4, 4, 24, 24));
        letter(p, QRectF(4, 4, 24, 24), QStringLiteral("i"), Ink, 18);
        break;
    case 13: // find an area: folders and a pointer
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(4, 9, 20, 15));
        p.drawRect(QRectF(4, 6, 8, 3));
        magnifier(p, QPointF(20, 19));
        break;
    case 14: // text search
        page(p, QRectF(4, 3, 18, 24));
        magnifier(p, QPointF(19, 17));
        break;
    case 15: // help
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(3, 7, 26, 18), 4, 4);
        letter(p, QRectF(3, 7, 26, 18), QStringLiteral("F1"), Ink, 13);
        break;
    case 16: { // exit: a door and an arrow out of it
        p.setPen(QPen(Ink, 2));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(4, 4, 13, 24));
        arrow(p, {12, 16}, {29, 16}, Accent, 3);
        break;
    }
    case 17: // page down
        p.setPen(QPen(Ink, 3));
        p.drawLine(QPointF(7, 27), QPointF(25, 27));
        arrow(p, {16, 4}, {16, 23}, Ink);
        break;
    case 18: // page up
        // Page down turned over: each y is subtracted from 32, so the bar moves from 27 to 5 and
        // the tip from 23 to 9.
        p.setPen(QPen(Ink, 3));
        p.drawLine(QPointF(7, 5), QPointF(25, 5));
        arrow(p, {16, 28}, {16, 9}, Ink);
        break;
    default:
        // An unknown number paints nothing, and its icon stays transparent.
        break;
    }
}

} // namespace

QIcon pakkiPicture(int button) {
    QPixmap pixmap(Size, Size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, button);
    // Painting ends before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace palvex
