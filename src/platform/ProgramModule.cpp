#include "ProgramModule.h"

#include <QDir>
#include <QPluginLoader>

#include <memory>

namespace palvex {

ProgramModule loadProgramModule(const QStringList& dirs, const QString& name) {
    ProgramModule result;
    for (const QString& dir : dirs) {
        // The loader finds the file with the platform's prefix and suffix;
        // its name stays empty when the directory holds none.
        auto loader = std::make_unique<QPluginLoader>(QDir(dir).filePath(name));
        if (loader->fileName().isEmpty())
            continue;
        result.fileName = loader->fileName();
        result.instance = loader->instance();
        if (result.instance)
            (void)loader.release(); // never unloaded: its code may run until the end
        else
            result.error = loader->errorString();
        return result;
    }
    return result;
}

QString programModuleFailure(const ProgramModule& module, const QString& name,
                             const QString& feature) {
    if (module.fileName.isEmpty())
        return QStringLiteral("Ohjelman osaa ") + name + QStringLiteral(" ei löytynyt, joten ") +
               feature + QLatin1Char('.');
    return QStringLiteral("Ohjelman osaa ") + QDir::toNativeSeparators(module.fileName) +
           QStringLiteral(" ei voitu ladata (") +
           (module.error.isEmpty() ? QStringLiteral("se on toisen version osa") : module.error) +
           QStringLiteral("), joten ") + feature + QLatin1Char('.');
}

} // namespace palvex
