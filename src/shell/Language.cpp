/*
 * Chooses the interface language by passing only the first preferred locale to languageForLocale,
 * after ruling out an empty list.
 */
#include "shell/Language.h"

#include <QLocale>

namespace veilpost {

Language languageForUiLanguages(const QStringList& uiLanguages) {
    if (uiLanguages.isEmpty()) return Language::English;
    return languageForLocale(uiLanguages.first().toStdString());
}

Language systemLanguage() {
    return languageForUiLanguages(QLocale::system().uiLanguages());
}

} // namespace veilpost
