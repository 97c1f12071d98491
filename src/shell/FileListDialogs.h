#pragma once

#include "strings/StringTable.h"
#include "shell/Prompter.h"

#include <QString>

class QDateTime;
class QLocale;

namespace veilpost {

class SettingsStore;

// The file dialog of the file-list commands: title string `titleId`, start folder
// "SavePathTextFile", filter "Qf Veilpost file list (*.vpl)|*.vpl", default extension "vpl",
// `initialName`, and a name that need not exist.
[[nodiscard]] FileDialogRequest fileListDialogRequest(const StringTable& strings,
                                                      const SettingsStore& settings, int titleId,
                                                      const QString& initialName);

// The saving time as a file-list document records it: the locale's short date, a blank and its
// long time without the time zone ("05.03.24 09:07:41" under de_DE).
[[nodiscard]] QString lastModifiedText(const QLocale& locale, const QDateTime& time);

} // namespace veilpost
