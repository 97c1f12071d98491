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

std::string_view StreamScrambler::write(std::string_view piece) {
    std::size_t start = 0;
    if (!m_held.empty()) {
        // The held character can only go on with continuation bytes, at most three of them.
        while (start < piece.size() && start < 3 && isContinuation(piece[start]))
            ++start;
        m_held.append(piece.substr(0, start));
        if (start == piece.size() && m_held.size() < 4) return {};
    }
    const std::string_view rest = piece.substr(start);
    const std::size_t cut = lastCharacterStart(rest);
    char* const begin = m_out.room(scrambledSizeBound(m_held.size() + cut));
    char* end = scrambleTo(begin, m_held, m_method, m_random);
    end = scrambleTo(end, rest.substr(0, cut), m_method, m_random);
    m_held.assign(rest.substr(cut));
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view StreamScrambler::finish() {
    char* const begin = m_out.room(scrambledSizeBound(m_held.size()));
    char* const end = scrambleTo(begin, m_held, m_method, m_random);
    m_held.clear();
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view StreamDescrambler::write(std::string_view piece) {
    const std::size_t semicolon = piece.rfind(';');
    if (semicolon == std::string_view::npos) {
        m_held.append(piece);
        return {};
    }
    // The held text and the piece up to its last ";" read as one text.
    char* const begin = m_out.room(descrambledSizeBound(m_held.size() + semicolon + 1));
    char* end;
    if (m_held.empty()) {
        end = descrambleTo(begin, piece.substr(0, semicolon + 1));
    } else {
        m_held.append(piece, 0, semicolon + 1);
        end = descrambleTo(begin, m_held);
    }
    m_held.assign(piece.substr(semicolon + 1));
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string_view StreamDescrambler::finish() {
    char* const begin = m_out.room(descrambledSizeBound(m_held.size()));
    char* const end = descrambleTo(begin, m_held);
    m_held.clear();
    return {begin, static_cast<std::size_t>(end - begin)};
}

} // namespace veilpost
