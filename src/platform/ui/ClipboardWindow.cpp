/*
 * A read-only text view is filled from the clipboard once at construction and again on each
 * dataChanged signal, so it holds a copy of the text and keeps no link to the clipboard's data.
 */
#include "ClipboardWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace palvex {

ClipboardWindow::ClipboardWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ClipboardWindow"));
    setWindowTitle(QStringLiteral("Leikepöytä"));
    auto layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ClipboardText"));
    m_text->setReadOnly(true);
    layout->addWidget(m_text);
    resize(480, 320);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardWindow::refresh);
    refresh();
}

QString ClipboardWindow::shownText() const {
    return m_text->toPlainText();
}

void ClipboardWindow::refresh() {
    m_text->setPlainText(QGuiApplication::clipboard()->text());
}

ClipboardWindow* ClipboardWindow::instance() {
    // The QPointer turns null by itself when closing deletes the window, so the next call builds a
    // new one instead of returning a dangling pointer.
    static QPointer<ClipboardWindow> window;
    if (!window) {
        window = new ClipboardWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

} // namespace palvex
