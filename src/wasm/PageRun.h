#pragma once

#include "audit/PageAudit.h"
#include "run/RunSession.h"
#include "scramble/LinkRewrite.h"
#include "strings/StringTable.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veilpost::wasm {

// Why the caller could not read the page, if it could not: the run then reports it as the
// command line reports a page it cannot read.
enum class PageReadFailure {
    None,    // the page is `input`
    Missing, // not there (any more): a missing-file record, as for a path that is gone
    Denied,  // not allowed to read it
    Failed,  // any other reason: an input/output error
};

// One page handed over by the caller, and how to treat it.
struct PageRunRequest {
    RunKind kind = RunKind::Scramble;
    std::string input;                     // the page's bytes, or its text (UTF-8) when decodedText
    bool decodedText = false;              // the caller decoded the page: no encoding is sniffed
    LinkRewriteOptions links{};            // scramble: everything; descramble: allLinks only
    std::optional<std::uint64_t> seed{};   // as the command line's --seed
    Language language = Language::English; // of the reasons: the command line's are English
    PageReadFailure readFailure = PageReadFailure::None;
};

// What became of it.
struct PageRunResult {
    bool changed = false; // false: `page` is empty and the page stays as it came
    std::string page;     // the changed page: bytes in the page's own encoding, or text
    // {"records": [...], "statistics": {...}, "error": "..." or null, "notes": [...]}: the
    // records and statistics exactly as the command line's json report gives them.
    std::string json;
};

// Runs the scramble or descramble engine on the one page, in memory, as the command line runs
// it on a file, and never throws.
[[nodiscard]] PageRunResult runPage(PageRunRequest request);

// The audit of one page: {"findings": [...]} (and "error" for a page it cannot read) with the
// fields of the command line's json audit
// (line, column, text, reason, character, explanation), without the path.
// `reader` reads the page as the command line's --reader does.
[[nodiscard]] std::string auditPageJson(const std::string& input, bool decodedText,
                                        Language language = Language::English,
                                        AuditReader reader = AuditReader::Raw);

} // namespace veilpost::wasm
