/*
 * Sets the Finnish locale first, so dates and numbers stay Finnish even when Qt's translation file
 * cannot be loaded.
 */
#include "QtFinnish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace palvex {

bool installQtFinnish(QObject* owner) {
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    auto translator = new QTranslator(owner);
    if (!translator->load(QStringLiteral("qtbase_fi"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Otherwise the owner would keep an empty translator.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace palvex
