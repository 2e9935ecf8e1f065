#pragma once

#include <QColor>
#include <QFrame>

namespace palvex {

// A 3-D panel: a caption in a chosen alignment inside a bevel, and on
// request a flood bar that fills the panel from the left to a percentage
// and shows that percentage as its text.
class SSPanel : public QFrame {
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Inset };

    explicit SSPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return m_caption; }
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    void setBevel(Bevel bevel);
    Bevel bevel() const { return m_bevel; }

    // The flood bar: off until switched on; the percentage is kept in 0-100.
    void setFloodShown(bool shown);
    bool floodShown() const { return m_floodShown; }
    void setFloodPercent(int percent);
    int floodPercent() const { return m_percent; }
    void setFloodColor(const QColor& color);

    // The text the panel shows: "42%" with the flood bar, else the caption.
    QString shownText() const;
    // The filled part of the flood bar in pixels.
    int floodWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_bevel = Bevel::Raised;
    bool m_floodShown = false;
    int m_percent = 0;
    QColor m_floodColor = QColor(0, 0, 128);
};

} // namespace palvex
