#pragma once

#include <string>
#include <string_view>

namespace veilpost {

// A mailto: target whose addresses a parser cannot read without percent-decoding them. The mail
// program decodes percent escapes (a "%61" in a URI is the same as "a"), a harvester that reads
// the page through an HTML parser and then looks for addresses does not.
//
// The target is read as it stands in an attribute value: character references count as the
// characters they stand for ("&amp;" separates two fields as "&" does). Its addresses are the
// part before "?" and the values of its "to", "cc" and "bcc" fields (any letter case); the
// "subject", "body" and every other field, the "#" part and blanks before "mailto:" are not.

// The target with every ASCII letter and digit of its addresses written as a percent escape in
// upper-case hexadecimal, also where a numeric reference with ";" wrote it ("&#97;"; one without
// stays as written): "mailto:ann@x.org?cc=b@y.de"
// gives "mailto:%61%6E%6E@%78.%6F%72%67?cc=%62@%79.%64%65". An address is a word of letters,
// digits, ".", "_", "+", "-" with an "@": of "Ann%20Lee%20<ann@x.org>" only "ann@x.org" is
// encoded. One that already holds a percent escape ("a%2Bb@host", or "list%40host", where a
// parser reads no address either) stays as written. A target that does not begin with
// "mailto:" (any letter case) comes back as it is.
[[nodiscard]] std::string percentEncodeMailtoAddresses(std::string_view target);

// Undoes percentEncodeMailtoAddresses: an address of the target whose escapes, at least one,
// are all such escapes of letters and digits, and that holds no ASCII letter or digit besides,
// gets them back as characters; every other address stays as written ("mailto:%61nn@x.org"
// has a letter, "mailto:%6e@x.org" a lower-case escape, "mailto:%61%40%62" an escaped "@": the
// page's own). A target that does not begin with "mailto:" comes back as it is.
[[nodiscard]] std::string percentDecodeMailtoAddresses(std::string_view target);

} // namespace veilpost
