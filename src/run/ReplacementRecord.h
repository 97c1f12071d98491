#pragma once

#include "strings/StringTable.h"

#include <string>

namespace veilpost {

// What a run found.
enum class RecordKind {
    RewrittenLink,        // a link target scrambled
    AlreadyScrambledLink, // a link target that already began with "&#"
    ReplacedTextFragment, // an address or fragment in the page text, scrambled or descrambled
    DescrambledLink,      // a scrambled link target turned back into text
    OtherLink,            // a link target the descramble run leaves alone
    MissingFile,          // a listed file that does not exist
};

// One finding of a run, in page order. Language-neutral: the texts for people come from the
// functions below, which take the string table.
struct ReplacementRecord {
    RecordKind kind;
    std::string fileName; // the page's file name without folder
    std::string path;     // the page's full path as listed
    std::string oldTag{}; // empty for a missing file
    std::string newTag{}; // empty where a fixed text stands for the result

    friend bool operator==(const ReplacementRecord&, const ReplacementRecord&) = default;
};

// How a record names its page: "index.htm", "index.htm (Replaced text fragment)" for text
// fragments, "File not found: '/path/index.htm'" for a missing file.
[[nodiscard]] std::string recordFileColumn(const ReplacementRecord& record,
                                           const StringTable& strings);

// What a record says became of the old text: the new text, or for a link left alone
// "Already scrambled, no action!" / "Already descrambled, no action!"; "" for a missing file.
[[nodiscard]] std::string recordNewTagColumn(const ReplacementRecord& record,
                                             const StringTable& strings);

// A short English name of the kind for reports: "rewritten-link", "missing-file", ...
[[nodiscard]] const char* recordKindName(RecordKind kind);

} // namespace veilpost
