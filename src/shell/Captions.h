#pragma once

#include "shell/MainWindowUi.h"
#include "strings/StringTable.h"

#include <QString>

class QMainWindow;

namespace veilpost {

// "Files to search [3]": the file list frame's caption for `fileCount` entries.
[[nodiscard]] QString filesToSearchCaption(const StringTable& strings, int fileCount);

// "Tags found in last search [12]": the replacement list frame's caption for `rowCount` rows.
[[nodiscard]] QString replacementsCaption(const StringTable& strings, int rowCount);

// Sets the main window's captions and tool tips from the string table, in a fixed order, with
// the file list frame counting `fileCount` entries. Captions that read the same in every
// language ("URLs (http://)", "&?", "SysInfo", "Details") are not touched.
void ApplyLanguage(QMainWindow& window, const MainWindowUi& ui, const StringTable& strings,
                   int fileCount);

} // namespace veilpost
