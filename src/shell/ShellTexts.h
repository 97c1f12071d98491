#pragma once

#include "strings/StringTable.h"

#include <QString>

namespace veilpost {

// Texts of the desktop program that the string table does not hold, in English and German.
// "%1" stands for a path or an address.
enum class ShellText {
    NotAFileList,            // "The file "%1" is not a Veilpost file list."
    FileListUnreadable,      // "The file list "%1" could not be read."
    FileListNotSaved,        // "The file list could not be saved as "%1"."
    BrowserMissingForManual, // no browser; the manual's path to open by hand
    BrowserMissingForHomepage,
    RunInProgressOnExit, // the run stops, pages written so far stay written
};

// The text in `language`, with "%1" replaced by `argument` when given. Line breaks are "\r\n"
// as in the string table.
[[nodiscard]] QString shellText(Language language, ShellText text, const QString& argument = {});

} // namespace veilpost
