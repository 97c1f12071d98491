/*
 * Finds the HTML pages inside a MIME multipart text and puts a changed page back while copying the
 * bytes around it as they are. Reading accepts the text only when its top headers name a multipart
 * type with a boundary; it then cuts the body at the delimiter lines and turns each text/html part
 * it can decode into text plus a map from decoded bytes to body offsets. That map links the steps:
 * archiveOffset leads a text position back into the archive with it, and withWebArchivePart hands
 * it to the quoted-printable encoder. A part holds offsets into the archive it was read from, so
 * it fits that archive only.
 */
#include "page/WebArchive.h"

#include "codec/CaseFold.h"
#include "page/CharsetSniffing.h"

#include <optional>

namespace veilpost {

namespace {

// A view into the searched text, which must outlive it; bodyBegin counts from the start of that
// text, not from the headers.
struct HeaderBlock {
    std::string_view headers; // the header lines
    std::size_t bodyBegin = 0;
};

// The headers that begin at `from`, up to the first empty line; nothing when there is none.
std::optional<HeaderBlock> headerBlockAt(std::string_view text, std::size_t from) {
    // An empty line shows as a line end straight after another. In "A: b\r\n\r\nBody" the first LF
    // is at 5 and "\r\n" follows at 6, so the headers are the first 6 bytes, their line end
    // included, and the body begins at 8.
    for (std::size_t lf = text.find('\n', from); lf != std::string_view::npos;
         lf = text.find('\n', lf + 1)) {
        std::size_t next = lf + 1;
        if (text.compare(next, 2, "\r\n") == 0)
            next += 2;
        else if (text.compare(next, 1, "\n") == 0)
            next += 1;
        else
            continue;
        return HeaderBlock{text.substr(from, lf + 1 - from), next};
    }
    return std::nullopt;
}

// The value of header `name` (its folded lines joined), or nothing.
std::optional<std::string> headerValue(std::string_view headers, std::string_view name) {
    std::size_t line = 0;
    while (line < headers.size()) {
        std::size_t end = headers.find('\n', line);
        if (end == std::string_view::npos) end = headers.size();
        // The length test must come first: it keeps the colon's index within the line, and so
        // within the view when a short line is the last.
        if (end - line > name.size() && headers[line + name.size()] == ':' &&
            equalsIgnoreCase(headers.substr(line, name.size()), name)) {
            const auto withoutCr = [](std::string_view part) {
                if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
                return part;
            };
            std::string value(
                withoutCr(headers.substr(line + name.size() + 1, end - line - name.size() - 1)));
            // Folded lines go on with a blank.
            while (end + 1 < headers.size() &&
                   (headers[end + 1] == ' ' || headers[end + 1] == '\t')) {
                // The blank that begins a folded line stays in the value, so "multipart/related;"
                // and a tab-indented "boundary=x" join with the tab between them, which
                // parameter() skips.
                const std::size_t next = headers.find('\n', end + 1);
                const std::size_t stop = next == std::string_view::npos ? headers.size() : next;
                value.append(withoutCr(headers.substr(end + 1, stop - end - 1)));
                end = stop;
            }
            while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                value.pop_back();
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.erase(0, 1);
            return value;
        }
        line = end + 1;
    }
    return std::nullopt;
}

// Parameter `name` of a header value ("boundary" of "multipart/related; boundary=x").
std::optional<std::string> parameter(std::string_view value, std::string_view name) {
    for (std::size_t semi = value.find(';'); semi != std::string_view::npos;
         semi = value.find(';', semi + 1)) {
        std::size_t at = semi + 1;
        while (at < value.size() && (value[at] == ' ' || value[at] == '\t'))
            ++at;
        // `at` is at most value.size(), so the subtraction cannot wrap, and it ensures that the
        // place of the "=" exists. In "text/html; charset=utf-8" the name starts at 11, the "=" is
        // at 18 and the value starts at 19.
        if (value.size() - at <= name.size() || value[at + name.size()] != '=' ||
            !equalsIgnoreCase(value.substr(at, name.size()), name))
            continue;
        at += name.size() + 1;
        if (at < value.size() && value[at] == '"') {
            const std::size_t close = value.find('"', at + 1);
            // A quote that is not closed makes the parameter count as absent.
            if (close == std::string_view::npos) return std::nullopt;
            return std::string(value.substr(at + 1, close - at - 1));
        }
        std::size_t end = at;
        while (end < value.size() && value[end] != ';' && value[end] != ' ' && value[end] != '\t')
            ++end;
        return std::string(value.substr(at, end - at));
    }
    return std::nullopt;
}

// True when every line of `headers` is a header ("Name: value") or goes on the one before.
bool allHeaderLines(std::string_view headers) {
    for (std::size_t line = 0; line < headers.size();) {
        std::size_t end = headers.find('\n', line);
        if (end == std::string_view::npos) end = headers.size();
        const std::string_view text = headers.substr(line, end - line);
        if (!text.empty() && text.front() != ' ' && text.front() != '\t') {
            const std::size_t colon = text.find(':');
            // Blanks, angle brackets and quotes are refused in the name only, which turns away
            // ordinary HTML whose markup happens to hold a colon; the value may contain anything.
            if (colon == 0 || colon == std::string_view::npos ||
                text.substr(0, colon).find_first_of(" <>\"") != std::string_view::npos)
                return false;
        }
        line = end + 1;
    }
    return true;
}

// The body's bytes, when they need no decoding: each stands for itself.
QuotedPrintableText asItself(std::string_view body) {
    QuotedPrintableText text{std::string(body), {}};
    // One entry more than there are bytes, so that the position after the last byte maps too:
    // "abc" gets 0, 1, 2, 3.
    text.sourceOffsets.reserve(body.size() + 1);
    for (std::size_t i = 0; i <= body.size(); ++i)
        text.sourceOffsets.push_back(i);
    return text;
}

} // namespace

// `offset` counts bytes of the UTF-8 text, while the map is indexed by bytes in the part's
// charset. In windows-1252 an "é" takes two bytes of text but one of the page, so offset 2 after
// it becomes byte 1. The text before the offset is encoded anew on each call, so the cost grows
// with the offset.
std::size_t WebArchivePart::archiveOffset(std::size_t offset) const {
    // The text's offset in the charset's bytes: the bytes of the text before it.
    const std::size_t byte =
        charset == CharsetId::Utf8
            ? offset
            : Charset::of(charset).encode(std::string_view(text).substr(0, offset)).size();
    // An offset beyond the text is held to the map's last entry.
    return bodyBegin + bytes.sourceOffsets[std::min(byte, bytes.sourceOffsets.size() - 1)];
}

namespace {

// The headers of the archive and its boundary, when the text is one.
struct ArchiveTop {
    HeaderBlock headers;
    std::string boundary;
};

std::optional<ArchiveTop> archiveTopOf(std::string_view text) {
    const auto top = headerBlockAt(text, 0);
    if (!top || !allHeaderLines(top->headers)) return std::nullopt;
    const auto type = headerValue(top->headers, "Content-Type");
    if (!type || !startsWithIgnoreCase(*type, "multipart/")) return std::nullopt;
    auto boundary = parameter(*type, "boundary");
    // With an empty boundary the delimiter would be a bare "--", and any line starting so would
    // split the archive.
    if (!boundary || boundary->empty()) return std::nullopt;
    return ArchiveTop{*top, std::move(*boundary)};
}

} // namespace

// Looks at the top headers only, so readWebArchive may still find no page in a text that passes.
bool isWebArchive(std::string_view text) {
    return archiveTopOf(text).has_value();
}

std::vector<WebArchivePart> readWebArchive(std::string_view archive) {
    std::vector<WebArchivePart> parts;
    const auto archiveTop = archiveTopOf(archive);
    if (!archiveTop) return parts;
    const HeaderBlock* top = &archiveTop->headers;
    const std::string delimiter = "--" + archiveTop->boundary;
    // The delimiter lines, each at the start of a line.
    std::vector<std::size_t> delimiters;
    for (std::size_t at = archive.find(delimiter, top->bodyBegin); at != std::string_view::npos;
         at = archive.find(delimiter, at + 1))
        if (at == top->bodyBegin || archive[at - 1] == '\n') delimiters.push_back(at);
    // A part needs a delimiter after it to end its body, so the last one found opens none.
    for (std::size_t d = 0; d + 1 < delimiters.size(); ++d) {
        const std::size_t lineEnd = archive.find('\n', delimiters[d]);
        if (archive.compare(delimiters[d] + delimiter.size(), 2, "--") == 0 ||
            lineEnd == std::string_view::npos)
            break;
        const auto headers = headerBlockAt(archive, lineEnd + 1);
        // The search for the empty line runs on to the end of the archive; a block that ends
        // beyond the next delimiter belongs to a later part.
        if (!headers || headers->bodyBegin > delimiters[d + 1]) continue;
        // The line end before the next delimiter belongs to it.
        std::size_t bodyEnd = delimiters[d + 1];
        // LF goes before CR, and neither step may pass the body's begin: "x\r\n" before a
        // delimiter leaves "x", and an empty body stays empty.
        if (bodyEnd > headers->bodyBegin && archive[bodyEnd - 1] == '\n') --bodyEnd;
        if (bodyEnd > headers->bodyBegin && archive[bodyEnd - 1] == '\r') --bodyEnd;
        const auto partType = headerValue(headers->headers, "Content-Type");
        if (!partType || !startsWithIgnoreCase(*partType, "text/html")) continue;
        const std::string encoding =
            headerValue(headers->headers, "Content-Transfer-Encoding").value_or("");
        WebArchivePart part;
        part.bodyBegin = headers->bodyBegin;
        part.bodyEnd = bodyEnd;
        const std::string_view body = archive.substr(part.bodyBegin, bodyEnd - part.bodyBegin);
        if (!equalsIgnoreCase(encoding, "quoted-printable")) {
            // Any other body but base64 is the page's text as loaded.
            if (equalsIgnoreCase(encoding, "base64")) continue;
            part.bytes = asItself(body);
            part.text = std::string(body);
            parts.push_back(std::move(part));
            continue;
        }
        // A quoted-printable body is ASCII; its bytes are in the part's charset.
        bool ascii = true;
        for (const char c : body)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (!ascii) continue;
        part.quotedPrintable = true;
        part.bytes = decodeQuotedPrintable(body);
        // Without a charset parameter browsers read the HTML's own declaration, else
        // windows-1252.
        const auto label = parameter(*partType, "charset");
        const auto charset =
            label ? charsetForLabel(*label)
                  : declaredCharset(part.bytes.bytes).value_or(CharsetId::Windows1252);
        // Only a charset parameter can leave this empty; an unknown label drops the part instead
        // of falling back to the HTML's declaration.
        if (!charset || *charset == CharsetId::Replacement) continue;
        part.charset = *charset;
        auto text = Charset::of(part.charset).decode(part.bytes.bytes);
        if (!text) continue;
        part.text = std::move(*text);
        parts.push_back(std::move(part));
    }
    return parts;
}

// `part` must come from reading this same `archive`. When the new body differs in length, the
// offsets of later parts no longer fit the result: 100 bytes replaced by 250 move them by 150. To
// change several parts, go from the last to the first or read the result again.
std::string withWebArchivePart(std::string_view archive, const WebArchivePart& part,
                               std::string_view newText) {
    const std::string bytes = Charset::of(part.charset).encode(newText);
    const std::string_view body = archive.substr(part.bodyBegin, part.bodyEnd - part.bodyBegin);
    std::string out(archive.substr(0, part.bodyBegin));
    out += part.quotedPrintable ? reencodeQuotedPrintable(body, part.bytes, bytes) : bytes;
    out += archive.substr(part.bodyEnd);
    return out;
}

} // namespace veilpost
