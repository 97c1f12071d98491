/*
 * Implements the audit subcommand, from its options to its report and exit code. run collects the
 * page paths, then reads and audits the pages in parallel, each into a slot of its own. Only after
 * that does a single pass in path order split the slots into pages read and pages failed, which
 * makes the output independent of the number of jobs. Text and JSON output draw on the same lists
 * and the same summary, so their counts agree. Messages about skipped and failed pages go to the
 * error stream in either format.
 */
#include "audit/PageBytesAudit.h"
#include "cli/CommandPages.h"
#include "cli/Commands.h"
#include "cli/Jobs.h"
#include "cli/QuotedName.h"
#include "cli/Report.h"
#include "cli/StandardInputPage.h"
#include "page/DocumentBuffer.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <new>
#include <ostream>
#include <utility>

namespace veilpost::cli {

namespace {

// A page that was read, also when it has no findings: the page totals of both reports are the size
// of this list.
struct PageFindings {
    std::string path;
    std::vector<AuditFinding> findings;
};

// A page that could not be read or decoded. It is kept apart from PageFindings so that it is not
// counted among the pages read.
struct FailedRead {
    std::string path;
    std::string error;
};

// One reason with its count, for the summary: the reasons in their order, "after" reasons
// by character.
using SummaryKey = std::pair<int, std::string>;

// The enum's numeric value sets the order of the summary, so reordering AuditReason reorders the
// report.
SummaryKey summaryKey(const AuditFinding& finding) {
    return {static_cast<int>(finding.reason), finding.character};
}

// Lists what a harvester can still read in the pages; exit 3 while anything is readable.
class AuditCommand : public Command {
public:
    // Must run before chosen, which reads the subcommand pointer set here. The options are bound
    // to members, so this object has to stay alive and in place while the command line is parsed.
    void addTo(CLI::App& app) override {
        m_app = app.add_subcommand(
            "audit", "List every address a harvester can still read, and why; exit 3 when there "
                     "is one");
        m_app->footer("Reads each page as a harvester does (--reader raw: the source as it stands, "
                      "references count as hidden) and prints file:line:column: address — "
                      "reason.\n"
                      "Example: veilpost-cli audit --reader parser --report json public/ > "
                      "audit.json");
        m_sources.addTo(*m_app);
        // The transformer turns the word, in any letter case, into the true that m_json takes.
        static const std::map<std::string, bool> kFormats = {{"json", true}};
        m_app->add_option("--report", m_json, "Print the findings as json")
            ->transform(CLI::CheckedTransformer(kFormats, CLI::ignore_case));
        // A new reader needs an entry here to be selectable, besides its mention in the help text
        // below. Without the option, m_reader keeps its initial Raw.
        static const std::map<std::string, AuditReader> kReaders = {
            {"raw", AuditReader::Raw},
            {"decoded", AuditReader::Decoded},
            {"parser", AuditReader::Parser}};
        m_app
            ->add_option("--reader", m_reader,
                         "How the harvester reads a page: raw (the source as it stands, the "
                         "default), decoded (every character reference decoded) or parser (an "
                         "HTML parser's attribute values and joined text)")
            ->transform(CLI::CheckedTransformer(kReaders, CLI::ignore_case));
        m_app->add_flag("-q,--quiet", m_quiet, "Print the findings only, without the summary");
        addJobsOption(*m_app, m_jobs,
                      "Read N pages at once (default: the number of cores); the output is the "
                      "same for every N");
    }

    [[nodiscard]] bool chosen() const override { return m_app->parsed(); }

