#pragma once

#include "strings/StringTable.h"

#include <string>
#include <vector>

namespace veilpost {

// What a run found.
enum class RecordKind {
    RewrittenLink,        // a link target scrambled
    AlreadyScrambledLink, // a link target that already began with "&#"
    ReplacedTextFragment, // an address or fragment in the page text, scrambled or descrambled
    DescrambledLink,      // a scrambled link target turned back into text
    OtherLink,            // a link target the descramble run leaves alone
    MissingFile,          // a listed file that does not exist
    FailedFile,           // a page that could not be read or written: it stayed as it was
};

// One finding of a run, in page order. Language-neutral: the texts for people come from the
// functions below, which take the string table.
struct ReplacementRecord {
    RecordKind kind;
    std::string fileName; // the page's file name without folder
    std::string path;     // the page's full path as listed
    std::string oldTag{}; // empty for a missing or failed file
    std::string newTag{}; // empty where a fixed text stands for the result; a failed file's reason

    friend bool operator==(const ReplacementRecord&, const ReplacementRecord&) = default;
};

// True for the records that say the page was changed: rewritten and descrambled links,
// replaced text fragments.
[[nodiscard]] bool isReplacement(RecordKind kind);

// The row of a page that failed and stayed as it was, with the reason.
[[nodiscard]] ReplacementRecord failedFileRecord(const std::string& path,
                                                 const std::string& reason);

// A page whose write was accepted but that could not be put in place afterwards: its
// replacements did not happen. In `records` they give way to its failure row, which follows
// the page's other records (they stay), as for a page that fails during the run.
void withdrawReplacements(std::vector<ReplacementRecord>& records, const std::string& path,
                          const std::string& reason);

// How a record names its page: "index.htm", "index.htm (Replaced text fragment)" for text
// fragments, "File not found: '/path/index.htm'" for a missing file, "Failed file:
// '/path/index.htm'" for one that could not be read or written.
[[nodiscard]] std::string recordFileColumn(const ReplacementRecord& record,
                                           const StringTable& strings);

// What a record says became of the old text: the new text, or for a link left alone
// "Already scrambled, no action!" / "Already descrambled, no action!"; "" for a missing file,
// and for a failed one the reason ("the page is read-only").
[[nodiscard]] std::string recordNewTagColumn(const ReplacementRecord& record,
                                             const StringTable& strings);

// A short English name of the kind for reports: "rewritten-link", "missing-file", ...
[[nodiscard]] const char* recordKindName(RecordKind kind);

} // namespace veilpost
