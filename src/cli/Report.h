#pragma once

#include "cli/CliRunHost.h"
#include "run/RunHost.h"

#include <iosfwd>
#include <string_view>

namespace veilpost::cli {

enum class ReportFormat { None, Tsv, Json };

// Every record as "File<TAB>Old tag<TAB>New tag", one line each, as the replacement list
// copies them.
void writeTsvReport(std::ostream& out, const CliRunHost& host);

// {"records": [...], "statistics": {...}, "failed": [...], "written": [...]}
void writeJsonReport(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome);

// A few lines for people: what was done, the counters, and whether it was a dry run.
void writeSummary(std::ostream& out, std::string_view verb, const CliRunHost& host,
                  const RunOutcome& outcome, bool dryRun, bool descramble);

// `text` as a JSON string literal.
[[nodiscard]] std::string jsonString(std::string_view text);

} // namespace veilpost::cli
