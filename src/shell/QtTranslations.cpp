/*
 * Finds, loads and installs Qt's German catalogue, and hands the translator to the caller.
 */
#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace veilpost {

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

std::unique_ptr<QTranslator> installQtTranslations(Language language, const QString& folder) {
    if (language != Language::German) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // Loading comes before installing; if either fails, the unique_ptr deletes the translator on
    // return.
    if (!translator->load(QStringLiteral("qtbase_de"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

} // namespace veilpost
