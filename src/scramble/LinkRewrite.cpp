/*
 * Decides what kind of target a link has, which text is shown or scrambled for it, and runs the
 * rewrite for a single target. The option checks here steer the treatment, while
 * ProcessLinkTarget() leaves the page's changes to a LinkRewritePass.
 */
#include "scramble/LinkRewrite.h"

#include "codec/CaseFold.h"
#include "codec/CharacterReferences.h"
#include "codec/MailtoPercentEncoding.h"
#include "codec/Utf8.h"
#include "html/BrowserLinks.h"
#include "scramble/LinkRewritePass.h"
#include "search/TextSearch.h"

namespace veilpost {

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

} // namespace

bool isWebTarget(std::string_view target, const LinkRewriteOptions& options) {
    return startsWithIgnoreCase(target, kHttp) ||
           (options.httpsLikeHttp && startsWithIgnoreCase(target, kHttps));
}

// With the filters Both and None the target is shown whole, scheme included.
std::string linkDisplayText(std::string_view target, const LinkRewriteOptions& options) {
    std::string display(target);
    if (options.filter == TagFilter::Email) {
        replaceAllExact(display, kMailtoScheme, "");
    } else if (options.filter == TagFilter::Urls) {
        replaceAllExact(display, kHttp, "");
        if (options.httpsLikeHttp) replaceAllExact(display, kHttps, "");
    }
    return display;
}

// A target written as references is decoded first, so that the addresses can be found:
// "&#109;ailto:" is read as "mailto:". The result is then no longer in references.
std::string protectedLinkText(std::string_view target, const LinkRewriteOptions& options) {
    if (!options.protect.links) return std::string(target);
    if (trimmedLinkValue(target).substr(0, 2) == "&#")
        return percentEncodeMailtoAddresses(
            DecodeReferencesLossless(target, CharsetReach::Unicode));
    return percentEncodeMailtoAddresses(target);
}

// Expects a trimmed target, as the test looks at its first two characters. A target that
// percent-encoding would not change gives false, so one already protected is not treated again.
bool awaitsLinkProtection(std::string_view target, const LinkRewriteOptions& options) {
    if (!options.protect.links || target.substr(0, 2) != "&#") return false;
    // As for any target: one with a byte that is no UTF-8 stays as it is.
    if (holdsIllFormedUtf8(target)) return false;
    if (options.filter != TagFilter::Email && options.filter != TagFilter::Both) return false;
    const std::string text = DecodeReferencesLossless(target, CharsetReach::Unicode);
    return isMailtoTarget(text) && percentEncodeMailtoAddresses(text) != text;
}

// The page text is moved into the pass, so pageText must not be read until takeText() hands it
// back, after the text steps. The result comes from processNext() alone.
bool ProcessLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics) {
    LinkRewritePass pass(std::move(pageText), {std::string(target)}, options);
    const bool treated = pass.processNext(fileName, path, random, records, statistics);
    pass.finishTextSteps(random, statistics);
    pageText = pass.takeText();
    return treated;
}

} // namespace veilpost
