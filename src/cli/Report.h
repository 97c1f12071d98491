#pragma once

#include "cli/CliRunHost.h"
#include "run/RunHost.h"
#include "run/RunSession.h"

#include <iosfwd>
#include <string_view>

namespace veilpost::cli {

enum class ReportFormat { None, Tsv, Json };

// Every record as "File<TAB>Old tag<TAB>New tag", one line each, as the replacement list
// copies them; in every field a backslash, tab, line feed and carriage return are written as
// "\\", "\t", "\n" and "\r", so that a line is always one record of three fields.
void writeTsvReport(std::ostream& out, const CliRunHost& host);

// {"outcome": "completed"|"cancelled"|"failed", "records": [...], "statistics": {...},
//  "failed": [...], "written": [...], "notes": [...], "skipped": [...],
//  "leftoverTemporaries": n}. 
void writeJsonReport(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome);

// How the summary of a run reads.
struct SummaryStyle {
    std::string_view verb; // "Scrambled"
    RunKind kind = RunKind::Scramble;
    bool dryRun = false;
};

// A few lines for people: whether the run was cancelled, whether files failed, what was done,
// the counters, and whether it was a dry run.
void writeSummary(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome,
                  const SummaryStyle& style);

// `text` as a JSON string literal.
[[nodiscard]] std::string jsonString(std::string_view text);

} // namespace veilpost::cli
