#pragma once

#include "cli/CliRunHost.h"
#include "codec/JsonString.h"
#include "run/RunHost.h"
#include "run/RunSession.h"

#include <iosfwd>
#include <string_view>

namespace veilpost::cli {

enum class ReportFormat { None, Tsv, Json };

// Every record as "File<TAB>Old tag<TAB>New tag", one line each, as the replacement list
// copies them, after a line "Skipped: 'PATH'<TAB><TAB>REASON" for every entry the run passed
// over (a symbolic link in a folder, a listed file that is no web page); in every field a
// backslash, tab, line feed and carriage return are written as
// "\\", "\t", "\n" and "\r", so that a line is always one record of three fields.
void writeTsvReport(std::ostream& out, const CliRunHost& host);

// {"outcome": "completed"|"cancelled"|"failed", "records": [...], "statistics": {...},
//  "failed": [...], "written": [...], "notes": [...], "skipped": [...],
//  "leftoverTemporaries": n}. Valid JSON whatever the file names hold (see jsonString).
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

// `text` as one TSV field: backslash, tab, line feed and carriage return escaped.
[[nodiscard]] std::string tsvField(std::string_view text);

} // namespace veilpost::cli
