#pragma once

#include <QStringList>

namespace veilpost {

// The paths in a file dialog's selection text. A text without NUL is one full path and comes
// back as it is. Otherwise the text is a folder followed by file names, each preceded by a NUL,
// and every name gives folder + "/" + name, in order; empty names are skipped.
[[nodiscard]] QStringList ParseSelectedFiles(const QString& selection);

// The selection text a dialog returns for the chosen paths, the inverse of ParseSelectedFiles:
// one path as it is; several (all in one folder) as that folder and the NUL-led names.
// No paths give "".
[[nodiscard]] QString selectionText(const QStringList& paths);

} // namespace veilpost
