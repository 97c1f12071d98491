#pragma once

#include "strings/StringTable.h"

#include <QString>
#include <QStringList>

namespace veilpost {

// How the manual is shown: the web archive, or the plain page for browsers that cannot open a
// web archive (most Linux browsers).
enum class ManualFormat { WebArchive, Html };

// The format for this platform: Html on Linux, WebArchive elsewhere.
[[nodiscard]] ManualFormat platformManualFormat();

// "Manual.mht" or "Manual.html"; "Manual.de.mht" or "Manual.de.html" in German.
[[nodiscard]] QString manualFileName(Language language, ManualFormat format);

// The folders searched for the manual, in order: the program's folder, "../share/veilpost"
// beside it (an installed bin/), and "../../resources/manual" (the build tree).
[[nodiscard]] QStringList manualFolders(const QString& programFolder);

// The absolute path of the first of manualFolders that holds the manual; the program's folder
// when none does, so the browser is sent there all the same.
[[nodiscard]] QString findManual(const QString& programFolder, Language language,
                                 ManualFormat format);

} // namespace veilpost
