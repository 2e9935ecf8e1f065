#pragma once

#include <QDateTime>

class QWidget;

namespace palvex {

class Desktop;
class OpenSession;

// The reader's commands that show the packet's text extras of the current
// session, each in its own modal window over parent.

// BULLET<id>.BBS in the text window, titled with the BBS name.
void showBulletins(const OpenSession& session, Desktop& desktop, QWidget* parent);
// NFILE<id>.BBS whole in the text window.
void showNewFiles(const OpenSession& session, Desktop& desktop, QWidget* parent);
// The information window.
void showInfo(const OpenSession& session, Desktop& desktop, QWidget* parent,
              const QDateTime& now = QDateTime::currentDateTime());

} // namespace palvex
