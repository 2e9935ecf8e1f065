#include "QtFinnish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace palvex {

bool installQtFinnish(QObject* owner) {
    auto translator = new QTranslator(owner);
    if (!translator->load(QStringLiteral("qtbase_fi"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace palvex
