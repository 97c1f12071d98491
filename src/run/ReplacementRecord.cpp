#include "run/ReplacementRecord.h"

namespace veilpost {

std::string recordFileColumn(const ReplacementRecord& record, const StringTable& strings) {
    switch (record.kind) {
    case RecordKind::ReplacedTextFragment:
        return record.fileName + " (" + strings.text(str::ReplacedTextFragment) + ")";
    case RecordKind::MissingFile:
        return strings.text(str::FileNotFound) + " '" + record.path + "'";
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
    }
    return "unknown";
}

} // namespace veilpost
