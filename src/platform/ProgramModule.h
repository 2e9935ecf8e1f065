#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace palvex {

// A part of the program built as a module of its own (a Qt plugin), for a
// feature whose libraries are loaded only when the feature is first used.
struct [[nodiscard]] ProgramModule {
    QObject* instance = nullptr; // the module's object; kept to the end of the program
    QString fileName;            // where it was found; empty when no directory holds it
    QString error;               // why a module found could not be loaded
};

// Loads the module name (without the platform's prefix and suffix: name.so,
// name.dll) from the first of dirs that holds it. A loaded module is never
// unloaded.
ProgramModule loadProgramModule(const QStringList& dirs, const QString& name);

// The Finnish message for a module that could not be had; feature says
// what cannot be done without it ("postia ei voi hakea eikä lähettää").
QString programModuleFailure(const ProgramModule& module, const QString& name,
                             const QString& feature);

} // namespace palvex
