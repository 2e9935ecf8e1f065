#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace palvex {

// The text window of the bulletins and the new-files list: one scrollable
// text box in a fixed-pitch font that fills the window whatever its size,
// and the menu "&File" with "E&xit".
class Nfiles : public QDialog {
    Q_OBJECT
public:
    Nfiles(const QString& title, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* textBox() const { return m_text; }

private:
    QPlainTextEdit* m_text = nullptr;
};

} // namespace palvex
