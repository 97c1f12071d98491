#include "cli/CliRunHost.h"

#include <algorithm>
#include <csignal>
#include <ostream>

namespace veilpost::cli {

std::atomic<bool>& interruptRequested() {
    static std::atomic<bool> requested{false};
    return requested;
}

namespace {

extern "C" void onInterrupt(int) {
    interruptRequested().store(true);
}

constexpr std::size_t kBarWidth = 30;

} // namespace

InterruptGuard::InterruptGuard() {
    interruptRequested().store(false);
    std::signal(SIGINT, onInterrupt);
}

InterruptGuard::~InterruptGuard() {
    std::signal(SIGINT, SIG_DFL);
}

CliRunHost::CliRunHost(std::ostream& err, bool showProgress)
    : m_err(err), m_showProgress(showProgress) {
}

void CliRunHost::runStarted(std::size_t) {
}

void CliRunHost::fileStarted(std::size_t fileNumber, std::size_t fileCount,
                             const std::string& fileName, const std::string&) {
    if (!m_showProgress || fileCount == 0) return;
    const std::size_t filled = kBarWidth * fileNumber / fileCount;
    std::string name = fileName.size() > 40 ? fileName.substr(0, 37) + "..." : fileName;
    m_err << "\r\x1b[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
          << fileNumber << "/" << fileCount << " " << name << std::flush;
    m_barShown = true;
}

void CliRunHost::addRecord(const ReplacementRecord& record) {
    m_records.push_back(record);
    if (record.kind == RecordKind::MissingFile) fail(record.path, "file not found");
}

void CliRunHost::pageWritten(const std::string& path) {
    m_written.push_back(path);
}

void CliRunHost::reportError(const RunError& error) {
    std::string path = error.path.string();
    // A page that fails again (every save of a run is tried) is reported once.
    for (const auto& failed : m_failed)
        if (failed.path == path && failed.error == error.description) return;
    fail(path, error.description);
}

void CliRunHost::lateWriteFailure(const std::string& path, const std::string& error) {
    std::erase(m_written, path);
    fail(path, error);
}

bool CliRunHost::cancelRequested() {
    return interruptRequested().load();
}

void CliRunHost::runFinished(const RunOutcome& outcome) {
    clearBar();
    if (outcome.kind == RunOutcome::Kind::Failed) {
        std::string text = outcome.message.text;
        for (char& c : text)
            if (c == '\r' || c == '\n') c = ' ';
        m_err << "veilpost-cli: " << text << "\n";
    }
}

void CliRunHost::clearBar() {
    if (m_barShown) m_err << "\r\x1b[K" << std::flush;
    m_barShown = false;
}

void CliRunHost::fail(const std::string& path, const std::string& error) {
    clearBar();
    m_failed.push_back({path, error});
    m_err << "veilpost-cli: " << path << ": " << error << "\n";
}

} // namespace veilpost::cli
