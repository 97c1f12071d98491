#pragma once

#include <string_view>

namespace veilpost {

// True when the path names a web page by its extension: htm, html, mht or mhtml, in any
// letter case. "page.asp", "page.html.bak" and "README" are not.
[[nodiscard]] bool IsWebPageFile(std::string_view path);

} // namespace veilpost
