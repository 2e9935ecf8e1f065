#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace palvex {

class Desktop;

// The search dialog: the text to look for and the direction. "&OK" keeps
// the text, "&Ulos" (and Esc) empties it; either way the dialog closes.
class Finditem : public QDialog {
    Q_OBJECT
public:
    Finditem(const QString& searchText, Desktop& desktop, QWidget* parent = nullptr);

    // Selects "&Eteenpäin" (true) or "&Taakse".
    void setForward(bool forward);
    // The option selected: forwards.
    bool forward() const;
    // What the search looks for; empty after "&Ulos".
    const QString& searchText() const { return m_searchText; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Desktop& m_desktop;
    QString m_searchText;
    QLineEdit* m_text = nullptr;
    QRadioButton* m_forward = nullptr;
    QRadioButton* m_backward = nullptr;
    bool m_painted = false;
};

// The warning that the search found nothing. Its window is built while the
// search dialog is up, once the dialog has been drawn. The box comes on the screen
// before the reader paints the message the search stopped at: the reader's
// paints wait until the box has been drawn (or, when it never is, until it
// closes), and then the whole reader is painted once.
void showNotFound(Desktop& desktop, QWidget& reader, const QString& text);

} // namespace palvex
