#pragma once

#include <string>
#include <string_view>

namespace veilpost {

// `text` as a JSON string literal. Well-formed UTF-8 stays as it is; every byte that is not part
// of well-formed UTF-8 (a file name in another encoding) becomes the escape of a lone low
// surrogate, "\udc80" to "\udcff" for the bytes 0x80 to 0xFF, as Python's "surrogateescape"
// does, so the exact bytes can be recovered (os.fsencode in Python).
[[nodiscard]] std::string jsonString(std::string_view text);

} // namespace veilpost
