#pragma once

#include <QDialog>

class QButtonGroup;

namespace palvex {

class Desktop;

// Chooses the character set of a file that is imported or exported
// (7, 8 or 9; 0 before the first choice). A click on an option sets the
// choice at once; "&OK" and "&Ulos" only close the window.
class charsetter : public QDialog {
    Q_OBJECT
public:
    charsetter(int& fileCharset, Desktop& desktop, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int& m_fileCharset;
    Desktop& m_desktop;
    QButtonGroup* m_group = nullptr;
};

} // namespace palvex
