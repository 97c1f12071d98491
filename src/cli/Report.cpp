/*
 * Writes the result of a run as TSV, as JSON or as a short summary for people. The host supplies
 * the records and the lists of pages, and the RunOutcome supplies the outcome kind and the
 * counters; TSV needs the host alone. The writers change neither, so late write failures have to
 * be entered in both before a report is written. Free text passes through tsvField or jsonString,
 * which keeps file names and tags from breaking the format.
 */
#include "cli/Report.h"

#include "strings/StringTable.h"

#include <ostream>

namespace veilpost::cli {

namespace {

// Built on the first call and shared by all the writers here, so the reports read in English
// whatever language the desktop program uses.
const StringTable& english() {
    static const StringTable table(Language::English);
    return table;
}

// The names are part of the JSON output that scripts may read. Without a default label, a compiler
// can warn when a new kind has no case here.
const char* outcomeName(RunOutcome::Kind kind) {
    switch (kind) {
    case RunOutcome::Kind::Cancelled:
        return "cancelled";
    case RunOutcome::Kind::Failed:
        return "failed";
    case RunOutcome::Kind::Declined:
        return "declined";
    case RunOutcome::Kind::Completed:
        break;
    }
    return "completed";
}

// `field` goes out unescaped, so it has to be a plain literal such as "note"; path and text are
// escaped.
void writeNoteArray(std::ostream& out, const std::vector<PageNote>& notes, const char* field) {
    out << "[";
    const char* separator = "";
    for (const PageNote& note : notes) {
        out << separator << "{\"path\": " << jsonString(note.path) << ", \"" << field
            << "\": " << jsonString(note.text) << "}";
        separator = ", ";
    }
    out << "]";
}

} // namespace

// The backslash is escaped as well, so that a real tab, written as \t, stays distinct from a
// backslash followed by the letter t, written as \\t.
std::string tsvField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void writeTsvReport(std::ostream& out, const CliRunHost& host) {
    // The middle field stays empty, so these lines have three fields like the records below.
    for (const PageNote& entry : host.skipped())
        out << tsvField("Skipped: '" + entry.path + "'") << "\t\t" << tsvField(entry.text) << '\n';
    for (const ReplacementRecord& record : host.records())
        out << tsvField(recordFileColumn(record, english())) << '\t' << tsvField(record.oldTag)
            << '\t' << tsvField(recordNewTagColumn(record, english())) << '\n';
}

void writeJsonReport(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome) {
    out << "{\n  \"outcome\": " << jsonString(outcomeName(outcome.kind)) << ",\n";
    out << "  \"records\": [";
    // The separator starts as a bare line feed and gains its comma after the first record, so no
    // comma trails.
    const char* separator = "\n";
    for (const ReplacementRecord& record : host.records()) {
        out << separator << "    {\"file\": " << jsonString(record.fileName)
            << ", \"path\": " << jsonString(record.path)
            << ", \"old\": " << jsonString(record.oldTag)
            << ", \"new\": " << jsonString(recordNewTagColumn(record, english()))
            << ", \"kind\": " << jsonString(recordKindName(record.kind)) << "}";
        separator = ",\n";
    }
    // Without records the bracket closes at once, giving "[]"; otherwise it goes on a line of its
    // own.
    out << (host.records().empty() ? "" : "\n  ") << "],\n";
    out << "  \"statistics\": " << statisticsJson(outcome.statistics) << ",\n";
    out << "  \"failed\": [";
    separator = "";
    for (const FailedPage& failed : host.failed()) {
        out << separator << "{\"path\": " << jsonString(failed.path)
            << ", \"error\": " << jsonString(failed.error) << "}";
        separator = ", ";
    }
    out << "],\n  \"written\": [";
    separator = "";
    for (const std::string& path : host.written()) {
        out << separator << jsonString(path);
        separator = ", ";
    }
    out << "],\n  \"notes\": ";
    writeNoteArray(out, host.notes(), "note");
    out << ",\n  \"skipped\": ";
    writeNoteArray(out, host.skipped(), "reason");
    out << ",\n  \"leftoverTemporaries\": " << host.leftoverTemporaries() << "\n}\n";
}

// The counters come from the statistics, but the number of written pages comes from the host's
// list: 3 pages searched and 1 changed reads "3 pages, 1 written". A dry run shows its note in
// place of that number.
void writeSummary(std::ostream& out, const CliRunHost& host, const RunOutcome& outcome,
                  const SummaryStyle& style) {
    const RunStatistics& s = outcome.statistics;
    const bool descramble = style.kind == RunKind::Descramble;
    if (s.cancelled) out << english().text(str::OperationCancelledByUser) << "\n";
    if (s.failedFiles > 0) out << english().text(str::SomeFilesFailed) << "\n";
    out << style.verb << " " << s.searchedFiles << (s.searchedFiles == 1 ? " page" : " pages");
    if (style.dryRun)
        out << " (dry run: nothing written)";
    else
        out << ", " << host.written().size() << " written";
    if (s.cancelled) out << ", cancelled";
    if (!host.skipped().empty()) out << ", " << host.skipped().size() << " skipped";
    out << "\n";
    out << "  replaced tags: " << s.replacedTags << ", "
        << (descramble ? "replaced text fragments: " : "replaced texts: ") << s.replacedTexts;
    // Left out for descrambling, where the counter does not apply to the work done.
    if (!descramble) out << ", already scrambled tags: " << s.alreadyScrambledTags;
    out << ", other tags: " << s.otherTags << ", failed files: " << s.failedFiles << "\n";
}

} // namespace veilpost::cli
