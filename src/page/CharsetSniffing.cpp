/*
 * Works out a page's encoding from its raw bytes. A byte-order mark is looked up separately by
 * findByteOrderMark; declaredCharset doesn't consult it. declaredCharset cuts the input to its
 * reach, tests for UTF-16 byte patterns, runs Prescan over the tags, and falls back to the XML
 * declaration when that yields nothing. Within Prescan one position is shared by the methods: run
 * finds a tag, meta or a discarding loop pulls its attributes, and each step leaves the position
 * where the next one starts. Labels become encodings through charsetForLabel.
 */
#include "page/CharsetSniffing.h"

#include <string>
#include <vector>

namespace veilpost {

namespace {

bool isSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only the text is lowered, so `word` has to be given in lower case or it can't match.
bool startsWithIgnoringCase(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(text[pos + i]) != word[i]) return false;
    return true;
}

// A declared encoding as browsers take it: a UTF-16 label cannot be right (the declaration
// was read as ASCII), and x-user-defined is read as windows-1252.
CharsetId asDeclared(CharsetId id) {
    if (id == CharsetId::Utf16Be || id == CharsetId::Utf16Le) return CharsetId::Utf8;
    if (id == CharsetId::XUserDefined) return CharsetId::Windows1252;
    return id;
}

// Both parts are stored with ASCII letters lowered, so names and values can be compared with plain
// lower-case literals.
struct Attribute {
    std::string name;
    std::string value;
};

// Reads the bytes of a page's start the way browsers do before they know its encoding. Every
// step reports running out of bytes, which ends the scan without a <meta> answer.
class Prescan {
public:
    explicit Prescan(std::string_view bytes) : m_b(bytes) {}

    // The encoding of the first <meta> that declares one; nothing when none does before the
    // bytes run out.
    std::optional<CharsetId> run() {
        // Each branch below leaves m_pos on the last byte it dealt with, usually a ">", and this
        // increment steps past it. A "<" that starts nothing known is passed the same way.
        for (;; ++m_pos) {
            if (m_pos >= m_b.size()) return std::nullopt;
            if (m_b[m_pos] != '<') continue;
            if (m_b.compare(m_pos, 4, "<!--") == 0) {
                // The first ">" after the "<" with two "-" before it ("<!-->" counts).
                const std::size_t end = m_b.find("-->", m_pos + 2);
                if (end == std::string_view::npos) return std::nullopt;
                // Lands on the ">" of the "-->". For "<!-->" at 0 the search from 2 finds 2, so
                // m_pos becomes 4, the final ">".
                m_pos = end + 2;
            } else if (startsWithIgnoringCase(m_b, m_pos, "<meta") && m_pos + 5 < m_b.size() &&
                       (isSpace(m_b[m_pos + 5]) || m_b[m_pos + 5] == '/')) {
                // Now on the space or slash after the name, which attribute() skips itself.
                m_pos += 5;
                bool ranOut = false;
                const auto charset = meta(ranOut);
                if (ranOut) return std::nullopt;
                if (charset) return charset;
            } else if (isTagStart()) {
                // The name of an ordinary tag ends at a space or ">"; a slash does not end it.
                while (m_pos < m_b.size() && !isSpace(m_b[m_pos]) && m_b[m_pos] != '>')
                    ++m_pos;
                if (m_pos >= m_b.size()) return std::nullopt;
                bool ranOut = false;
                // The attributes are read and dropped rather than searching for ">", because a
                // quoted value may hold ">" or even "<meta", as in title="<meta charset=x>", and
                // that must not count as a tag.
                while (attribute(ranOut)) {
                }
                if (ranOut) return std::nullopt;
            } else if (m_pos + 1 < m_b.size() &&
                       (m_b[m_pos + 1] == '!' || m_b[m_pos + 1] == '/' || m_b[m_pos + 1] == '?')) {
                // End tags with a letter after the slash were taken above as tags, so this sees
                // the likes of "<!doctype", "<?xml" and "</3", which end at the first ">" with no
                // regard for quotes.
                const std::size_t end = m_b.find('>', m_pos + 1);
                if (end == std::string_view::npos) return std::nullopt;
                m_pos = end;
            }
        }
    }

private:
    // "<" then an optional "/" and a letter.
    bool isTagStart() const {
        std::size_t i = m_pos + 1;
        if (i < m_b.size() && m_b[i] == '/') ++i;
        return i < m_b.size() && isAsciiLetter(m_b[i]);
    }

