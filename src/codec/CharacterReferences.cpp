/*
 * Finds the character references in a page's text, to scramble around them or to decode the
 * numeric ones. The three scramble functions share one walk, so they split a text alike and differ
 * only in whether they build a string, fill a buffer or count bytes. Decoding parses strictly,
 * filters the character, then checks it against the end of the output so far; a reference that
 * fails a check is copied as written.
 */
#include "codec/CharacterReferences.h"

#include "codec/Ascii.h"
#include "codec/Encoder.h"
#include "codec/HtmlReferences.h"
#include "codec/NumericReference.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"

#include <cstring>
#include <optional>

namespace veilpost {

namespace {

// The character a reference stands for, or nothing when it must stay a reference.
std::optional<char32_t> convertibleCharacter(std::uint32_t code, CharsetReach reach) {
    const auto cp = referenceCharacter(code, reach);
    if (!cp || isMarkupCharacter(*cp)) return std::nullopt;
    return cp;
}

} // namespace

std::optional<NumericReference> strictNumericReferenceAt(std::string_view text, std::size_t pos) {
    // The shortest form, "&#9;", has four bytes, so text[pos + 2] can be read below. Only a small
    // "x" is accepted: "&#X41;" has no decimal digit after "&#" and gives nothing.
    if (pos + 4 > text.size() || text[pos] != '&' || text[pos + 1] != '#') return std::nullopt;
    std::size_t i = pos + 2;
    const bool hex = text[i] == 'x';
    if (hex) ++i;
    const std::size_t digitsStart = i;
    std::uint32_t code = 0;
    bool tooLarge = false;
    while (i < text.size() && (hex ? hexDigitValue(text[i]) >= 0 : isAsciiDigit(text[i]))) {
        const char c = text[i];
        const auto digit = static_cast<std::uint32_t>(hexDigitValue(c));
        // The value stops growing once past 0x10FFFF, so it reaches 0x10FFFFF at most and cannot
        // overflow 32 bits. The remaining digits are still consumed, so that the length covers the
        // whole reference.
        if (code > 0x10FFFF)
            tooLarge = true;
        else
            code = code * (hex ? 16 : 10) + digit;
        ++i;
    }
    if (i == digitsStart || i >= text.size() || text[i] != ';') return std::nullopt;
    // Still a reference, with a code that referenceCharacter refuses: "&#1114112;" gives
    // 0xFFFFFFFF and length 10, and the decoder copies those 10 bytes.
    if (tooLarge || code > 0x10FFFF) code = 0xFFFFFFFF;
    return NumericReference{code, i + 1 - pos};
}

std::optional<char32_t> referenceCharacter(std::uint32_t code, CharsetReach reach) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    // HTML reads the numbers 128 to 159 as Windows-1252: "&#150;" is U+2013, an en dash.
    const char32_t cp = code <= 255 ? windows1252ToUnicode(static_cast<std::uint8_t>(code))
                                    : static_cast<char32_t>(code);
    // Tests the mapped character, not the number: 150 has become U+2013 and passes, while a value
    // still in 0x80 to 0x9F is refused. Tab, line feed and carriage return pass.
    const bool control = (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F ||
                         (cp >= 0x80 && cp <= 0x9F);
    if (control) return std::nullopt;
    if (!reach.holds(cp)) return std::nullopt;
    return cp;
}

namespace {

// True when `out` ends in a number reference without ";" ("&#6", "&#x4", or just "&#") that
// `c` joined to it would continue: "&#6" and "&#53;" read "\x06" and "5", "&#65" would not.
bool continuesOpenNumber(std::string_view out, char32_t c) {
    if (c > 0x7F) return false;
    const char next = static_cast<char>(c);
    // Limits the walk back, so that a long run of hexadecimal digits in the output is not scanned
    // again for each reference decoded after it.
    constexpr std::size_t kLongest = 32;
    std::size_t start = out.size();
    while (start > 0 && out.size() - start < kLongest && hexDigitValue(out[start - 1]) >= 0)
        --start;
    const std::string_view digits = out.substr(start);
    const auto referenceBefore = [&](std::size_t end) {
        return end >= 2 && out[end - 1] == '#' && out[end - 2] == '&';
    };
    // The walk stops at "x", which is no hexadecimal digit, so "&#x" must end just before `start`.
    // After "&#x4" a "1" would make "&#x41".
    if (start > 0 && (out[start - 1] == 'x' || out[start - 1] == 'X') && referenceBefore(start - 1))
        return hexDigitValue(next) >= 0;
    if (!referenceBefore(start)) return false;
    for (const char d : digits)
        if (!isAsciiDigit(d)) return false; // "&#12ab": the number ended before "a"
    // After a bare "&#" an "x" counts too, as it would open a hexadecimal number.
    return isAsciiDigit(next) || (digits.empty() && (next == 'x' || next == 'X'));
}

} // namespace

std::size_t characterReferenceLength(std::string_view text, std::size_t pos) {
    // At least two bytes must follow the "&", so that the byte after "#" can be read. The result
    // is 0 for an incomplete reference; names are not looked up, so "&nosuch;" gives 8.
    if (pos + 2 >= text.size() || text[pos] != '&') return 0;
    std::size_t i = pos + 1;
    if (text[i] == '#') {
        ++i;
        const bool hex = text[i] == 'x' || text[i] == 'X';
        if (hex) ++i;
        const std::size_t digitsStart = i;
        while (i < text.size() && (hex ? hexDigitValue(text[i]) >= 0 : isAsciiDigit(text[i])))
            ++i;
        if (i == digitsStart) return 0;
    } else {
        if (!isAsciiAlpha(text[i])) return 0;
        while (i < text.size() && (isAsciiAlpha(text[i]) || isAsciiDigit(text[i])))
            ++i;
    }
    return (i < text.size() && text[i] == ';') ? i + 1 - pos : 0;
}

namespace {

// How many bytes from the "&" at `pos` a scramble keeps as written: a complete reference
// ("&name;" of any name, as ever), or one without ";" that a browser reads in `context`.
std::size_t keptReferenceLength(std::string_view text, std::size_t pos, ReferenceContext context) {
    if (const std::size_t complete = characterReferenceLength(text, pos)) return complete;
    const auto reference = htmlReferenceAt(text, pos);
    if (!reference) return 0;
    if (text[pos + 1] == '#') return reference->length; // "&#65": no digit follows
    const std::size_t after = pos + reference->length;
    const bool decides =
        after < text.size() && (isAsciiAlphanumeric(text[after]) || text[after] == '=');
    // For "&copy=" the reference has 5 bytes: an attribute value gives 0 and the "&" counts as
    // plain text, page text gives 6 and keeps the "=" too. The extra byte is ASCII, so no UTF-8
    // character is cut.
    if (!decides) return reference->length;
    // "&copy=": text in an attribute value; in the page's text the character after it keeps
    // the reading only while it stands right after it.
    return context == ReferenceContext::AttributeValue ? 0 : reference->length + 1;
}

// Calls plain(stretch) for every stretch of `text` outside character references and
// reference(ref) for every reference, in text order; two references side by side have an empty
// stretch between them.
template <class Plain, class Reference>
void walkKeepingReferences(std::string_view text, ReferenceContext context, Plain&& plain,
                           Reference&& reference) {
    std::size_t plainStart = 0;
    std::size_t amp = text.find('&');
    while (amp != std::string_view::npos) {
        const std::size_t refLength = keptReferenceLength(text, amp, context);
        // An "&" that starts no reference stays in the current stretch, since plainStart does not
        // move: "a&b&#65;c" gives plain "a&b", reference "&#65;", plain "c".
        if (refLength == 0) {
            amp = text.find('&', amp + 1);
            continue;
        }
        plain(text.substr(plainStart, amp - plainStart));
        reference(text.substr(amp, refLength));
        plainStart = amp + refLength;
        amp = text.find('&', plainStart);
    }
    // Runs even when nothing is left, so an empty text still gives one empty stretch.
    plain(text.substr(plainStart));
}

} // namespace

std::string ScrambleKeepingReferences(std::string_view text, ScrambleMethod method,
                                      ScrambleRandom& random, ReferenceContext context) {
    std::string out;
    walkKeepingReferences(
        text, context, [&](std::string_view plain) { appendScrambled(out, plain, method, random); },
        [&](std::string_view reference) { out.append(reference); });
    return out;
}

// Writes without a bound: the caller provides enough room at `out` and gets back the position
// after the last byte written.
char* scrambleKeepingReferencesTo(char* out, std::string_view text, ScrambleMethod method,
                                  ScrambleRandom& random, ReferenceContext context) {
    walkKeepingReferences(
        text, context,
        [&](std::string_view plain) { out = scrambleTo(out, plain, method, random); },
        [&](std::string_view reference) {
            std::memcpy(out, reference.data(), reference.size());
            out += reference.size();
        });
    return out;
}

// To size a buffer for scrambleKeepingReferencesTo, pass the same text, method and context. The
// generator is passed by reference, so a state advanced while counting stays advanced for the next
// call.
std::size_t scrambledLengthKeepingReferences(std::string_view text, ScrambleMethod method,
                                             ScrambleRandom& random, ReferenceContext context) {
    std::size_t length = 0;
    walkKeepingReferences(
        text, context,
        [&](std::string_view plain) { length += scrambledLength(plain, method, random); },
        [&](std::string_view reference) { length += reference.size(); });
    return length;
}

std::string DecodeReferencesLossless(std::string_view text, CharsetReach reach) {
    std::string out;
    // Enough for the whole result: a reference takes at least 4 bytes, and a character in UTF-8 at
    // most 4.
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t pos = text.find("&#");
    while (pos != std::string_view::npos) {
        const auto ref = strictNumericReferenceAt(text, pos);
        if (!ref) {
            pos = text.find("&#", pos + 1);
            continue;
        }
        // The text before the reference must be in `out` first, because both checks below look at
        // how `out` ends.
        out.append(text, copied, pos - copied);
        const auto cp = convertibleCharacter(ref->code, reach);
        // In "&&#97;mp;" a decoded "a" would join the "&" before it into "&amp;", a reference the
        // page did not have. The number reference therefore stays.
        const bool afterAmpersand = !out.empty() && out.back() == '&';
        // Looking at `out` takes in what was kept before: in "&#6&#53;&#54;" the "&#53;" stays,
        // and as `out` then ends in ";", "&#54;" becomes "6".
        if (cp && !afterAmpersand && !continuesOpenNumber(out, *cp))
            appendUtf8(out, *cp);
        else
            out.append(text, pos, ref->length);
        copied = pos + ref->length;
        pos = text.find("&#", copied);
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

} // namespace veilpost
