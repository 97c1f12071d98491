#include "html/HtmlTokenizer.h"

#include "codec/Ascii.h"
#include "codec/CaseFold.h"
#include "html/HtmlText.h"

#include <optional>

namespace veilpost {

namespace {

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// How a browser reads the content of an element after its start tag.
enum class ContentModel { Markup, Raw, Script, Plaintext };

ContentModel contentModelOf(std::string_view name) {
    if (name == "script") return ContentModel::Script;
    if (name == "plaintext") return ContentModel::Plaintext;
    // noscript is read as markup, as a browser without scripts reads it: its links are the
    // ones such a browser follows.
    for (std::string_view raw :
         {"style", "title", "textarea", "xmp", "iframe", "noembed", "noframes"})
        if (name == raw) return ContentModel::Raw;
    return ContentModel::Markup;
}

// True when an end tag "</name" (any case) that ends raw content starts at `lt`: the name is
// followed by a blank, "/" or ">".
bool endTagAt(std::string_view text, std::size_t lt, std::string_view name) {
    const std::size_t after = lt + 2 + name.size();
    return text.compare(lt, 2, "</") == 0 && after < text.size() &&
           equalsIgnoreCase(text.substr(lt + 2, name.size()), name) &&
           (isHtmlSpace(text[after]) || text[after] == '/' || text[after] == '>');
}

// Where the content of a raw element (style, title, ...) that starts at `from` ends: at its
// end tag, or at the end of the page.
std::size_t rawContentEnd(std::string_view text, std::size_t from, std::string_view name) {
    for (std::size_t lt = text.find("</", from); lt != std::string_view::npos;
         lt = text.find("</", lt + 1))
        if (endTagAt(text, lt, name)) return lt;
    return text.size();
}

} // namespace

// Inside "<!--" a nested "<script ...>" starts a part in which "</script>" only closes that
// nested start, until "-->" or the next "</script" after it; browsers keep old pages that hid
// scripts in comments working this way.
std::size_t scriptContentEnd(std::string_view text, std::size_t from) {
    enum class State { Data, Escaped, DoubleEscaped };
    State state = State::Data;
    // Whether the last two characters read were "--" (a following ">" leaves the escape).
    std::size_t dashes = 0;
    std::size_t i = from;
    const auto letters = [&](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && isAsciiAlpha(text[end]))
            ++end;
        return end;
    };
    const auto nameEndsAt = [&](std::size_t at) {
        return at < text.size() && (isHtmlSpace(text[at]) || text[at] == '/' || text[at] == '>');
    };
    while (i < text.size()) {
        const char c = text[i];
        if (state == State::Data) {
            if (c != '<') {
                ++i;
                continue;
            }
            if (endTagAt(text, i, "script")) return i;
            if (text.compare(i, 4, "<!--") == 0) {
                state = State::Escaped;
                // "<!--" itself counts as the dashes before a ">": "<!-->" leaves at once.
                dashes = 2;
                i += 4;
                continue;
            }
            ++i;
            continue;
        }
        if (c == '-') {
            ++dashes;
            ++i;
            continue;
        }
        if (c == '>' && dashes >= 2) {
            state = State::Data;
            dashes = 0;
            ++i;
            continue;
        }
        dashes = 0;
        if (c != '<') {
            ++i;
            continue;
        }
        if (state == State::Escaped) {
            if (endTagAt(text, i, "script")) return i;
            if (i + 1 < text.size() && isAsciiAlpha(text[i + 1])) {
                const std::size_t end = letters(i + 1);
                if (nameEndsAt(end) && equalsIgnoreCase(text.substr(i + 1, end - i - 1), "script"))
                    state = State::DoubleEscaped;
                i = end;
                continue;
            }
        } else if (text.compare(i, 2, "</") == 0) {
            const std::size_t end = letters(i + 2);
            if (nameEndsAt(end) && equalsIgnoreCase(text.substr(i + 2, end - i - 2), "script"))
                state = State::Escaped;
            i = end;
            continue;
        }
        ++i;
    }
    return text.size();
}

namespace {

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text) : m_text(text) {}

    HtmlTokens run() {
        std::size_t i = 0;
        while ((i = m_text.find('<', i)) != std::string_view::npos)
            i = afterLessThan(i);
        return std::move(m_tokens);
    }

