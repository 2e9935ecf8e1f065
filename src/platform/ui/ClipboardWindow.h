#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace palvex {

// The clipboard viewer of the program: shows the text on the desktop's
// clipboard and follows its changes.
class ClipboardWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardWindow(QWidget* parent = nullptr);

    QString shownText() const;

    // The open clipboard window, or a new one (deleted when it is closed).
    static ClipboardWindow* instance();

private:
    void refresh();
    QPlainTextEdit* m_text;
};

} // namespace palvex
