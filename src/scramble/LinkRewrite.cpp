#include "scramble/LinkRewrite.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "html/HrefRewrite.h"
#include "html/RawTextRanges.h"
#include "search/TextSearch.h"

namespace veilpost {

namespace {

constexpr std::string_view kMailto = "mailto:";
constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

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

bool isMailtoTarget(std::string_view target) {
    return startsWithIgnoreCase(target, kMailto);
}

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

bool ProcessLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics) {
    if (target.substr(0, 2) == "&#") {
        records.push_back({RecordKind::AlreadyScrambledLink,
                           std::string(fileName),
                           std::string(path),
                           std::string(target),
                           {}});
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
