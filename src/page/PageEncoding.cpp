#include "page/PageEncoding.h"

#include "codec/CaseFold.h"
#include "search/TextSearch.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"

#include <algorithm>
#include <array>

namespace veilpost {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kCharsetSniffLength = 4096;

bool isCharsetChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

bool isWindows1252Family(std::string_view name) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "iso-8859-1",   "iso8859-1", "iso_8859-1", "latin1",   "l1",   "cp1252",
        "windows-1252", "us-ascii",  "ascii",      "x-cp1252", "cp819"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

} // namespace

std::string declaredCharset(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kCharsetSniffLength);
    static const CaseInsensitivePattern kCharset("charset");
    PatternScanner scanner(kCharset, head);
    for (auto match = scanner.next(0); match; match = scanner.next(match->pos + 1)) {
        std::size_t i = match->pos + match->length;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t'))
            ++i;
        if (i >= head.size() || head[i] != '=') continue;
        ++i;
        while (i < head.size() &&
               (head[i] == ' ' || head[i] == '\t' || head[i] == '"' || head[i] == '\''))
            ++i;
        const std::size_t start = i;
        while (i < head.size() && isCharsetChar(head[i]))
            ++i;
        if (i == start) continue;
        std::string name(head.substr(start, i - start));
        for (char& c : name)
            c = foldAscii(c);
        return name;
    }
    return {};
}

DecodedPage decodePage(std::string_view bytes) {
    DecodedPage page;
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
        isValidUtf8(bytes.substr(kByteOrderMark.size()))) {
        page.text = std::string(bytes.substr(kByteOrderMark.size()));
        page.encoding = {PageEncoding::Charset::Utf8, true, CharsetReach::Unicode};
        return page;
    }
    if (isAscii(bytes)) {
        page.text = std::string(bytes);
        const std::string charset = declaredCharset(bytes);
        if (charset == "utf-8" || charset == "utf8")
            page.encoding = {PageEncoding::Charset::Utf8, false, CharsetReach::Unicode};
        else if (isWindows1252Family(charset))
            page.encoding = {PageEncoding::Charset::Windows1252, false, CharsetReach::Windows1252};
        else
            page.encoding = {PageEncoding::Charset::Utf8, false, CharsetReach::Ascii};
        return page;
    }
    if (isValidUtf8(bytes)) {
        page.text = std::string(bytes);
        page.encoding = {PageEncoding::Charset::Utf8, false, CharsetReach::Unicode};
        return page;
    }
    page.text = decodeWindows1252(bytes);
    page.encoding = {PageEncoding::Charset::Windows1252, false, CharsetReach::Windows1252};
    return page;
}

std::string encodePage(std::string_view text, const PageEncoding& encoding) {
    if (encoding.charset == PageEncoding::Charset::Windows1252) return encodeWindows1252(text);
    if (!encoding.byteOrderMark) return std::string(text);
    std::string bytes;
    bytes.reserve(kByteOrderMark.size() + text.size());
    bytes.append(kByteOrderMark).append(text);
    return bytes;
}

} // namespace veilpost
