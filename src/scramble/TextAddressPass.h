#pragma once

#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"
#include "run/ReplacementRecord.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// True for the characters that make up an e-mail address: letters, digits, "&", ",", "-",
// ".", "/", "@", "_", the small accented letters of Windows-1252 and "ß"; every character
// beyond Windows-1252 counts too. Blanks, quotes, brackets and capital accented letters do not.
[[nodiscard]] bool IsAddressChar(char32_t character);

// The e-mail addresses standing as plain text in the page, each followed by ";", in page
// order, duplicates kept: "a@b.c;d@e.f;". An address is the run of address characters on both
// sides of an "@"; one that follows "value=" and one more character is skipped (form fields).
// Every "@" is examined, so "a@b@c" is found twice. A character reference is never part of an
// address: "&lt;a@b.c&gt;" and "&ltb@c.d" give "a@b.c;b@c.d;".
[[nodiscard]] std::string FindAddressesInText(std::string_view pageText);

// The addresses of such a list, without the empty piece after the last ";".
[[nodiscard]] std::vector<std::string> splitAddressList(std::string_view list);

// Scrambles the plain-text addresses of one page, one address at a time, so that a run can
// show progress and poll for cancel between them. An address is replaced wherever it follows
// a blank (space, tab, line break, no-break space), "<", "=", ":" or ">", written as itself or
// as a character reference ("&lt;", "&#32;", "&nbsp;"), any letter case, outside scripts and
// style sheets, and never where it would cut a character reference apart.
class TextAddressPass {
public:
    TextAddressPass(std::string& pageText, ScrambleMethod method, ScrambleRandom& random);

    // The addresses found when the pass began.
    [[nodiscard]] const std::vector<std::string>& addresses() const { return m_addresses; }

    // Replaces address `index`. Gives its record when the address was replaced now or earlier
    // in this pass; nothing when no occurrence could be replaced (no record and no count, so
    // the list never claims a replacement that did not happen).
    std::optional<ReplacementRecord> replaceAddress(std::size_t index, std::string_view fileName,
                                                    std::string_view path);

private:
    std::string& m_text;
    ScrambleMethod m_method;
    ScrambleRandom& m_random;
    std::vector<std::string> m_addresses;
    std::set<std::string> m_replaced; // folded texts of the addresses replaced so far
};

} // namespace veilpost
