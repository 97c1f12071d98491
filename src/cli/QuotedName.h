#pragma once

#include <string>
#include <string_view>

namespace veilpost::cli {

// A file name as a line for people shows it (error lines, the summary, progress, lists): as it
// is, unless it holds a control character (a line feed, a tab, an escape, DEL, a C1 control),
// which would split the line or act on the terminal. Such a name is quoted the way
// `ls --quoting-style=shell-escape` quotes it, so that a shell reads it back as the same name:
// "new\nline.html" gives 'new'$'\n''line.html'. Within it, bytes that are no UTF-8 are escaped
// too; a name without control characters keeps every byte. Reports have escapes of their own.
[[nodiscard]] std::string quotedName(std::string_view name);

} // namespace veilpost::cli
