#pragma once

#include "strings/StringTable.h"

#include <QString>
#include <QTranslator>
#include <memory>

namespace veilpost {

// Qt's own translations folder (QLibraryInfo's TranslationsPath, /usr/share/qt6/translations
// on Debian, filled by the package qt6-translations-l10n).
[[nodiscard]] QString qtTranslationsFolder();

// Puts Qt's own texts into `language`: the buttons of message boxes ("Ja", "Nein"), the file
// dialogs and the names of shortcut keys ("Strg+O"), from the catalogue "qtbase_de.qm" in
// `folder` for German. Installed on the application for as long as the returned translator
// lives. Null for English, whose texts Qt has built in, and when the catalogue is missing or
// unreadable: Qt's texts then stay English.
[[nodiscard]] std::unique_ptr<QTranslator>
installQtTranslations(Language language, const QString& folder = qtTranslationsFolder());

} // namespace veilpost