    int run(CommandIo& io) override {
        // The pages come as every command takes them, with the same entries passed over.
        std::vector<SkippedEntry> skipped;
        std::vector<std::string> paths;
        // Any code but success ends the command here, before a page is read or a report begun.
        if (const int code = collectCommandPages(
                "audit", m_sources, io.err,
                [&](const SkippedEntry& entry) {
                    // Reported at once, so these lines come before the messages about failed
                    // pages. The entry is also kept, for the count in the text summary and the
                    // list in the JSON report.
                    io.err << "veilpost-cli: " << quotedName(entry.path)
                           << ": skipped: " << entry.reason << "\n";
                    skipped.push_back(entry);
                },
                paths);
            code != kExitSuccess)
            return code;
        // Every page is read and audited on its own; what is printed follows the pages' order.
        struct Audited {
            // Stays empty when `error` is set.
            std::vector<AuditFinding> findings;
            std::string error; // the page could not be read
        };
        // Sized before the workers start and never resized while they run. Each worker touches
        // only the slot of its own index, so no lock is needed.
        std::vector<Audited> audited(paths.size());
        // Standard input is read once, for its first "-", as a page file is read.
        const auto input = std::find(paths.begin(), paths.end(), "-");
        std::string standardInput;
        std::error_code inputError;
        // Read before the workers start, so that they find the bytes and the error ready.
        if (input != paths.end()) inputError = readStandardInput(io.in, standardInput);
        // Without a "-" this equals paths.size(), an index that no worker gets, so the standard
        // input branches are never taken.
        const auto inputIndex = static_cast<std::size_t>(input - paths.begin());
        forEachInParallel(paths.size(), jobCount(m_jobs), [&](std::size_t i) {
            // Running out of memory on one page becomes that page's error, and the other pages
            // keep their results.
            try {
                std::string bytes;
                if (i == inputIndex && inputError) {
                    audited[i].error = inputError.message();
                    return;
                }
                // Moving is possible because only one index matches. A later "-" finds the input
                // used up and is audited as an empty page: for the paths "-", "a.html", "-", slot
                // 0 gets the input and slot 2 gets no bytes.
                if (i == inputIndex)
                    bytes = std::move(standardInput);
                else if (paths[i] == "-")
                    bytes.clear();
                else if (const std::error_code error = diskPageFiles().read(paths[i], bytes)) {
                    audited[i].error = error.message();
                    return;
                }
                // A page that cannot be read without loss fails as it fails a run: it is not clean.
                PageBytesAudit audit = AuditPageBytes(bytes, englishStrings(), m_reader);
                audited[i].findings = std::move(audit.findings);
                // Empty when the page was decoded, which is what marks the slot as read.
                audited[i].error = std::move(audit.failure);
            } catch (const std::bad_alloc&) {
                audited[i].findings.clear();
                audited[i].error = englishStrings().text(str::NotEnoughMemoryForPage);
            }
        });
        std::vector<PageFindings> pages;
        std::vector<FailedRead> failed;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // The error text is the only mark of failure, so whatever sets it must give a
            // non-empty message.
            if (!audited[i].error.empty()) {
                failed.push_back({paths[i], audited[i].error});
                io.err << "veilpost-cli: " << quotedName(paths[i]) << ": " << audited[i].error
                       << "\n";
                continue;
            }
            // The findings are moved out, so the slots must not be read for them after this loop.
            pages.push_back({paths[i], std::move(audited[i].findings)});
        }
        std::size_t readable = 0;
        for (const PageFindings& page : pages)
            readable += page.findings.size();
        if (m_json)
            writeJson(io.out, pages, failed, skipped);
        else
            writeText(io.out, pages, failed.size(), skipped.size());
        io.out.flush();
        // Findings outrank failures: with two readable addresses in one page and another page
        // unreadable, the code is kExitAddressesFound, and the failure shows only in the messages
        // and the report. Skipped entries do not affect the code.
        if (readable > 0) return kExitAddressesFound;
        return failed.empty() ? kExitSuccess : kExitFilesFailed;
    }

private:
    // Both output formats take their wording from here, so a finding is explained alike in each.
    [[nodiscard]] std::string reasonText(const AuditFinding& finding) const {
        return auditReasonText(finding, m_strings, AuditAdvice::CommandLine);
    }

    // Groups the findings by reason and character. The result points into `pages`, so that list
    // must outlive it and stay unchanged meanwhile. Three findings with one reason, two after "("
    // and one after ":", give two entries with counts 2 and 1.
    [[nodiscard]] std::map<SummaryKey, std::pair<std::size_t, const AuditFinding*>>
    summary(const std::vector<PageFindings>& pages) const {
        std::map<SummaryKey, std::pair<std::size_t, const AuditFinding*>> counts;
        for (const PageFindings& page : pages)
            for (const AuditFinding& finding : page.findings) {
                // A new key starts at a count of 0 with a null pointer; both are set right here,
                // so no entry leaves with a null finding.
                auto& entry = counts[summaryKey(finding)];
                ++entry.first;
                // The last finding of a group stands for it, which works because all of them share
                // the reason and the character.
                entry.second = &finding;
            }
        return counts;
    }

