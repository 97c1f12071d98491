#pragma once

#include "strings/StringTable.h"
#include "shell/Prompter.h"

#include <QString>

namespace veilpost {

class SettingsStore;

// The file dialog of the file-list commands: title string `titleId`, start folder
// "SavePathTextFile", filter "Qf Veilpost file list (*.vpl)|*.vpl", default extension "vpl",
// `initialName`, and a name that need not exist.
[[nodiscard]] FileDialogRequest fileListDialogRequest(const StringTable& strings,
                                                      const SettingsStore& settings, int titleId,
                                                      const QString& initialName);

} // namespace veilpost
