#include "codec/DescrambleReferences.h"

#include "codec/Ascii.h"
#include "codec/HtmlReferences.h"
#include "codec/NumericReference.h"
#include "codec/Utf8.h"

#include <algorithm>

namespace veilpost {

namespace {

// Longer than the longest name of HTML's table: what follows an "&" beyond this cannot change
// whether a reference begins there.
constexpr std::size_t kLookahead = 40;

bool isAttributeValue(DescramblePlace place) {
    return place != DescramblePlace::Text;
}

// True when the character may be written as itself in `place` (where an "&" may stand is
// decided by what follows it).
bool mayStandIn(char32_t c, DescramblePlace place) {
    switch (c) {
    case '&':
        return true;
    case '"':
        return place == DescramblePlace::SingleQuoted;
    case '\'':
        return place == DescramblePlace::DoubleQuoted;
    case '<':
    case '>':
        return place == DescramblePlace::DoubleQuoted || place == DescramblePlace::SingleQuoted;
    default:
        return !isMarkupCharacter(c);
    }
}

// Characters that can continue a reference begun by an "&" before them, or change how it reads:
// in an attribute value "&amp" before "=" is text.
bool continuesReference(char32_t c) {
    return c < 0x80 &&
           (isAsciiAlphanumeric(static_cast<char>(c)) || c == '#' || c == ';' || c == '=');
}

// True when `text` ends in an "&" that letters, digits or "#" may still make a reference of.
bool endsInOpenReference(std::string_view text) {
    for (std::size_t i = text.size(), steps = 0; i > 0 && steps < kLookahead; --i, ++steps) {
        const char c = text[i - 1];
        if (c == '&') return true;
        if (!isAsciiAlphanumeric(c) && c != '#') return false;
    }
    return false;
}

// True when a browser reads a reference at the start of `text` (which begins with "&"), in page
// text or, with `inValue`, in an attribute value, where a name without ";" before a letter,
// digit or "=" is read as text.
bool beginsReference(std::string_view text, bool inValue) {
    const auto reference = htmlReferenceAt(text, 0);
    if (!reference) return false;
    if (inValue && text[1] != '#' && text[reference->length - 1] != ';' &&
        reference->length < text.size()) {
        const char next = text[reference->length];
        if (isAsciiAlphanumeric(next) || next == '=') return false;
    }
    return true;
}

} // namespace

std::string DescrambleReferences(std::string_view text, CharsetReach reach,
                                 const DescrambleSurroundings& surroundings) {
    const DescramblePlace place = surroundings.place;
    // An "&" and the text from `from` on as a browser will see it after this descramble, as far
    // as it matters to the "&": references that turn into characters as characters.
    const auto ampersandAndFollowingText = [&](std::size_t from) {
        std::string ahead = "&";
        std::size_t i = from;
        while (i < text.size() && ahead.size() < kLookahead) {
            const auto ref = text[i] == '&' ? strictNumericReferenceAt(text, i) : std::nullopt;
            const auto c = ref ? referenceCharacter(ref->code, reach) : std::nullopt;
            if (c && *c != '&') {
                appendUtf8(ahead, *c);
                i += ref->length;
            } else {
                ahead += text[i++];
            }
        }
        if (i == text.size())
            ahead.append(
                surroundings.after.substr(0, kLookahead - std::min(kLookahead, ahead.size())));
        return ahead;
    };

    std::string out;
    out.reserve(text.size());
    // True while the text written so far ends in an "&" that what follows could still make a
    // reference of.
    bool open = endsInOpenReference(surroundings.before);
    const auto appendText = [&](std::string_view plain) {
        for (const char c : plain)
            if (c == '&')
                open = true;
            else if (!isAsciiAlphanumeric(c) && c != '#')
                open = false;
        out.append(plain);
    };
    std::size_t copied = 0;
    std::size_t pos = text.find("&#");
    while (pos != std::string_view::npos) {
        const auto ref = strictNumericReferenceAt(text, pos);
        if (!ref) {
            pos = text.find("&#", pos + 1);
            continue;
        }
        appendText(text.substr(copied, pos - copied));
        const std::size_t next = pos + ref->length;
        const auto c = referenceCharacter(ref->code, reach);
        bool write = c && mayStandIn(*c, place) && !(open && continuesReference(*c));
        if (write && *c == '&')
            write = !beginsReference(ampersandAndFollowingText(next), isAttributeValue(place));
        if (write) {
            appendUtf8(out, *c);
            // An "&" written here begins no reference: what follows it was looked at.
            if (*c == '&' || !continuesReference(*c)) open = false;
        } else {
            out.append(text, pos, ref->length);
            open = false;
        }
        copied = next;
        pos = text.find("&#", copied);
    }
    appendText(text.substr(copied));
    return out;
}

} // namespace veilpost
