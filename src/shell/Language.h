#pragma once

#include "strings/StringTable.h"

#include <QStringList>

namespace veilpost {

// German when the first of the user's interface languages (most preferred first, as
// QLocale::uiLanguages() gives them: "de-DE", "en-US") is German; English otherwise, also for
// an empty list.
[[nodiscard]] Language languageForUiLanguages(const QStringList& uiLanguages);

// The language of this session, from QLocale::system(), which follows LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG.
[[nodiscard]] Language systemLanguage();

} // namespace veilpost
