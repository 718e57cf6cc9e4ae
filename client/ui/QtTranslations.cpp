/*
 * Loads the qtbase translation for a locale from Qt's installed translations directory and
 * installs it in the application.
 */
#include "client/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace norvela {

QTranslator* LoadQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Any failure deletes the translator. On success, the application object, its parent, owns
        // it.
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace norvela
