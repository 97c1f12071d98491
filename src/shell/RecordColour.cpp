/*
 * Maps the kinds of report rows to fixed text colours.
 */
#include "shell/RecordColour.h"

namespace veilpost {

QColor recordColour(RecordKind kind) {
    // Without a default label, compilers can warn when a new RecordKind lacks a case here.
    switch (kind) {
    case RecordKind::AlreadyScrambledLink:
    case RecordKind::OtherLink:
        return {0, 128, 0};
    case RecordKind::MissingFile:
    case RecordKind::FailedFile:
        return {255, 0, 0};
    case RecordKind::RewrittenLink:
    case RecordKind::ReplacedTextFragment:
    case RecordKind::DescrambledLink:
        break;
    }
    return {0, 0, 192};
}

QColor stillReadableColour() {
    return {200, 90, 0};
}

} // namespace veilpost
