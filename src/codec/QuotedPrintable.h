#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// A quoted-printable body (RFC 2045) as the bytes it stands for, with where each byte came
// from: "=3D" gives "=", a soft line break ("=" at the end of a line) gives nothing. An "="
// that starts neither stays as it is, as mail readers and browsers keep it.
struct QuotedPrintableText {
    std::string bytes;
    // For every byte of `bytes`, the offset in the body of what wrote it, and one more entry:
    // the end of the body.
    std::vector<std::size_t> sourceOffsets;
};

[[nodiscard]] QuotedPrintableText decodeQuotedPrintable(std::string_view body);

// The body with `oldBytes` (what it decodes to) replaced by `newBytes`: the lines that hold no
// change keep their bytes, the ones between the first and the last change are written afresh,
// soft-broken at 76 characters with the body's own line ends. An unchanged text gives the
// body as it is.
[[nodiscard]] std::string reencodeQuotedPrintable(std::string_view body,
                                                  const QuotedPrintableText& oldText,
                                                  std::string_view newBytes);

} // namespace veilpost
