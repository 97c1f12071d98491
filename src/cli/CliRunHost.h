#pragma once

#include "run/RunHost.h"
#include "strings/StringTable.h"

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

namespace veilpost::cli {

// Set by the Ctrl-C handler; the run polls it like the Escape key.
std::atomic<bool>& interruptRequested();
// Installs the Ctrl-C handler for the lifetime of the object.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// A failed page for the report.
struct FailedPage {
    std::string path;
    std::string error;
};

// The run host of the command-line tool: a progress bar on standard error while it is a
// terminal, one line on standard error for every failure, and everything kept for the report.
class CliRunHost : public RunHost {
public:
    CliRunHost(std::ostream& err, bool showProgress);

    bool confirmStart(const RunMessage&) override { return true; }
    void runStarted(std::size_t fileCount) override;
    void fileStarted(std::size_t fileNumber, std::size_t fileCount, const std::string& fileName,
                     const std::string& caption) override;
    void progress(const RunProgress&) override {}
    void addRecord(const ReplacementRecord& record) override;
    void pageWritten(const std::string& path) override;
    void reportError(const RunError& error) override;
    bool cancelRequested() override;
    void runFinished(const RunOutcome& outcome) override;

    // A page that was accepted for writing but could not be put in place afterwards.
    void lateWriteFailure(const std::string& path, const std::string& error);

    [[nodiscard]] const std::vector<ReplacementRecord>& records() const { return m_records; }
    [[nodiscard]] const std::vector<FailedPage>& failed() const { return m_failed; }
    [[nodiscard]] const std::vector<std::string>& written() const { return m_written; }

private:
    void clearBar();
    void fail(const std::string& path, const std::string& error);

    std::ostream& m_err;
    bool m_showProgress;
    bool m_barShown = false;
    std::vector<ReplacementRecord> m_records;
    std::vector<FailedPage> m_failed;
    std::vector<std::string> m_written;
};

} // namespace veilpost::cli
