/*
 * Runs the scrambler, the descrambler or the audit over one page held in memory and reports as
 * JSON. For a run, MemoryPage stands in for the disk and RecordingHost for a user interface: the
 * input leaves through read, the changed page comes back through write into the result, and the
 * host's records, notes and first error become the JSON afterwards. MemoryPage holds the result by
 * reference, so the result must outlive it. The audit needs neither object and builds its JSON
 * straight from the findings.
 */
#include "wasm/PageRun.h"

#include "audit/PageAudit.h"
#include "audit/PageBytesAudit.h"
#include "codec/Charset.h"
#include "codec/JsonString.h"
#include "codec/ScrambleRandom.h"
#include "descramble/DescrambleRun.h"
#include "page/DocumentBuffer.h"
#include "page/FileError.h"
#include "page/PageEncoding.h"
#include "run/RunHost.h"
#include "scramble/ScrambleRun.h"
#include "strings/StringTable.h"

#include <cerrno>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

namespace veilpost::wasm {

namespace {

// The run takes a list of paths, so the one page needs a name; MemoryPage ignores the path in each
// of its calls.
constexpr const char* kPagePath = "page";

// The page in memory: read once (handed over without a copy), written into the result. A page
// the caller could not read fails here as a file that cannot be read fails on disk.
class MemoryPage : public PageFiles {
public:
    MemoryPage(std::string input, bool decodedText, PageReadFailure readFailure,
               PageRunResult& result)
        : m_input(std::move(input)), m_decodedText(decodedText), m_readFailure(readFailure),
          m_result(result) {}

    // Denied and Failed still count as existing, so that read is what reports them; only Missing
    // answers false here.
    bool exists(const std::filesystem::path&) override {
        return m_readFailure != PageReadFailure::Missing;
    }
    std::error_code read(const std::filesystem::path&, std::string& bytes) override {
        if (m_readFailure == PageReadFailure::Denied)
            return std::make_error_code(std::errc::permission_denied);
        if (m_readFailure != PageReadFailure::None)
            return std::make_error_code(std::errc::io_error);
        // The limit of a page file, so that the module takes what the command line takes.
        if (m_input.size() > kMaxFileBytes) return makeFileError(FileFault::TooLarge, EFBIG);
        bytes = std::move(m_input);
        // A moved-from string has no guaranteed content, and a short one may merely have been
        // copied; the swap leaves it empty for certain. A second read would therefore succeed with
        // no bytes.
        std::string().swap(m_input);
        return {};
    }
    std::error_code write(const std::filesystem::path&, std::string_view bytes,
                          PageWriteNotes&) override {
        // Copies, since a view does not own its bytes. A second write replaces the first, so the
        // result holds the latest page.
        m_result.page.assign(bytes);
        m_result.changed = true;
        return {};
    }
    [[nodiscard]] bool holdsDecodedText() const override { return m_decodedText; }

private:
    std::string m_input;
    bool m_decodedText;
    PageReadFailure m_readFailure;
    PageRunResult& m_result;
};

// Keeps what the command line's json report shows of a run.
class RecordingHost : public RunHost {
public:
    bool confirmStart(const RunMessage&) override { return true; }
    void runStarted(std::size_t) override {}
    void fileStarted(std::size_t, std::size_t, const std::string&, const std::string&) override {}
    void progress(const RunProgress&) override {}
    void addRecord(const ReplacementRecord& record) override { m_records.push_back(record); }
    [[nodiscard]] bool wantsPageTexts() const override { return false; }
    void reportError(const RunError& error) override {
        // The first description wins: with "a" and then "b" reported, m_error stays "a". An empty
        // one is skipped, so it cannot block a later one.
        if (m_error.empty() && !error.description.empty()) m_error = error.description;
    }
    void pageNote(const std::string&, const std::string& text) override { m_notes.push_back(text); }
    bool cancelRequested() override { return false; }
    void runFinished(const RunOutcome&) override {}