    // The attributes of a <meta>, up to its ">": the encoding it declares, if it does.
    std::optional<CharsetId> meta(bool& ranOut) {
        std::vector<std::string> seen;
        bool gotPragma = false;
        // Empty until an attribute offers an encoding; then true if it came from `content`, which
        // counts only beside http-equiv="content-type", and false if it came from `charset`, which
        // stands on its own.
        std::optional<bool> needPragma;
        bool haveCharset = false;
        std::optional<CharsetId> charset; // with haveCharset: nothing means an unknown label
        while (const auto a = attribute(ranOut)) {
            bool known = false;
            for (const auto& name : seen)
                known = known || name == a->name;
            // Of attributes with the same name, the first one counts.
            if (known) continue;
            seen.push_back(a->name);
            if (a->name == "http-equiv") {
                if (a->value == "content-type") gotPragma = true;
            } else if (a->name == "content") {
                const auto found = charsetFromMetaContent(a->value);
                // A `content` without a known encoding leaves the state alone, and one that
                // follows a `charset` attribute is ignored.
                if (found && !haveCharset) {
                    haveCharset = true;
                    charset = found;
                    needPragma = true;
                }
            } else if (a->name == "charset") {
                // Overrides an encoding found earlier in `content`. An unknown label still sets
                // haveCharset, so a later `content` can't fill in and this <meta> yields nothing;
                // the scan then goes on to the next tag.
                haveCharset = true;
                charset = charsetForLabel(a->value);
                needPragma = false;
            }
        }
        if (ranOut || !needPragma) return std::nullopt;
        if (*needPragma && !gotPragma) return std::nullopt;
        if (!charset) return std::nullopt;
        return asDeclared(*charset);
    }

    // One attribute of a tag, read from m_pos on; nothing at the tag's ">" or when the bytes
    // run out (then `ranOut` is set).
    std::optional<Attribute> attribute(bool& ranOut) {
        const auto out = [&ranOut]() -> std::optional<Attribute> {
            ranOut = true;
            return std::nullopt;
        };
        while (m_pos < m_b.size() && (isSpace(m_b[m_pos]) || m_b[m_pos] == '/'))
            ++m_pos;
        if (m_pos >= m_b.size()) return out();
        // The ">" is left unread, so that run() continues from it.
        if (m_b[m_pos] == '>') return std::nullopt;
        Attribute a;
        for (;; ++m_pos) {
            if (m_pos >= m_b.size()) return out();
            const char c = m_b[m_pos];
            // An "=" in first place belongs to the name: "=x=1" gives the name "=x" and the value
            // "1".
            if (c == '=' && !a.name.empty()) {
                ++m_pos;
                return value(a, ranOut);
            }
            if (isSpace(c)) break;
            if (c == '/' || c == '>') return a;
            a.name += lowerAscii(c);
        }
        while (m_pos < m_b.size() && isSpace(m_b[m_pos]))
            ++m_pos;
        if (m_pos >= m_b.size()) return out();
        // Another byte here starts the next attribute, or ends the tag; it stays unread and this
        // attribute has an empty value.
        if (m_b[m_pos] != '=') return a;
        ++m_pos;
        return value(a, ranOut);
    }

    std::optional<Attribute> value(Attribute& a, bool& ranOut) {
        while (m_pos < m_b.size() && isSpace(m_b[m_pos]))
            ++m_pos;
        if (m_pos >= m_b.size()) {
            ranOut = true;
            return std::nullopt;
        }
        const char first = m_b[m_pos];
        if (first == '"' || first == '\'') {
            for (++m_pos; m_pos < m_b.size(); ++m_pos) {
                if (m_b[m_pos] == first) {
                    ++m_pos;
                    return a;
                }
                a.value += lowerAscii(m_b[m_pos]);
            }
            ranOut = true;
            return std::nullopt;
        }
        // An "=" straight before the ">" gives an empty value and still ends the tag.
        if (first == '>') return a;
        for (; m_pos < m_b.size(); ++m_pos) {
            // A slash doesn't end an unquoted value: "a=b/>" gives "b/".
            if (isSpace(m_b[m_pos]) || m_b[m_pos] == '>') return a;
            a.value += lowerAscii(m_b[m_pos]);
        }
        ranOut = true;
        return std::nullopt;
    }

