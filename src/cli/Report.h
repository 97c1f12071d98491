#pragma once

#include "cli/CliRunHost.h"
#include "run/RunHost.h"
#include "run/RunSession.h"

#include <iosfwd>
#include <string_view>

namespace veilpost::cli {

enum class ReportFormat { None, Tsv, Json };

// Every record as "File<TAB>Old tag<TAB>New tag", one line each, as the replacement list
// copies them.
void writeTsvReport(std::ostream& out, const CliRunHost& host);

// {"records": [...], "statistics": {...}, "failed": [...], "written": [...]}
void writeJsonReport(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome);

// How the summary of a run reads.
struct SummaryStyle {
    std::string_view verb; // "Scrambled"
    RunKind kind = RunKind::Scramble;
    bool dryRun = false;
};

// A few lines for people: whether files failed, what was done, the counters, and whether it
// was a dry run.
void writeSummary(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome,
                  const SummaryStyle& style);

// `text` as a JSON string literal.
[[nodiscard]] std::string jsonString(std::string_view text);

} // namespace veilpost::cli
