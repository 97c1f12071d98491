#pragma once

#include <QStringList>

namespace veilpost {

// The paths in a file dialog's selection text. A text without NUL is one full path and comes
// back as it is. Otherwise the text is a folder followed by file names, each preceded by a NUL,
// and every name gives folder + "/" + name, in order; a name that is itself a full path stays
// as it is; empty names are skipped.
[[nodiscard]] QStringList ParseSelectedFiles(const QString& selection);

// The selection text a dialog returns for the chosen paths, the inverse of ParseSelectedFiles:
// one path as it is; several as the first one's folder and the NUL-led names, where a path in
// another folder (typed in full) keeps its whole path. No paths give "".
[[nodiscard]] QString selectionText(const QStringList& paths);

} // namespace veilpost
