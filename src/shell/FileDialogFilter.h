#pragma once

#include <QString>
#include <QStringList>

namespace veilpost {

// Qt name filters for a filter of "|"-joined description and pattern pairs:
// "All websites (*.htm;*.asp)|*.htm;*.html|All files (*.*)|*.*" gives
// "All websites (*.htm;*.asp) (*.htm *.html)" and "All files (*.*) (*)". The description
// stays whole; the patterns, which Qt reads from the last parentheses, are separated by
// blanks, and "*.*" becomes "*" so that files without a dot are listed too. A trailing
// description without patterns is dropped; an empty filter gives no filters.
[[nodiscard]] QStringList qtNameFilters(const QString& filter);

} // namespace veilpost
