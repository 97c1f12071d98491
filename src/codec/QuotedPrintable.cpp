#include "codec/QuotedPrintable.h"

#include "codec/Ascii.h"

#include <algorithm>

namespace veilpost {

namespace {

// The end of the soft line break whose "=" stands at `eq`, or `eq` when none does: blanks may
// stand between the "=" and the line end, and the body may end right after it.
std::size_t softBreakEnd(std::string_view body, std::size_t eq) {
    std::size_t j = eq + 1;
    while (j < body.size() && (body[j] == ' ' || body[j] == '\t'))
        ++j;
    if (j == body.size()) return j;
    if (body[j] == '\n') return j + 1;
    if (body[j] == '\r' && j + 1 < body.size() && body[j + 1] == '\n') return j + 2;
    return eq;
}

// `line` (no line end in it) written in quoted-printable, soft-broken before 76 characters.
void encodeLine(std::string& out, std::string_view line, std::string_view lineEnd) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool blank = c == ' ' || c == '\t';
        // A blank at the end of a line would be dropped by a reader.
        const bool literal = (c >= 33 && c <= 126 && c != '=') || (blank && i + 1 < line.size());
        const std::size_t width = literal ? 1 : 3;
        if (column + width > 75) {
            out += '=';
            out += lineEnd;
            column = 0;
        }
        if (literal) {
            out += static_cast<char>(c);
        } else {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        column += width;
    }
}

} // namespace

QuotedPrintableText decodeQuotedPrintable(std::string_view body) {
    QuotedPrintableText text;
    text.bytes.reserve(body.size());
    text.sourceOffsets.reserve(body.size() + 1);
    for (std::size_t i = 0; i < body.size();) {
        if (body[i] == '=') {
            if (i + 2 < body.size() && hexDigitValue(body[i + 1]) >= 0 &&
                hexDigitValue(body[i + 2]) >= 0) {
                text.bytes +=
                    static_cast<char>(hexDigitValue(body[i + 1]) * 16 + hexDigitValue(body[i + 2]));
                text.sourceOffsets.push_back(i);
                i += 3;
                continue;
            }
            if (const std::size_t end = softBreakEnd(body, i); end != i) {
                i = end;
                continue;
            }
        }
        text.bytes += body[i];
        text.sourceOffsets.push_back(i);
        ++i;
    }
    text.sourceOffsets.push_back(body.size());
    return text;
}

std::string reencodeQuotedPrintable(std::string_view body, const QuotedPrintableText& oldText,
                                    std::string_view newBytes) {
    const std::string_view old = oldText.bytes;
    if (old == newBytes) return std::string(body);
    const std::size_t shorter = std::min(old.size(), newBytes.size());
    std::size_t prefix = 0;
    while (prefix < shorter && old[prefix] == newBytes[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           old[old.size() - 1 - suffix] == newBytes[newBytes.size() - 1 - suffix])
        ++suffix;
    // The body's own lines end after a line feed that it writes as itself (not "=0A"); the
    // changed stretch is widened to whole such lines.
    const auto endsLine = [&](std::size_t k) { // the decoded byte k ends a line of the body
        return old[k] == '\n' && body[oldText.sourceOffsets[k]] == '\n';
    };
    std::size_t begin = prefix;
    while (begin > 0 && !endsLine(begin - 1))
        --begin;
    std::size_t end = old.size() - suffix;
    while (end < old.size() && !(end > 0 && endsLine(end - 1)))
        ++end;
    const std::size_t bodyBegin = begin == 0 ? 0 : oldText.sourceOffsets[begin - 1] + 1;
    const std::size_t bodyEnd =
        end == old.size() ? body.size() : oldText.sourceOffsets[end - 1] + 1;
    const std::string_view lineEnd =
        body.find("\r\n") != std::string_view::npos ? std::string_view("\r\n") : "\n";

    std::string out(body.substr(0, bodyBegin));
    std::string_view middle = newBytes.substr(begin, newBytes.size() - (old.size() - end) - begin);
    while (!middle.empty()) {
        const std::size_t lf = middle.find('\n');
        std::string_view line = middle.substr(0, lf);
        std::string_view hardEnd;
        if (lf != std::string_view::npos) {
            hardEnd = "\n";
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
                hardEnd = "\r\n";
            }
        }
        encodeLine(out, line, lineEnd);
        out += hardEnd;
        middle.remove_prefix(lf == std::string_view::npos ? middle.size() : lf + 1);
    }
    out += body.substr(bodyEnd);
    return out;
}

} // namespace veilpost
