/*
 * Turns one piece of a reference list into a character code from 0 to 255, or -1.
 * descrambledPieceCode() strips the "&#" marks, and the first character left decides whether the
 * hexadecimal or the decimal parser reads the rest. Both parsers report a bad piece as -1, and the
 * limit of 255 is applied once, after them.
 */
#include "codec/ReferenceNumber.h"

#include "codec/Ascii.h"

#include <string>

namespace veilpost {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr long kTooLarge = 1L << 30;

// A hexadecimal piece after its "x": all lower-case "x" are ignored, blanks around it too.
long parseHexPiece(std::string_view piece) {
    long value = 0;
    bool anyDigit = false;
    std::size_t b = 0, e = piece.size();
    while (b < e && isBlank(piece[b]))
        ++b;
    while (e > b && isBlank(piece[e - 1]))
        --e;
    for (std::size_t i = b; i < e; ++i) {
        // An "x" may stand between digits as well: "6x1" reads as 0x61, which is 97. A piece of
        // nothing but "x" has no digit and gives -1.
        if (piece[i] == 'x') continue;
        const int digit = hexDigitValue(piece[i]);
        if (digit < 0) return -1;
        anyDigit = true;
        if (value < kTooLarge) value = value * 16 + digit;
    }
    return anyDigit ? value : -1;
}

// A decimal piece: blanks around it, an optional sign, digits, an optional fraction that is
// rounded half to even. Returns -1 for anything that is no number.
long parseDecimalPiece(std::string_view piece) {
    std::size_t i = 0, e = piece.size();
    while (i < e && isBlank(piece[i]))
        ++i;
    while (e > i && isBlank(piece[e - 1]))
        --e;
    bool negative = false;
    if (i < e && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    long value = 0;
    bool anyDigit = false;
    for (; i < e && isAsciiDigit(piece[i]); ++i) {
        anyDigit = true;
        if (value < kTooLarge) value = value * 10 + (piece[i] - '0');
    }
    if (i < e && piece[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < e && isAsciiDigit(piece[i]))
            ++i;
        // Digits on either side of the point are enough: ".5" and "5." are numbers, "." is not.
        if (i > fractionStart) anyDigit = true;
        const std::string_view fraction = piece.substr(fractionStart, i - fractionStart);
        if (!fraction.empty()) {
            const bool aboveHalf =
                fraction[0] > '5' || (fraction[0] == '5' &&
                                      fraction.find_first_not_of('0', 1) != std::string_view::npos);
            const bool exactlyHalf =
                fraction[0] == '5' && fraction.find_first_not_of('0', 1) == std::string_view::npos;
            // On an exact half only an odd value goes up: "2.5" gives 2, "3.5" gives 4, while
            // "2.51" gives 3.
            if (aboveHalf || (exactlyHalf && (value % 2 == 1))) ++value;
        }
    }
    if (i != e || !anyDigit) return -1;
    // The sign is judged after rounding, so "-0.5" gives 0 but "-0.6" gives -1.
    if (negative) return value == 0 ? 0 : -1;
    return value;
}

} // namespace

long descrambledPieceCode(std::string_view raw) {
    std::string piece;
    piece.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&' && i + 1 < raw.size() && raw[i + 1] == '#') {
            // Steps over the "#" as well. The result is not scanned again, so "&&##" leaves "&#",
            // which is no number.
            ++i;
            continue;
        }
        piece.push_back(raw[i]);
    }
    if (piece.empty()) return -1;
    // Blanks are not trimmed yet, so " x41" goes to the decimal parser and gives -1, as does
    // "X41".
    const long code = piece[0] == 'x' ? parseHexPiece(std::string_view(piece).substr(1))
                                      : parseDecimalPiece(piece);
    return code <= 255 ? code : -1;
}

} // namespace veilpost
