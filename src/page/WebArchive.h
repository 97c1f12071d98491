#pragma once

#include "codec/Charset.h"
#include "codec/QuotedPrintable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// One HTML part of a web archive: where its body stands in the archive and the HTML a browser
// reads from it.
struct WebArchivePart {
    std::size_t bodyBegin = 0, bodyEnd = 0; // the body as written in the archive
    // A quoted-printable body holds its part's charset in ASCII; any other body is the text of
    // the archive as it was loaded (its charset is the archive's, and `charset` is UTF-8).
    bool quotedPrintable = false;
    CharsetId charset = CharsetId::Utf8;
    std::string text; // the HTML, UTF-8: transfer encoding and charset undone
    // The body's bytes, and where each came from (for a body that is not quoted-printable,
    // the body itself).
    QuotedPrintableText bytes;

    // The offset in the archive of what wrote byte `offset` of `text`.
    [[nodiscard]] std::size_t archiveOffset(std::size_t offset) const;
};

// The HTML parts of a web archive (.mht, .mhtml: a MIME multipart message that holds a page
// with its pictures), in archive order; empty when the text is no such archive. A part in
// base64, or whose bytes are no text in its charset, is left out. Its escapes ("=3D") and soft
// line breaks are never part of the HTML, so no address or link takes them in.
[[nodiscard]] std::vector<WebArchivePart> readWebArchive(std::string_view archive);

// True when the text is a web archive: it begins with mail headers of a multipart message with
// a boundary, whether or not any of its parts can be read as HTML.
[[nodiscard]] bool isWebArchive(std::string_view text);

// The archive with the HTML of `part` replaced by `newText`, written in the part's charset
// and transfer encoding; the lines of the body that hold no change keep their bytes, and
// everything outside the body stays as it is.
[[nodiscard]] std::string withWebArchivePart(std::string_view archive, const WebArchivePart& part,
                                             std::string_view newText);

} // namespace veilpost
