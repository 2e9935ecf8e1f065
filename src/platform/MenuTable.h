#pragma once

#include <QList>

class QMenuBar;

namespace palvex {

// One line of a window's menu table. A caption "-" is a separator, a caption
// beginning with ">" opens a submenu of that caption and "<" closes it.
struct MenuEntry {
    const char* name;    // the object name of the command
    const char* caption; // UTF-8
    const char* shortcut = "";
};

struct MenuDefinition {
    const char* name;
    const char* caption;
    QList<MenuEntry> entries;
};

// Fills a menu bar from its table. Every menu, submenu, separator and
// command gets its name as object name; the commands start disabled, so
// that a command stays off until the window connects it.
void buildMenuBar(QMenuBar* bar, const QList<MenuDefinition>& menus);

} // namespace palvex
