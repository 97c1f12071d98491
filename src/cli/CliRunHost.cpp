/*
 * Receives the events of a run, shows them on the error stream and keeps them for the report, and
 * turns stop signals into a cancel request. The signal handler only stores a number, which
 * cancelRequested() reads when the run polls. Failures from several callbacks meet in fail(),
 * which wipes the progress bar before it prints so that messages do not land on the bar's line.
 * m_written and m_writtenReplacements are parallel lists and must change together.
 */
#include "cli/CliRunHost.h"

#include "cli/QuotedName.h"

#include <algorithm>
#include <csignal>
#include <iterator>
#include <ostream>
#include <signal.h>

namespace veilpost::cli {

std::atomic<int>& interruptSignal() {
    static std::atomic<int> signal{0};
    return signal;
}

namespace {

// A signal handler may touch only lock-free atomics; one that takes a lock could deadlock with the
// code it interrupted.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onInterrupt(int signal) {
    int none = 0;
    // Stores the signal only while the value is still 0, so the first one wins: SIGTERM followed
    // by SIGINT stays SIGTERM.
    interruptSignal().compare_exchange_strong(none, signal);
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kBarWidth = 30;

} // namespace

// m_previous has three slots filled by the same index, so a signal added to the list needs a
// larger array too.
static_assert(std::size(kStopSignals) == 3);

InterruptGuard::InterruptGuard() {
    // Cleared before the handlers go in, so that a signal kept from an earlier guard does not
    // cancel this run.
    interruptSignal().store(0);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on; the run stops at its next poll.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &action, &m_previous[i]);
}

// Puts the earlier handlers back but leaves the stored signal, which can still be read after the
// guard is gone.
InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &m_previous[i], nullptr);
}

CliRunHost::CliRunHost(std::ostream& err, CliRunHostOptions options)
    : m_err(err), m_showProgress(options.showProgress), m_keepRecords(options.keepRecords) {
}

void CliRunHost::runStarted(std::size_t) {
}

void CliRunHost::fileStarted(std::size_t fileNumber, std::size_t fileCount,
                             const std::string& fileName, const std::string&) {
    // The zero check also protects the division below.
    if (!m_showProgress || fileCount == 0) return;
    // Integer division rounds down: file 3 of 4 gives 30 * 3 / 4 = 22 marks and 8 dots. fileNumber
    // must not exceed fileCount, or the unsigned subtraction for the dots would wrap around.
    const std::size_t filled = kBarWidth * fileNumber / fileCount;
    const std::string name =
        fileName.size() > 40 ? quotedName(fileName.substr(0, 37)) + "..." : quotedName(fileName);
    m_err << "\r\x1b[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
          << fileNumber << "/" << fileCount << " " << name << std::flush;
    m_barShown = true;
}

void CliRunHost::addRecord(const ReplacementRecord& record) {
    if (m_keepRecords) m_records.push_back(record);
    // A missing file becomes a failure even when records are not kept.
    if (record.kind == RecordKind::MissingFile) fail(record.path, "file not found");
}

void CliRunHost::pageWritten(const std::string& path, const PageReplacements& replaced) {
    m_written.push_back(path);
    m_writtenReplacements.push_back(replaced);
}

void CliRunHost::reportError(const RunError& error) {
    std::string path = error.path.string();
    // A page that fails again (every save of a run is tried) is reported once.
    for (const auto& failed : m_failed)
        if (failed.path == path && failed.error == error.description) return;
    fail(path, error.description);
}

void CliRunHost::lateWriteFailure(const std::string& path, const std::string& error,
                                  RunStatistics& statistics) {
    PageReplacements replaced;
    if (const auto found = std::find(m_written.begin(), m_written.end(), path);
        found != m_written.end()) {
        // The index is taken before the erase, which invalidates the iterator, and then removes
        // the matching entry of the parallel list. For a path that was never recorded as written,
        // replaced stays empty.
        const auto index = found - m_written.begin();
        replaced = m_writtenReplacements[index];
        m_written.erase(found);
        m_writtenReplacements.erase(m_writtenReplacements.begin() + index);
    }
    countAsNotWritten(statistics, replaced);
    if (m_keepRecords) withdrawReplacements(m_records, path, error);
    std::erase_if(m_notes, [&path](const PageNote& note) { return note.path == path; });
    fail(path, error);
}

void CliRunHost::pageNote(const std::string& path, const std::string& text) {
    clearBar();
    m_notes.push_back({path, text});
    m_err << "veilpost-cli: " << quotedName(path) << ": " << text << "\n";
}

void CliRunHost::skip(const std::string& path, const std::string& reason) {
    m_skipped.push_back({path, reason});
    m_err << "veilpost-cli: " << quotedName(path) << ": skipped: " << reason << "\n";
}

#if defined(__EMSCRIPTEN__)
// On node the process's signals reach the JavaScript that started this program (on a worker
// thread), which keeps the first one for this poll (node/NodeSystem.js).
extern "C" int veilpost_pending_signal(void);
#endif

bool CliRunHost::cancelRequested() {
#if defined(__EMSCRIPTEN__)
    if (const int signal = veilpost_pending_signal(); signal != 0) onInterrupt(signal);
#endif
    return interruptSignal().load() != 0;
}

void CliRunHost::runFinished(const RunOutcome& outcome) {
    clearBar();
    if (outcome.kind == RunOutcome::Kind::Failed) {
        // Line breaks become spaces so that the failure stays on one line; a "\r\n" pair leaves
        // two spaces.
        std::string text = outcome.message.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        m_err << "veilpost-cli: " << text << "\n";
    }
}

void CliRunHost::clearBar() {
    // Returns to the start of the line and erases it, but only when a bar was drawn, so plain
    // output gets no escape codes.
    if (m_barShown) m_err << "\r\x1b[K" << std::flush;
    m_barShown = false;
}

void CliRunHost::fail(const std::string& path, const std::string& error) {
    clearBar();
    m_failed.push_back({path, error});
    m_err << "veilpost-cli: " << quotedName(path) << ": " << error << "\n";
}

} // namespace veilpost::cli
