/*
 * Walks the entries of each menu in order and keeps in current the menu that receives them: the
 * top menu or one of its submenus. A submenu is added to the top menu, never to current, so a
 * second ">" before a "<" opens a sibling and not a deeper level.
 */
#include "MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace palvex {

void buildMenuBar(QMenuBar* bar, const QList<MenuDefinition>& menus) {
    for (const MenuDefinition& def : menus) {
        QMenu* top = bar->addMenu(QString::fromUtf8(def.caption));
        top->setObjectName(QString::fromUtf8(def.name));
        top->menuAction()->setObjectName(QString::fromUtf8(def.name));
        QMenu* current = top;
        for (const MenuEntry& e : def.entries) {
            const QString caption = QString::fromUtf8(e.caption);
            const QString name = QString::fromUtf8(e.name);
            if (caption == QLatin1String("<")) {
                current = top;
            } else if (caption.startsWith(QLatin1Char('>'))) {
                current = top->addMenu(caption.mid(1));
                current->setObjectName(name);
                current->menuAction()->setObjectName(name);
            } else if (caption == QLatin1String("-")) {
                current->addSeparator()->setObjectName(name);
            } else {
                QAction* action = current->addAction(caption);
                action->setObjectName(name);
                // An empty text means no shortcut; the pointer itself must not be null, as it is
                // read here.
                if (*e.shortcut)
                    action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
                action->setEnabled(bool(e.run));
                // The connection holds its own copy of run, so the table need not outlive this
                // call.
                if (e.run)
                    QObject::connect(action, &QAction::triggered, action, e.run);
            }
        }
    }
}

} // namespace palvex