private:
    [[nodiscard]] char at(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    [[nodiscard]] bool more(std::size_t i) const { return i < m_text.size(); }

    // Reads what starts with the "<" at `lt`; returns where reading goes on.
    std::size_t afterLessThan(std::size_t lt) {
        const char next = at(lt + 1);
        if (next == '!') {
            if (m_text.compare(lt + 2, 2, "--") == 0) return comment(lt);
            return bogusComment(lt);
        }
        if (next == '?') return bogusComment(lt);
        if (next == '/') {
            const char first = at(lt + 2);
            if (isAsciiAlpha(first)) return tag(lt, true);
            if (first == '>') return lt + 3; // "</>" is dropped
            if (!more(lt + 2)) return m_text.size();
            return bogusComment(lt);
        }
        if (isAsciiAlpha(next)) return tag(lt, false);
        return lt + 1; // a "<" that starts nothing is text
    }

    std::size_t comment(std::size_t lt) {
        const std::size_t body = lt + 4;
        std::size_t end;
        if (at(body) == '>')
            end = body + 1; // "<!-->"
        else if (m_text.compare(body, 2, "->") == 0)
            end = body + 2; // "<!--->"
        else {
            const std::size_t close = m_text.find("--", body);
            end = m_text.size();
            for (std::size_t dash = close; dash != std::string_view::npos;
                 dash = m_text.find("--", dash + 1)) {
                // "--" then any further dashes, then ">" or "!>".
                std::size_t k = dash + 2;
                while (at(k) == '-')
                    ++k;
                if (at(k) == '>') {
                    end = k + 1;
                    break;
                }
                if (at(k) == '!' && at(k + 1) == '>') {
                    end = k + 2;
                    break;
                }
                dash = k - 1;
            }
        }
        m_tokens.comments.push_back({.begin = lt, .end = end});
        return end;
    }

    std::size_t bogusComment(std::size_t lt) {
        const std::size_t gt = m_text.find('>', lt + 1);
        const std::size_t end = gt == std::string_view::npos ? m_text.size() : gt + 1;
        m_tokens.comments.push_back({.begin = lt, .end = end});
        return end;
    }

    // A start or end tag whose name begins at lt + 1 (or lt + 2 for an end tag).
    std::size_t tag(std::size_t lt, bool endTag) {
        HtmlTag result;
        result.begin = lt;
        result.endTag = endTag;
        std::size_t i = lt + (endTag ? 2 : 1);
        while (more(i) && !isHtmlSpace(m_text[i]) && m_text[i] != '/' && m_text[i] != '>')
            result.name += asciiLower(m_text[i++]);
        const std::optional<std::size_t> end = attributes(i, result.attributes);
        if (!end) return m_text.size(); // unclosed at the end of the page: no tag
        result.end = *end;
        const std::string name = result.name;
        m_tokens.tags.push_back(std::move(result));
        if (endTag) return *end;
        switch (contentModelOf(name)) {
        case ContentModel::Markup:
            return *end;
        case ContentModel::Plaintext:
            return rawContent(*end, m_text.size(), name);
        case ContentModel::Script:
            return rawContent(*end, scriptContentEnd(m_text, *end), name);
        case ContentModel::Raw:
            return rawContent(*end, rawContentEnd(m_text, *end, name), name);
        }
        return *end;
    }

    std::size_t rawContent(std::size_t begin, std::size_t end, const std::string& element) {
        m_tokens.rawContents.push_back(
            {.begin = begin, .end = end, .element = element, .startTag = m_tokens.tags.size() - 1});
        return end;
    }

    // The attributes from `i` up to the tag's ">"; gives the offset past the ">", or nothing
    // when the page ends first.
    std::optional<std::size_t> attributes(std::size_t i, std::vector<HtmlAttribute>& list) {
        while (true) {
            // Before an attribute name: blanks and lone "/" are skipped.
            while (more(i) && (isHtmlSpace(m_text[i]) || m_text[i] == '/')) {
                if (m_text[i] == '/' && at(i + 1) == '>') return i + 2;
                ++i;
            }
            if (!more(i)) return std::nullopt;
            if (m_text[i] == '>') return i + 1;
            HtmlAttribute attribute;
            attribute.nameBegin = i;
            // A name may begin with "=" and holds anything up to a blank, "/", ">" or "=".
            attribute.name += m_text[i++];
            while (more(i) && !isHtmlSpace(m_text[i]) && m_text[i] != '/' && m_text[i] != '>' &&
                   m_text[i] != '=')
                attribute.name += asciiLower(m_text[i++]);
            attribute.name[0] = asciiLower(attribute.name[0]);
            attribute.nameEnd = i;
            // After the name: blanks, then "=" or the next attribute.
            std::size_t j = i;
            while (more(j) && isHtmlSpace(m_text[j]))
                ++j;
            if (at(j) != '=') {
                list.push_back(std::move(attribute));
                i = j;
                continue;
            }
            attribute.hasValue = true;
            attribute.equals = j++;
            while (more(j) && isHtmlSpace(m_text[j]))
                ++j;
            if (!more(j)) return std::nullopt;
            const char first = m_text[j];
            if (first == '>') {
                // "href=>": a value left out; the tag ends here.
                attribute.valueBegin = attribute.valueEnd = j;
                list.push_back(std::move(attribute));
                return j + 1;
            }
            if (first == '"' || first == '\'') {
                const std::size_t close = m_text.find(first, j + 1);
                if (close == std::string_view::npos) return std::nullopt;
                attribute.quote = first;
                attribute.valueBegin = j + 1;
                attribute.valueEnd = close;
                i = close + 1;
            } else {
                std::size_t k = j;
                while (more(k) && !isHtmlSpace(m_text[k]) && m_text[k] != '>')
                    ++k;
                attribute.valueBegin = j;
                attribute.valueEnd = k;
                i = k;
            }
            list.push_back(std::move(attribute));
        }
    }

    std::string_view m_text;
    HtmlTokens m_tokens;
};

} // namespace

const HtmlAttribute* HtmlTag::attribute(std::string_view lowerName) const {
    for (const HtmlAttribute& a : attributes)
        if (a.name == lowerName) return &a;
    return nullptr;
}

HtmlTokens TokenizeHtml(std::string_view page) {
    return Tokenizer(page).run();
}

} // namespace veilpost
