/*
 * Finds an HTML help file, loads it into a text browser and scrolls to the anchor whose name is
 * the number of the help context. A document must be loaded before showContext can find a topic,
 * as the search runs over the document now in the browser. The path and context kept here tell a
 * caller what is shown.
 */
#include "HelpWindow.h"

#include "platform/Files.h"
#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace palvex {

QString findHelpFile(const QString& name, const QString& workDir) {
    const QString here = findPath(workDir, name);
    if (!here.isEmpty())
        return here;
    return findProgramFile(QCoreApplication::applicationDirPath(), name, ProgramFileKind::Data);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Palvex -ohje"));
    auto layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenLinks(true);
    layout->addWidget(m_browser);
    resize(560, 480);
}

bool HelpWindow::load(const QString& path) {
    QFile file(path);
    // A failed open returns before anything is changed, so the document loaded earlier stays with
    // its path.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_path = path;
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    m_context = 0;
    return true;
}

void HelpWindow::showContext(int context) {
    const QString anchor = QString::number(context);
    // The block that holds the anchor of the context, if the document has one.
    for (QTextBlock block = m_browser->document()->begin(); block.isValid(); block = block.next()) {
        // Anchor names belong to the character format of the text fragments, so each fragment is
        // asked; context 12 looks for the anchor "12".
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(anchor))
                continue;
            QTextCursor cursor(block);
            m_browser->setTextCursor(cursor);
            m_browser->scrollToAnchor(anchor);
            m_context = context;
            return;
        }
    }
    m_browser->moveCursor(QTextCursor::Start);
    m_browser->verticalScrollBar()->setValue(0);
    m_context = 0;
}

HelpWindow* HelpWindow::instance() {
    // Null again once closing has deleted the window; the next one starts without a document and
    // with an empty path.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

} // namespace palvex
