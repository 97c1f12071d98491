/*
 * Makes failure rows, puts one in place of a page's replacements, and turns records into column
 * text. The column functions choose by kind between the string table's wording and the record's
 * own fields, while recordKindName gives fixed names that need no table. Withdrawing matches pages
 * by the exact path string, so the caller must pass the path as the records hold it.
 */
#include "run/ReplacementRecord.h"

#include <algorithm>
#include <filesystem>

namespace veilpost {

bool isReplacement(RecordKind kind) {
    return kind == RecordKind::RewrittenLink || kind == RecordKind::ReplacedTextFragment ||
           kind == RecordKind::DescrambledLink;
}

ReplacementRecord failedFileRecord(const std::string& path, const std::string& reason) {
    return {.kind = RecordKind::FailedFile,
            .fileName = std::filesystem::path(path).filename().string(),
            .path = path,
            .newTag = reason};
}

void withdrawReplacements(std::vector<ReplacementRecord>& records, const std::string& path,
                          const std::string& reason) {
    const auto ofPage = [&path](const ReplacementRecord& r) { return r.path == path; };
    const auto withdrawn = [&ofPage](const ReplacementRecord& r) {
        return ofPage(r) && isReplacement(r.kind);
    };
    // Nothing before the page's first replacement goes, so its place stays where it is.
    const auto firstWithdrawn = std::find_if(records.begin(), records.end(), withdrawn);
    // Kept as an index because the erase below invalidates the iterator; with nothing to withdraw
    // it equals the size, which means the end.
    const auto firstIndex = firstWithdrawn - records.begin();
    std::erase_if(records, withdrawn);
    // As the run lists a page that fails at once: its failure row after its other records.
    const auto last = std::find_if(records.rbegin(), records.rend(), ofPage);
    // The base of a reverse iterator is one past its element: if the page's last remaining row is
    // at index 1, the failure row goes in at 2. With no row left, it takes the place of the first
    // withdrawn one.
    const auto at = last != records.rend()
                        ? last.base()
                        : records.begin() + std::min<std::ptrdiff_t>(firstIndex, records.size());
    records.insert(at, failedFileRecord(path, reason));
}

std::string recordFileColumn(const ReplacementRecord& record, const StringTable& strings) {
    switch (record.kind) {
    case RecordKind::ReplacedTextFragment:
        return record.fileName + " (" + strings.text(str::ReplacedTextFragment) + ")";
    case RecordKind::MissingFile:
        return strings.text(str::FileNotFound) + " '" + record.path + "'";
    case RecordKind::FailedFile:
        return strings.text(str::FailedFile) + " '" + record.path + "'";
    default:
        return record.fileName;
    }
}

std::string recordNewTagColumn(const ReplacementRecord& record, const StringTable& strings) {
    switch (record.kind) {
    case RecordKind::AlreadyScrambledLink:
        return strings.text(str::AlreadyScrambled);
    case RecordKind::OtherLink:
        return strings.text(str::AlreadyDescrambled);
    // A failed file's reason comes out here, since failedFileRecord stores it in newTag.
    default:
        return record.newTag;
    }
}

const char* recordKindName(RecordKind kind) {
    switch (kind) {
    case RecordKind::RewrittenLink:
        return "rewritten-link";
    case RecordKind::AlreadyScrambledLink:
        return "already-scrambled-link";
    case RecordKind::ReplacedTextFragment:
        return "replaced-text";
    case RecordKind::DescrambledLink:
        return "descrambled-link";
    case RecordKind::OtherLink:
        return "other-link";
    case RecordKind::MissingFile:
        return "missing-file";
    case RecordKind::FailedFile:
        return "failed-file";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

} // namespace veilpost
