#pragma once

#include "codec/Charset.h"
#include "strings/StringTable.h"

#include <string>
#include <string_view>

namespace veilpost {

// How a page file's bytes are read, as browsers read them, so that they can be written back
// the same way.
struct PageEncoding {
    // What decided the encoding.
    enum class Source {
        ByteOrderMark, // the bytes start with one
        Declaration,   // a <meta> or an XML declaration in the first 1,024 bytes
        Content,       // nothing declared: UTF-8 when the bytes are well-formed UTF-8 (or ASCII),
                       // windows-1252 otherwise
    };
    CharsetId charset = CharsetId::Utf8;
    bool byteOrderMark = false;
    Source source = Source::Content;
    // Which characters may be written into the page as plain characters: those its encoding
    // holds, and no more than keeps the page read in the same encoding. A page of ASCII bytes
    // that declares nothing gets ASCII only (any other character would decide its encoding);
    // a windows-1252 page that declares nothing gets only characters that keep it from
    // becoming well-formed UTF-8, unless bytes far enough from every "&" already do.
    CharsetReach reach = CharsetReach::Unicode;
};

// The encoding browsers read `bytes` in: a byte-order mark, else the page's declaration,
// else UTF-8 when the bytes are well-formed UTF-8, else windows-1252.
[[nodiscard]] PageEncoding sniffPageEncoding(std::string_view bytes);

// Why a page's bytes cannot be read, or its changed text written back, in its encoding.
struct EncodingProblem {
    enum class Kind {
        None,
        Unreadable,           // "cannot be read as Shift_JIS without loss"
        DeclaredUnreadable,   // it declares an encoding browsers do not read at all
        NotWrittenBackSame,   // its text does not write back as the same bytes
        WouldBeReadAsAnother, // the changed bytes would be read in `other`
        CannotBeWritten,      // the changed text does not fit its encoding
    };
    Kind kind = Kind::None;
    CharsetId charset = CharsetId::Utf8; // the page's encoding
    CharsetId other = CharsetId::Utf8;   // WouldBeReadAsAnother: the encoding it would be read in

    [[nodiscard]] bool empty() const { return kind == Kind::None; }
};

// The problem in the table's language ("cannot be read as Shift_JIS without loss"); "" for none.
[[nodiscard]] std::string describeEncodingProblem(const EncodingProblem& problem,
                                                  const StringTable& strings);

struct DecodedPage {
    std::string text; // UTF-8, without the byte-order mark; empty when the page failed
    PageEncoding encoding;
    // Why the page cannot be worked on; empty when it can. A page fails when some bytes are no
    // character of its encoding or when its text does not write back as the same bytes; a page
    // read as UTF-8 never fails: its text keeps the bytes that are no UTF-8 as they are.
    EncodingProblem failure;
};

// Reads page bytes in the encoding browsers read them in. Unless it fails, encodePage gives
// the same bytes back.
[[nodiscard]] DecodedPage decodePage(std::string_view bytes);
// The same, taking the bytes over: a page that is well-formed UTF-8 as it stands becomes its
// own text without a copy.
[[nodiscard]] DecodedPage decodeOwnedPage(std::string&& bytes);

// True when a page in `encoding` is its text byte for byte (UTF-8 without a byte-order mark),
// so that encodePage would only copy the text.
[[nodiscard]] bool pageIsItsText(const PageEncoding& encoding);

// The bytes of a page text in its encoding, byte-order mark included. A character the
// encoding cannot hold is written as "&#N;".
[[nodiscard]] std::string encodePage(std::string_view text, const PageEncoding& encoding);

// Why `bytes` (encodePage of `text`) must not replace the page: browsers, and the next run,
// would read them in another encoding as another text, or they do not read back as `text`.
// Empty when they may.
[[nodiscard]] EncodingProblem encodedPageProblem(std::string_view bytes, std::string_view text,
                                                 const PageEncoding& encoding);

} // namespace veilpost
