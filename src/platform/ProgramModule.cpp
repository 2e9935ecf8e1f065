#include "ProgramModule.h"

#include <QDir>
#include <QMutex>
#include <QPluginLoader>

#include <memory>
#include <vector>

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
        if (result.instance) {
            // Never unloaded: its code may run until the program ends. The
            // loaders are kept where the end of the program still finds them.
            static QMutex keeping;
            static auto* const kept = new std::vector<std::unique_ptr<QPluginLoader>>;
            const QMutexLocker locked(&keeping);
            kept->push_back(std::move(loader));
        } else {
            result.error = loader->errorString();
        }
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
