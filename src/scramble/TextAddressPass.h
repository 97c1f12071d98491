#pragma once

#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"
#include "run/ReplacementRecord.h"
#include "search/TextEdits.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

class FlowTextRanges;
class KeySet;

// True for the characters that make up an e-mail address: letters, digits, "&", ",", "-",
// ".", "/", "@", "_", the small accented letters of Windows-1252 and "ß"; every character
// beyond Windows-1252 counts too. Blanks, quotes, brackets and capital accented letters do not.
[[nodiscard]] bool IsAddressChar(char32_t character);

// Where an address stands in a page text: bytes [begin, end).
struct AddressSpan {
    std::size_t begin = 0, end = 0;
};

// The e-mail addresses standing as plain text in the page, in page order, duplicates kept. An
// address is the run of address characters on both sides of an "@"; one that follows "value="
// and one more character is skipped (form fields). Every "@" is examined, so "a@b@c" is found
// twice. A character reference is never part of an address: "&lt;a@b.c&gt;" and "&ltb@c.d"
// give "a@b.c" and "b@c.d"; nor is an address one that holds a byte that is no UTF-8. One look
// at every "@" and at every address character.
[[nodiscard]] std::vector<AddressSpan> findAddressSpans(std::string_view pageText);

// True when the address at byte `begin` stands in a form field's value: the six characters
// before the one in front of it read "value=" (any letter case, references read as the page
// reads them). Form fields keep their addresses.
[[nodiscard]] bool standsInFormValue(std::string_view text, std::size_t begin);

// The same addresses as one text, each followed by ";": "a@b.c;d@e.f;".
[[nodiscard]] std::string FindAddressesInText(std::string_view pageText);

// The addresses of such a list, without the empty piece after the last ";".
[[nodiscard]] std::vector<std::string> splitAddressList(std::string_view list);

// Where the address pass replaces an address.
enum class AddressLeads {
    LeadCharacters, // after a lead character only (see isAddressLeadCharacter)
    AnyCharacter,   // whatever stands before it, at the start of the page too
};

// Scrambles the plain-text addresses of one page, one address at a time, so that a run can
// show progress and poll for cancel between them. An address is replaced wherever it follows
// a blank (space, tab, line break, no-break space), "<", "=", ":" or ">", written as itself or
// as a character reference ("&lt;", "&#32;", "&nbsp;"), any letter case, outside scripts and
// style sheets, and never where it would cut a character reference apart; the "--" of a
// comment's "<!--" or "-->" next to an address stays as it is. The page is read once for all
// its addresses and written once, by finish(). With AddressLeads::AnyCharacter an address is
// replaced whatever stands before it ("(", ";", a quote, a reference such as "&quot;"), at the
// start of the page too, with the same exceptions and except in a form field's value. With
// breakInText, an address that stands in the text of an ordinary element (FlowTextRanges) gets
// kTextBreak before each of its "@", between the references.
class TextAddressPass {
public:
    // Finds the addresses of `pageText`, which must stay as it is until finish().
    TextAddressPass(std::string& pageText, ScrambleMethod method, ScrambleRandom& random,
                    AddressLeads leads = AddressLeads::LeadCharacters, bool breakInText = false);
    ~TextAddressPass();
    TextAddressPass(const TextAddressPass&) = delete;
    TextAddressPass& operator=(const TextAddressPass&) = delete;

    // The addresses found when the pass began.
    [[nodiscard]] std::size_t count() const { return m_spans.size(); }
    [[nodiscard]] std::string_view address(std::size_t index) const;

    // Replaces address `index`; the addresses are taken in turn, 0, 1, 2, ..., and none may be
    // left out. True when the address was replaced now or earlier in this pass: it then has a
    // record, to be taken with record() or skipRecord() before the next address; false when
    // no occurrence could be replaced (no record and no count, so the list never claims a
    // replacement that did not happen).
    bool replace(std::size_t index);
    // The record of the address replace() just took: the address and a scramble of its own,
    // with the break where one of its places got one.
    [[nodiscard]] ReplacementRecord record(std::size_t index, std::string_view fileName,
                                           std::string_view path);
    // For a program that keeps no records: takes the Mixed draws that record() would take.
    void skipRecord(std::size_t index);

    // replace() and record() in one.
    std::optional<ReplacementRecord> replaceAddress(std::size_t index, std::string_view fileName,
                                                    std::string_view path) {
        if (!replace(index)) return std::nullopt;
        return record(index, fileName, path);
    }

    // Writes the replacements made so far into the page text; the pass ends with it.
    void finish();

private:
    // Finds where the addresses stand, once, when the first one is taken.
    void plan();
    // True when the place [begin, end) of an address gets the break.
    [[nodiscard]] bool breaksAt(std::size_t begin, std::size_t end);

    std::string& m_page;
    ScrambleMethod m_method;
    ScrambleRandom& m_random;
    AddressLeads m_leads;
    bool m_breakInText;
    std::vector<AddressSpan> m_spans; // in m_page as it was found
    std::size_t m_next = 0;
    // The coin tosses of the last address skipped: every "@" of one run of address characters
    // has the same address, which is counted once, not once per "@".
    std::optional<std::pair<AddressSpan, std::size_t>> m_lastSkipped;

    struct Occurrence {
        std::size_t pos, length;
    };
    std::unique_ptr<KeySet> m_keys;                     // the distinct addresses
    std::vector<std::size_t> m_keyOf;                   // per address
    std::vector<std::size_t> m_firstOfKey;              // per key: its first address
    std::vector<std::vector<Occurrence>> m_occurrences; // per key, in text order
    std::vector<bool> m_keyReplaced;                    // per key
    std::vector<bool> m_keyBroken;                      // per key: a place got the break
    std::unique_ptr<FlowTextRanges> m_flowText;         // with breakInText, once needed
    std::vector<TextEdit> m_done;
};

} // namespace veilpost