    // The separator starts empty and becomes ", " after the first item, so no notes give [] and
    // two give ["a", "b"]. The statistics go in unquoted, as JSON of their own.
    [[nodiscard]] std::string json(const RunOutcome& outcome, const StringTable& strings) const {
        std::ostringstream out;
        out << "{\"records\": [";
        const char* separator = "";
        for (const ReplacementRecord& record : m_records) {
            out << separator << "{\"old\": " << jsonString(record.oldTag)
                << ", \"new\": " << jsonString(recordNewTagColumn(record, strings))
                << ", \"kind\": " << jsonString(recordKindName(record.kind)) << "}";
            separator = ", ";
        }
        out << "], \"statistics\": " << statisticsJson(outcome.statistics) << ", \"error\": ";
        // A failed run without a page's own reason (out of memory) gives its message.
        const std::string error = !m_error.empty()                           ? m_error
                                  : outcome.kind == RunOutcome::Kind::Failed ? outcome.message.text
                                                                             : std::string();
        out << (error.empty() ? std::string("null") : jsonString(error)) << ", \"notes\": [";
        separator = "";
        for (const std::string& note : m_notes) {
            out << separator << jsonString(note);
            separator = ", ";
        }
        out << "]}";
        return out.str();
    }

private:
    std::vector<ReplacementRecord> m_records;
    std::vector<std::string> m_notes;
    std::string m_error;
};

} // namespace

PageRunResult runPage(PageRunRequest request) {
    PageRunResult result;
    const StringTable strings(request.language);
    RecordingHost host;
    RunOutcome outcome;
    try {
        MemoryPage page(std::move(request.input), request.decodedText, request.readFailure, result);
        const PageWriting writing{.saveMode = SaveMode::OncePerPage};
        if (request.kind == RunKind::Scramble) {
            // With a seed the generator starts from it, and the same seed goes to the run as
            // pageSeed; without one the generator draws on entropy and pageSeed stays empty.
            ScrambleRandom random =
                request.seed ? ScrambleRandom(*request.seed) : ScrambleRandom::fromEntropy();
            outcome = RunScramble({kPagePath},
                                  {.links = request.links,
                                   .writing = writing,
                                   .files = &page,
                                   .pageSeed = request.seed},
                                  host, strings, random);
        } else {
            outcome = RunDescramble(
                {kPagePath},
                {.writing = writing, .files = &page, .allLinks = request.links.allLinks}, host,
                strings);
        }
    } catch (const std::bad_alloc&) {
        // The exception skipped the assignment to outcome, so it is filled by hand: Failed lets
        // json fall back on the message, and a count of 1 leads into the block below. The host
        // keeps what it had recorded.
        result = {};
        outcome.kind = RunOutcome::Kind::Failed;
        outcome.statistics.failedFiles = 1;
        // Whatever it held, the page comes back as it came (below).
        outcome.message.text =
            strings.format(str::LeftUnchanged, {strings.text(str::NounPage),
                                                strings.text(str::NotEnoughMemoryForPage)});
    }
    if (outcome.statistics.failedFiles > 0) {
        // A page that failed is left as it came, whatever was written before the failure.
        result.changed = false;
        // The swap gives the page's memory back before the JSON is built, which clear() need not
        // do.
        std::string().swap(result.page);
    }
    // This stands outside the try block, so memory running out here reaches the caller as
    // std::bad_alloc.
    result.json = host.json(outcome, strings);
    return result;
}

// Decoded text goes straight to AuditPage, which yields findings only; raw bytes go through
// AuditPageBytes, which can also report why they could not be read.
std::string auditPageJson(const std::string& input, bool decodedText, Language language,
                          AuditReader reader) {
    const StringTable strings(language);
    // Bytes are read as a run reads them: a page that cannot be read has no findings and is
    // not clean either, and says why.
    PageBytesAudit audit = decodedText ? PageBytesAudit{.findings = AuditPage(input, reader)}
                                       : AuditPageBytes(input, strings, reader);
    const std::vector<AuditFinding>& findings = audit.findings;
    std::string out = "{\"findings\": [";
    const char* separator = "";
    for (const AuditFinding& f : findings) {
        out += separator;
        out += "{\"line\": " + std::to_string(f.line) +
               ", \"column\": " + std::to_string(f.column) + ", \"text\": " + jsonString(f.text) +
               ", \"reason\": " + jsonString(auditReasonName(f.reason));
        if (!f.character.empty()) out += ", \"character\": " + jsonString(f.character);
        out += ", \"explanation\": " +
               jsonString(auditReasonText(f, strings, AuditAdvice::CommandLine)) + "}";
        separator = ", ";
    }
    out += "]";
    // The error key is left out when there is none, while a run's report writes null. The findings
    // list is present either way, so an empty one means no findings only without this key.
    if (audit.failed()) out += ", \"error\": " + jsonString(audit.failure);
    out += "}";
    return out;
}

} // namespace veilpost::wasm
