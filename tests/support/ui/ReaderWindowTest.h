#pragma once

#include "reader/ReaderSession.h"
#include "reader/ui/Readmsg.h"
#include "support/ScriptedDesktop.h"
#include "support/ui/UserInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace palvex::test {

// The reader window on a session written by the packet builder, driven as
// the user drives it. DesktopT is the scripted desktop the window asks.
template <typename DesktopT = ScriptedDesktop> struct ReaderWindowTest : ::testing::Test {
    ReaderSession session;
    DesktopT desktop;
    std::unique_ptr<Readmsg> reader;

    // The packet written as the session, then the reader on it.
    void open(const OmenPacket& packet = sixMessages()) {
        reader.reset(); // it holds the session's files
        session.write(packet);
        showReader();
    }
    // The reader on the session written, on screen with the keyboard in its
    // pane; programs it starts succeed at once, and the desktop's record
    // starts empty. prepare runs on the window before it opens the session.
    void showReader(const std::function<void(Readmsg&)>& prepare = {}) {
        desktop.setRunPrograms(false);
        reader = std::make_unique<Readmsg>(session.state, desktop, session.shared());
        if (prepare)
            prepare(*reader);
        reader->show();
        ASSERT_TRUE(reader->open());
        reader->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader.get()));
        pane()->setFocus();
        desktop.clear();
    }

    QPlainTextEdit* pane() { return reader->bodyPane(); }
    QString panel(const char* name) { return reader->findChild<QLabel*>(name)->text(); }
    int current() { return reader->model().CurrentMessage; }
    QString path(const QString& name) const { return QDir(session.dir.path()).filePath(name); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(pane(), k, mods);
    }
    // A menu command chosen with its access letters, as the user types them.
    void choose(Qt::Key menu, std::initializer_list<Qt::Key> letters) {
        typeKey(menu, Qt::AltModifier);
        for (Qt::Key letter : letters)
            typeKey(letter);
        QCoreApplication::processEvents();
    }
    void choose(Qt::Key menu, Qt::Key letter) { choose(menu, {letter}); }
};

} // namespace palvex::test
