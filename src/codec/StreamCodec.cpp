#include "codec/StreamCodec.h"

#include "codec/Encoder.h"

namespace veilpost {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the last character of `text` may be cut short: the last byte among the final four that
// begins a character, or the end when there is none. A byte that is no continuation byte
// always begins a character, so the text can be split there without changing how it reads.
std::size_t lastCharacterStart(std::string_view text) {
    const std::size_t lowest = text.size() >= 4 ? text.size() - 4 : 0;
    for (std::size_t at = text.size(); at-- > lowest;)
        if (!isContinuation(text[at])) return at;
    return text.size();
}

} // namespace

void StreamScrambler::write(std::string_view piece, std::string& out) {
    std::size_t start = 0;
    if (!m_held.empty()) {
        // The held character can only go on with continuation bytes, at most three of them.
        while (start < piece.size() && start < 3 && isContinuation(piece[start]))
            ++start;
        m_held.append(piece.substr(0, start));
        if (start == piece.size() && m_held.size() < 4) return;
        appendScrambled(out, m_held, m_method, m_random);
        m_held.clear();
    }
    const std::string_view rest = piece.substr(start);
    const std::size_t cut = lastCharacterStart(rest);
    appendScrambled(out, rest.substr(0, cut), m_method, m_random);
    m_held.assign(rest.substr(cut));
}

void StreamScrambler::finish(std::string& out) {
    appendScrambled(out, m_held, m_method, m_random);
    m_held.clear();
}

void StreamDescrambler::write(std::string_view piece, std::string& out) {
    const std::size_t semicolon = piece.rfind(';');
    if (semicolon == std::string_view::npos) {
        m_held.append(piece);
        return;
    }
    if (m_held.empty()) {
        appendDescrambled(out, piece.substr(0, semicolon + 1));
    } else {
        m_held.append(piece, 0, semicolon + 1);
        appendDescrambled(out, m_held);
        m_held.clear();
    }
    m_held.assign(piece.substr(semicolon + 1));
}

void StreamDescrambler::finish(std::string& out) {
    appendDescrambled(out, m_held);
    m_held.clear();
}

} // namespace veilpost
