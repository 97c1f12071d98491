#include "page/PageEncoding.h"

#include "codec/Utf8.h"
#include "page/CharsetSniffing.h"

#include <algorithm>

namespace veilpost {

namespace {

std::string_view byteOrderMarkBytes(CharsetId charset) {
    switch (charset) {
    case CharsetId::Utf8:
        return "\xEF\xBB\xBF";
    case CharsetId::Utf16Be:
        return "\xFE\xFF";
    case CharsetId::Utf16Le:
        return "\xFF\xFE";
    default:
        return {};
    }
}

// The encodings read and written by the project's own code, which gives back every byte it
// read by construction.
bool isOwnCodec(CharsetId charset) {
    return charset == CharsetId::Utf8 || charset == CharsetId::Windows1252;
}

CharsetReach reachOf(CharsetId charset) {
    if (charset == CharsetId::Utf8) return CharsetReach::Unicode;
    if (charset == CharsetId::Windows1252) return CharsetReach::Windows1252;
    return CharsetReach::of(Charset::of(charset));
}

// Whether the bytes, which are not UTF-8, stay so whatever numeric references in them are
// turned into characters: they hold a stretch that is not UTF-8 with no "&" within three
// bytes of it (a character from a reference can only join bytes that close to it), or a byte
// that no UTF-8 holds at all.
bool staysOtherThanUtf8(std::string_view bytes) {
    for (std::size_t i = findIllFormedUtf8(bytes); i != std::string_view::npos;
         i = findIllFormedUtf8(bytes, i + 1)) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == 0xC0 || b == 0xC1 || b >= 0xF5) return true;
        const std::size_t from = i >= 3 ? i - 3 : 0;
        if (bytes.substr(from, i + 4 - from).find('&') == std::string_view::npos) return true;
    }
    return false;
}

EncodingProblem cannotBeRead(CharsetId charset) {
    return {.kind = charset == CharsetId::Replacement ? EncodingProblem::Kind::DeclaredUnreadable
                                                      : EncodingProblem::Kind::Unreadable,
            .charset = charset};
}

} // namespace

PageEncoding sniffPageEncoding(std::string_view bytes) {
    if (const auto mark = findByteOrderMark(bytes))
        return {.charset = mark->charset,
                .byteOrderMark = true,
                .source = PageEncoding::Source::ByteOrderMark,
                .reach = reachOf(mark->charset)};
    if (const auto declared = declaredCharset(bytes))
        return {.charset = *declared,
                .source = PageEncoding::Source::Declaration,
                .reach = reachOf(*declared)};
    if (isAscii(bytes)) return {.reach = CharsetReach::Ascii};
    if (isValidUtf8(bytes)) return {.reach = CharsetReach::Unicode};
    return {.charset = CharsetId::Windows1252,
            .reach = staysOtherThanUtf8(bytes) ? CharsetReach::Windows1252
                                               : CharsetReach::Windows1252NeverUtf8};
}

namespace {

// Decodes `bytes`, sniffed as `encoding`; `owned`, when given, holds those very bytes and may
// be taken over as the text.
DecodedPage decodeSniffed(std::string_view bytes, const PageEncoding& encoding,
                          std::string* owned) {
    DecodedPage page;
    page.encoding = encoding;
    const CharsetId charset = encoding.charset;
    const std::string_view body =
        bytes.substr(encoding.byteOrderMark ? byteOrderMarkBytes(charset).size() : 0);
    if (charset == CharsetId::Utf8) {
        // Bytes that are no UTF-8 in a page that says it is UTF-8 stay as they are: browsers
        // show U+FFFD for each, before a run and after it, and the passes leave alone whatever
        // holds one.
        if (owned && !encoding.byteOrderMark)
            page.text = std::move(*owned);
        else
            page.text = std::string(body);
        return page;
    }
    const Charset& converter = Charset::of(charset);
    auto text = converter.decode(body);
    if (!text) {
        page.failure = cannotBeRead(charset);
        return page;
    }
    if (!isOwnCodec(charset) && converter.encode(*text) != body) {
        page.failure = {.kind = EncodingProblem::Kind::NotWrittenBackSame, .charset = charset};
        return page;
    }
    page.text = std::move(*text);
    return page;
}

} // namespace

DecodedPage decodePage(std::string_view bytes) {
    return decodeSniffed(bytes, sniffPageEncoding(bytes), nullptr);
}

DecodedPage decodeOwnedPage(std::string&& bytes) {
    return decodeSniffed(bytes, sniffPageEncoding(bytes), &bytes);
}

bool pageIsItsText(const PageEncoding& encoding) {
    return encoding.charset == CharsetId::Utf8 && !encoding.byteOrderMark;
}

std::string encodePage(std::string_view text, const PageEncoding& encoding) {
    const std::string_view mark =
        encoding.byteOrderMark ? byteOrderMarkBytes(encoding.charset) : std::string_view();
    if (encoding.charset == CharsetId::Utf8) {
        std::string bytes;
        bytes.reserve(mark.size() + text.size());
        bytes.append(mark).append(text);
        return bytes;
    }
    std::string body = Charset::of(encoding.charset).encode(text);
    if (mark.empty()) return body;
    return std::string(mark) + body;
}

std::string describeEncodingProblem(const EncodingProblem& problem, const StringTable& strings) {
    const std::string charset(charsetName(problem.charset));
    switch (problem.kind) {
    case EncodingProblem::Kind::None:
        return {};
    case EncodingProblem::Kind::Unreadable:
        return strings.format(str::CannotBeReadAs, {charset});
    case EncodingProblem::Kind::DeclaredUnreadable:
        return strings.text(str::DeclaredEncodingUnreadable);
    case EncodingProblem::Kind::NotWrittenBackSame:
        return strings.format(str::DoesNotWriteBackTheSame, {charset});
    case EncodingProblem::Kind::WouldBeReadAsAnother:
        return strings.format(str::WouldBeReadAs, {charsetName(problem.other), charset});
    case EncodingProblem::Kind::CannotBeWritten:
        return strings.format(str::CannotBeWrittenAs, {charset});
    }
    return {};
}

EncodingProblem encodedPageProblem(std::string_view bytes, std::string_view text,
                                   const PageEncoding& encoding) {
    const PageEncoding next = sniffPageEncoding(bytes);
    if (next.charset != encoding.charset || next.byteOrderMark != encoding.byteOrderMark) {
        // Bytes that read as the same text either way (ASCII, as a rule) may go.
        const DecodedPage reread = decodePage(bytes);
        if (!reread.failure.empty() || reread.text != text)
            return {.kind = EncodingProblem::Kind::WouldBeReadAsAnother,
                    .charset = encoding.charset,
                    .other = next.charset};
        return {};
    }
    if (isOwnCodec(encoding.charset)) return {};
    const std::string_view body =
        bytes.substr(encoding.byteOrderMark ? byteOrderMarkBytes(encoding.charset).size() : 0);
    if (Charset::of(encoding.charset).decode(body) != std::optional<std::string>(text))
        return {.kind = EncodingProblem::Kind::CannotBeWritten, .charset = encoding.charset};
    return {};
}

} // namespace veilpost
