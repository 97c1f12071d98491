#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// One attribute of a tag, with where it stands in the page (byte offsets), so that its value
// can be rewritten in place and every other byte of the page stays as it is.
struct HtmlAttribute {
    std::string name;           // lower-case ASCII, as a browser names it
    std::size_t nameBegin = 0;  // offset of the name's first byte
    std::size_t nameEnd = 0;    // offset just past the name
    bool hasValue = false;      // false for a bare attribute such as <a href>
    std::size_t equals = 0;     // offset of the "=" (when hasValue)
    std::size_t valueBegin = 0; // the value as written, without its quotes
    std::size_t valueEnd = 0;
    char quote = 0; // '"', '\'' or 0 for an unquoted value

    [[nodiscard]] std::string_view value(std::string_view page) const {
        return page.substr(valueBegin, valueEnd - valueBegin);
    }
};

// A complete tag, from its "<" up to and including its ">". A tag that the page leaves
// unclosed at its end is no tag (a browser drops it).
struct HtmlTag {
    std::string name; // lower-case ASCII
    bool endTag = false;
    std::size_t begin = 0;
    std::size_t end = 0;
    // Every attribute in page order, repeated names included (a browser keeps only the first).
    std::vector<HtmlAttribute> attributes;

    // The first attribute of that (lower-case) name, or null.
    [[nodiscard]] const HtmlAttribute* attribute(std::string_view lowerName) const;
};

// A stretch of the page that holds no tags: a comment (also "<!DOCTYPE ...>", "<?...>" and
// the other bogus comments, markers included), or the content of an element whose content a
// browser reads as text (script, style, title, textarea, xmp, iframe, noembed, noframes,
// plaintext), without its start and end tag.
struct HtmlSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string element{};    // the element of raw content ("script"); empty for a comment
    std::size_t startTag = 0; // index into HtmlTokens::tags of that element's start tag
};

// What the tokenizer found, each list in page order.
struct HtmlTokens {
    std::vector<HtmlTag> tags;
    std::vector<HtmlSpan> comments;
    std::vector<HtmlSpan> rawContents;
};

// Splits a page into tags, comments and raw element content the way a browser's HTML
// tokenizer does: tag and attribute names in any letter case, blanks and line breaks around
// "=", double, single or no quotes, "<a/href=x>", attributes run together after a closing
// quote; comments closed by "-->", "--!>", or at once by "<!-->" and "<!--->"; script content
// ended only by a "</script" that is not inside an escaped "<!-- <script> ... -->" part.
// Everything else is text. noscript content is read as markup (as a browser without scripts
// reads it), and SVG and MathML content like HTML. An empty page gives empty lists.
[[nodiscard]] HtmlTokens TokenizeHtml(std::string_view page);

// Where the content of a script that begins at byte `from` (right after its start tag) ends:
// at the "</script" that a browser takes for its end tag, following the escaped states of a
// script that holds "<!--" ("<!-- document.write('<script></script>') -->" goes on past the
// inner end tag), or at the end of the page.
[[nodiscard]] std::size_t scriptContentEnd(std::string_view page, std::size_t from);

} // namespace veilpost
