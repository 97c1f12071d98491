#pragma once

#include "html/HtmlTokenizer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// A link target that a browser follows: the href of <a>, <area> and <link>, the action of
// <form>, with where its value stands in the page.
struct BrowserLink {
    std::string element;   // "a", "area", "link" or "form"
    std::string attribute; // "href" or "action"
    std::size_t tagBegin = 0;
    std::size_t valueBegin = 0; // the value as written, without its quotes
    std::size_t valueEnd = 0;
    char quote = 0; // '"', '\'' or 0 for an unquoted value
    // How the tag is written: blanks or line breaks around the "=", and what follows the
    // tag name ("<a\nhref" has '\n').
    bool blanksAroundEquals = false;
    char afterName = ' ';

    [[nodiscard]] std::string_view value(std::string_view page) const {
        return page.substr(valueBegin, valueEnd - valueBegin);
    }
};

// A link value without the blanks and line breaks around it, which a browser drops too.
[[nodiscard]] std::string_view trimmedLinkValue(std::string_view value);

// The links of the page's start tags, in page order, each attribute that names one (a tag
// that repeats href gives each); never inside comments, scripts, style sheets or other raw
// content. Attributes without a value, or with an empty one, are left out.
[[nodiscard]] std::vector<BrowserLink> FindBrowserLinks(const HtmlTokens& tokens,
                                                        std::string_view page);
[[nodiscard]] std::vector<BrowserLink> FindBrowserLinks(std::string_view page);

// The anchor targets (as FindAnchorTags cuts them) of the "<a " that a browser does not read
// as a tag of its own: in comments, scripts and style sheets, inside attribute values. Where
// FindBrowserLinks takes the page's tags, these are what the anchor scan adds.
[[nodiscard]] std::vector<std::string> FindAnchorTagsOutsideTags(std::string_view page);

// Gives the new value for one link, or nothing to leave it as it is. The new value must fit
// the link's quoting: no quote of its kind, and for an unquoted value no blank, quote, "<",
// "=", ">" or "`".
using LinkValueRewrite = std::function<std::optional<std::string>(const BrowserLink& link)>;

// Replaces the values of `links` (in page order) in place, each by rewrite(link); every other
// byte of the page stays. A new value that would not fit the link's quoting is not written.
// Returns the links rewritten.
std::vector<BrowserLink> rewriteLinkValues(std::string& page, const std::vector<BrowserLink>& links,
                                           const LinkValueRewrite& rewrite);

// True when `value` can stand in an attribute quoted with `quote` (0 for unquoted).
[[nodiscard]] bool fitsQuoting(std::string_view value, char quote);

} // namespace veilpost
