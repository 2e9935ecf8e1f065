#pragma once

class QObject;

namespace palvex {

// Makes Finnish the program's default locale (the dates, times and sizes
// that Qt's dialogs show) and loads Qt's own Finnish texts (qtbase_fi.qm
// from Qt's translations directory) for its file, print, font and colour
// dialogs. False when the translation is not installed: those dialogs then
// speak English.
bool installQtFinnish(QObject* owner);

} // namespace palvex
