#pragma once

#include <QList>

#include <functional>

class QMenuBar;

namespace palvex {

// One line of a window's menu table. A caption "-" is a separator, a caption
// beginning with ">" opens a submenu of that caption and "<" closes it.
struct MenuEntry {
    const char* name;    // the object name of the command
    const char* caption; // UTF-8
    const char* shortcut = "";
    // What the command does; none: the command is not available and stays
    // disabled.
    std::function<void()> run = {};
};

struct MenuDefinition {
    const char* name;
    const char* caption;
    QList<MenuEntry> entries;
};

// Fills a menu bar from its table. Every menu, submenu, separator and
// command gets its name as object name; a command with something to run is
// enabled and runs it when chosen, the others stay disabled.
void buildMenuBar(QMenuBar* bar, const QList<MenuDefinition>& menus);

} // namespace palvex