    std::string_view m_b;
    // Moves forward only, and is shared by all the methods above.
    std::size_t m_pos = 0;
};

// The encoding an XML declaration at the very start names, as browsers read it in HTML.
std::optional<CharsetId> xmlDeclarationCharset(std::string_view b) {
    if (b.compare(0, 5, "<?xml") != 0) return std::nullopt;
    const std::size_t end = b.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::size_t pos = b.find("encoding");
    if (pos == std::string_view::npos || pos + 8 > end) return std::nullopt;
    pos += 8;
    // Skips every byte up to 0x20, more than isSpace accepts. The cast keeps bytes from 0x80 up
    // from comparing as negative where char is signed.
    const auto skipControls = [&] {
        while (pos < b.size() && static_cast<unsigned char>(b[pos]) <= 0x20)
            ++pos;
    };
    skipControls();
    if (pos >= b.size() || b[pos] != '=') return std::nullopt;
    ++pos;
    skipControls();
    if (pos >= b.size() || (b[pos] != '"' && b[pos] != '\'')) return std::nullopt;
    const char quote = b[pos++];
    const std::size_t close = b.find(quote, pos);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view label = b.substr(pos, close - pos);
    // A label with a space or control byte inside the quotes is refused, not trimmed.
    for (char c : label)
        if (static_cast<unsigned char>(c) <= 0x20) return std::nullopt;
    const auto charset = charsetForLabel(label);
    if (!charset) return std::nullopt;
    if (*charset == CharsetId::Utf16Be || *charset == CharsetId::Utf16Le) return CharsetId::Utf8;
    return charset;
}

} // namespace

std::optional<ByteOrderMark> findByteOrderMark(std::string_view bytes) {
    // compare() clamps to the bytes there are, so input shorter than a mark simply doesn't match.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return ByteOrderMark{CharsetId::Utf8, 3};
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return ByteOrderMark{CharsetId::Utf16Be, 2};
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return ByteOrderMark{CharsetId::Utf16Le, 2};
    return std::nullopt;
}

std::optional<CharsetId> charsetFromMetaContent(std::string_view s) {
    std::size_t pos = 0;
    for (;;) {
        std::size_t found = std::string_view::npos;
        for (std::size_t i = pos; i + 7 <= s.size(); ++i)
            if (startsWithIgnoringCase(s, i, "charset")) {
                found = i;
                break;
            }
        if (found == std::string_view::npos) return std::nullopt;
        pos = found + 7;
        while (pos < s.size() && isSpace(s[pos]))
            ++pos;
        // The word without an "=" is passed over and the search resumes after it: in "charset;
        // charset=koi8-r" the first stops at the ";" and the second gives "koi8-r".
        if (pos >= s.size() || s[pos] != '=') continue;
        ++pos;
        while (pos < s.size() && isSpace(s[pos]))
            ++pos;
        if (pos >= s.size()) return std::nullopt;
        const char first = s[pos];
        if (first == '"' || first == '\'') {
            const std::size_t close = s.find(first, pos + 1);
            // An opening quote without its partner gives nothing, rather than a label running to
            // the end.
            if (close == std::string_view::npos) return std::nullopt;
            return charsetForLabel(s.substr(pos + 1, close - pos - 1));
        }
        std::size_t end = pos;
        while (end < s.size() && !isSpace(s[end]) && s[end] != ';')
            ++end;
        return charsetForLabel(s.substr(pos, end - pos));
    }
}

std::optional<CharsetId> declaredCharset(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kCharsetDeclarationReach);
    // The explicit length of 6 is needed because the pattern contains NUL bytes, at which a plain
    // literal would end.
    if (head.compare(0, 6, std::string_view("<\0?\0x\0", 6)) == 0) return CharsetId::Utf16Le;
    if (head.compare(0, 6, std::string_view("\0<\0?\0x", 6)) == 0) return CharsetId::Utf16Be;
    // A <meta> wins over an XML declaration, which Prescan passes over like other "<?" markup.
    if (const auto charset = Prescan(head).run()) return charset;
    return xmlDeclarationCharset(head);
}

} // namespace veilpost
