#pragma once

#include <QDialog>

class QButtonGroup;

namespace palvex {

class Desktop;

// Chooses the character set of a file that is imported or exported
// (7, 8 or 9; 0 before the first choice). A click on an option is the
// choice at once; "&OK" and "&Ulos" only close the window, so the caller
// takes fileCharset() after exec() whichever closed it.
class CharsetDialog : public QDialog {
    Q_OBJECT
public:
    CharsetDialog(int fileCharset, Desktop& desktop, QWidget* parent = nullptr);

    // The set of the option selected now; the one given when none is.
    int fileCharset() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_initial;
    Desktop& m_desktop;
    QButtonGroup* m_group = nullptr;
};

} // namespace palvex
