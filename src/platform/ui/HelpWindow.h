#pragma once

#include <QWidget>

class QTextBrowser;

namespace palvex {

// The help file in workDir or, when it is not there, among the program's own
// data files (beside the executable, then where it is installed); empty when
// none holds it.
QString findHelpFile(const QString& name, const QString& workDir);

// The help viewer of the program: shows the help document (HTML with an
// anchor per help context) and opens it at a help context. One window
// serves the whole program, as the desktop's help viewer would.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Reads the document; false when the file cannot be read.
    bool load(const QString& path);
    const QString& path() const { return m_path; }

    // Moves to the topic of a help context; 0 or an unknown context is the
    // main topic.
    void showContext(int context);
    int context() const { return m_context; }

    QTextBrowser* browser() const { return m_browser; }

    // The open help window, or a new one (deleted when it is closed).
    static HelpWindow* instance();

private:
    QTextBrowser* m_browser;
    QString m_path;
    int m_context = 0;
};

} // namespace palvex
