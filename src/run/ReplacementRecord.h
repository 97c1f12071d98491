#pragma once

#include "strings/StringTable.h"

#include <cstdint>
#include <string>

namespace veilpost {

// What a row of the replacement list stands for.
enum class RecordKind {
    RewrittenLink,        // a link target scrambled
    AlreadyScrambledLink, // a link target that already began with "&#"
    ReplacedTextFragment, // an address or fragment in the page text, scrambled or descrambled
    DescrambledLink,      // a scrambled link target turned back into text
    OtherLink,            // a link target the descramble run leaves alone
    MissingFile,          // a listed file that does not exist
};

struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One finding of a run. Language-neutral: the texts the list shows come from the functions
// below, which take the string table.
struct ReplacementRecord {
    RecordKind kind;
    std::string fileName; // the page's file name without folder
    std::string path;     // the page's full path as listed
    std::string oldTag{}; // empty for a missing file
    std::string newTag{}; // empty where the list shows a fixed text

    friend bool operator==(const ReplacementRecord&, const ReplacementRecord&) = default;
};

// Text colour of the row's first column: dark blue for changes, green for links left
// alone, red for missing files.
[[nodiscard]] Rgb recordColour(RecordKind kind);

// The File column: "index.htm", "index.htm (Replaced text fragment)" or
// "File not found: '/path/index.htm'".
[[nodiscard]] std::string recordFileColumn(const ReplacementRecord& record,
                                           const StringTable& strings);

// The New tag column: the new text, or "Already scrambled, no action!" and its like.
[[nodiscard]] std::string recordNewTagColumn(const ReplacementRecord& record,
                                             const StringTable& strings);

// A short English name of the kind for reports: "rewritten-link", "missing-file", ...
[[nodiscard]] const char* recordKindName(RecordKind kind);

} // namespace veilpost