    // The findings, then (unless quiet) the summary: how many are readable in how many of the
    // pages read, and how many pages failed or were skipped.
    void writeText(std::ostream& out, const std::vector<PageFindings>& pages, std::size_t failed,
                   std::size_t skipped) const {
        std::size_t readable = 0, readablePages = 0;
        for (const PageFindings& page : pages) {
            // The path is quoted once per page and used for each of its lines.
            const std::string path = quotedName(page.path);
            for (const AuditFinding& f : page.findings)
                out << path << ":" << f.line << ":" << f.column << ": " << f.text
                    << " \xE2\x80\x94 " << reasonText(f) << "\n";
            readable += page.findings.size();
            if (!page.findings.empty()) ++readablePages;
        }
        // Quiet also drops the "Nothing readable" line, so with no findings nothing at all is
        // written to this stream.
        if (m_quiet) return;
        std::string passedOver;
        // Adds for instance ", 1 failed, 2 skipped"; a count of zero is left out.
        if (failed > 0) passedOver += ", " + std::to_string(failed) + " failed";
        if (skipped > 0) passedOver += ", " + std::to_string(skipped) + " skipped";
        if (readable == 0) {
            out << "Nothing readable in " << pages.size()
                << (pages.size() == 1 ? " page" : " pages") << passedOver << "\n";
            return;
        }
        // Three findings in two of five pages read, with one more failed, give "3 readable in 2 of
        // 5 pages, 1 failed:". The failed page is not among the five.
        out << readable << " readable in " << readablePages << " of " << pages.size()
            << (pages.size() == 1 ? " page" : " pages") << passedOver << ":\n";
        for (const auto& [key, entry] : summary(pages))
            out << "  " << entry.first << "  " << reasonText(*entry.second) << "\n";
    }

    // Writes the object by hand, so every string value must pass through jsonString and every
    // entry must handle its own separator. m_quiet has no effect here: the summary is always part
    // of the report.
    void writeJson(std::ostream& out, const std::vector<PageFindings>& pages,
                   const std::vector<FailedRead>& failed,
                   const std::vector<SkippedEntry>& skipped) const {
        out << "{\n";
        // The raw reader's report stays as it always was.
        if (m_reader != AuditReader::Raw)
            out << "  \"reader\": " << jsonString(auditReaderName(m_reader)) << ",\n";
        out << "  \"findings\": [";
        // Goes before each entry and changes to a comma form after the first. It thereby also
        // tells, at the closing bracket, whether anything was written.
        const char* separator = "\n";
        std::size_t readablePages = 0;
        for (const PageFindings& page : pages) {
            if (!page.findings.empty()) ++readablePages;
            for (const AuditFinding& f : page.findings) {
                out << separator << "    {\"path\": " << jsonString(page.path)
                    << ", \"line\": " << f.line << ", \"column\": " << f.column
                    << ", \"text\": " << jsonString(f.text)
                    << ", \"reason\": " << jsonString(auditReasonName(f.reason));
                // The key is left out, not written as an empty string, when the finding names no
                // character.
                if (!f.character.empty()) out << ", \"character\": " << jsonString(f.character);
                out << ", \"explanation\": " << jsonString(reasonText(f)) << "}";
                separator = ",\n";
            }
        }
        // An empty list closes as "[]" on one line; otherwise the bracket goes on a line of its
        // own.
        out << (separator[0] == ',' ? "\n  " : "") << "],\n  \"summary\": [";
        // Must be set back, or the first summary entry would begin with a comma.
        separator = "\n";
        for (const auto& [key, entry] : summary(pages)) {
            out << separator
                << "    {\"reason\": " << jsonString(auditReasonName(entry.second->reason));
            if (!entry.second->character.empty())
                out << ", \"character\": " << jsonString(entry.second->character);
            out << ", \"explanation\": " << jsonString(reasonText(*entry.second))
                << ", \"count\": " << entry.first << "}";
            separator = ",\n";
        }
        out << (separator[0] == ',' ? "\n  " : "") << "],\n";
        // As in the text summary, "pages" counts only pages that were read; the failed ones are
        // listed after it.
        out << "  \"pages\": " << pages.size() << ", \"readablePages\": " << readablePages
            << ",\n  \"failed\": [";
        // The two lists that follow are written on one line, so their separator starts out empty.
        separator = "";
        for (const FailedRead& f : failed) {
            out << separator << "{\"path\": " << jsonString(f.path)
                << ", \"error\": " << jsonString(f.error) << "}";
            separator = ", ";
        }
        out << "],\n  \"skipped\": [";
        separator = "";
        for (const SkippedEntry& entry : skipped) {
            out << separator << "{\"path\": " << jsonString(entry.path)
                << ", \"reason\": " << jsonString(entry.reason) << "}";
            separator = ", ";
        }
        out << "]\n}\n";
    }

    // Null until addTo has run; the parent CLI::App owns the subcommand.
    CLI::App* m_app = nullptr;
    PageSources m_sources; // PATHs, --list, --follow
    bool m_json = false;
    bool m_quiet = false;
    AuditReader m_reader = AuditReader::Raw;
    // Stays 0 when no number of jobs is given; jobCount turns it into the number run uses.
    std::size_t m_jobs = 0;
    const StringTable m_strings{Language::English};
};

} // namespace

std::unique_ptr<Command> makeAuditCommand() {
    return std::make_unique<AuditCommand>();
}

} // namespace veilpost::cli
