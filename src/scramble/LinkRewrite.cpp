#include "scramble/LinkRewrite.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/TextSearch.h"
#include "scramble/RawTextRanges.h"

namespace veilpost {

namespace {

constexpr std::string_view kMailto = "mailto:";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A value that can stand unquoted in an attribute: no blanks, quotes or angle brackets.
bool isUnquotedValue(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value)
        if (isHtmlSpace(c) || c == '"' || c == '\'' || c == '<' || c == '>' || c == '`')
            return false;
    return true;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool treats(const LinkRewriteOptions& options, bool mailto, bool web) {
    switch (options.filter) {
    case TagFilter::Urls:
        return web;
    case TagFilter::Both:
        return web || mailto;
    case TagFilter::Email:
        return mailto;
    case TagFilter::None:
        break;
    }
    return false;
}

} // namespace

bool isMailtoTarget(std::string_view target) { return startsWithIgnoreCase(target, kMailto); }

bool isWebTarget(std::string_view target, bool httpsLikeHttp) {
    return startsWithIgnoreCase(target, kHttp) ||
           (httpsLikeHttp && startsWithIgnoreCase(target, kHttps));
}

std::string linkDisplayText(std::string_view target, const LinkRewriteOptions& options) {
    std::string display(target);
    if (options.filter == TagFilter::Email) {
        replaceAllExact(display, kMailto, "");
    } else if (options.filter == TagFilter::Urls) {
        replaceAllExact(display, kHttp, "");
        if (options.httpsLikeHttp) replaceAllExact(display, kHttps, "");
    }
    return display;
}

std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view)>& transform) {
    constexpr std::string_view kHref = "href=";
    // href="target": the match is href=" (six bytes), the target as written, and a quote.
    std::size_t count = replaceAllIgnoreCase(
        pageText, CaseInsensitivePattern("href=\"" + std::string(target) + "\""),
        [&](std::string_view matched) {
            std::string out = "href=\"";
            out += transform(matched.substr(6, matched.size() - 7));
            out += '"';
            return out;
        });
    // href=target without quotes, ended by a blank or the tag's ">".
    const std::string_view bare = withoutTrailingBlanks(target);
    if (isUnquotedValue(bare)) {
        count += replaceAllIgnoreCase(
            pageText, CaseInsensitivePattern(std::string(kHref) + std::string(bare)),
            [&](std::string_view matched) {
                std::string out(kHref);
                out += transform(matched.substr(kHref.size()));
                return out;
            },
            [](std::string_view text, TextMatch m) {
                const std::size_t after = m.pos + m.length;
                return after == text.size() || isHtmlSpace(text[after]) || text[after] == '>';
            });
    }
    return count;
}

bool ProcessLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics) {
    if (target.substr(0, 2) == "&#") {
        records.push_back({RecordKind::AlreadyScrambledLink, std::string(fileName),
                           std::string(path), std::string(target), {}});
        ++statistics.alreadyScrambledTags;
        return false;
    }
    if (options.filter == TagFilter::None) return false;
    const bool mailto = isMailtoTarget(target);
    const bool web = isWebTarget(target, options.httpsLikeHttp);
    if (!treats(options, mailto, web)) {
        ++statistics.otherTags;
        return false;
    }

    const auto scramble = [&](std::string_view text) {
        return ScrambleKeepingReferences(text, options.method, random);
    };
    records.push_back({RecordKind::RewrittenLink, std::string(fileName), std::string(path),
                       std::string(target), scramble(linkDisplayText(target, options))});
    rewriteHrefValues(pageText, target, scramble);
    ++statistics.replacedTags;

    if (web && options.includeText && options.filter != TagFilter::Email) {
        replaceAllIgnoreCase(pageText, CaseInsensitivePattern(std::string(target)), scramble,
                             outsideRawText());
        ++statistics.replacedTexts;
    }
    return true;
}

} // namespace veilpost
