#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// One replacement of a stretch of a text.
struct TextEdit {
    std::size_t begin = 0, end = 0; // the stretch [begin, end) of the text
    std::string replacement;
};

// The text with every edit made, built in one go. The edits must not overlap; they may come
// in any order (they are sorted here).
[[nodiscard]] std::string applyEdits(std::string_view text, std::vector<TextEdit>& edits);

// Which bytes of a text are taken by edits planned so far, one bit per byte: a later
// replacement must not reach into them.
class ByteMarks {
public:
    explicit ByteMarks(std::size_t size = 0) : m_words((size + 63) / 64, 0) {}

    void mark(std::size_t begin, std::size_t end);
    // True when any byte of [begin, end) is marked.
    [[nodiscard]] bool any(std::size_t begin, std::size_t end) const;

private:
    std::vector<std::uint64_t> m_words;
};

} // namespace veilpost
