#pragma once

#include "run/RunHost.h"
#include "strings/StringTable.h"

#include <array>
#include <atomic>
#include <iosfwd>
#include <signal.h>
#include <string>
#include <vector>

namespace veilpost::cli {

// The signal that asked the run to stop (SIGINT from Ctrl-C, SIGTERM, SIGHUP), or 0. The run
// polls it like the Escape key.
std::atomic<int>& interruptSignal();
// While it lives, SIGINT, SIGTERM and SIGHUP end a run at its next poll instead of the process:
// pages finished stay, the rest stay untouched, no temporary file is left.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    std::array<struct sigaction, 3> m_previous{}; // SIGINT, SIGTERM, SIGHUP as they were
};

// A failed page for the report.
struct FailedPage {
    std::string path;
    std::string error;
};

// A page written with something to know about it, or an entry passed over.
struct PageNote {
    std::string path;
    std::string text;
};

// The run host of the command-line tool: a progress bar on standard error while it is a
// terminal, one line on standard error for every failure, and everything kept for the report.
struct CliRunHostOptions {
    bool showProgress = false; // the progress bar (on a terminal only)
    bool keepRecords = true;   // without: only the counters, failures and written pages
};

class CliRunHost : public RunHost {
public:
    CliRunHost(std::ostream& err, CliRunHostOptions options);

    bool confirmStart(const RunMessage&) override { return true; }
    void runStarted(std::size_t fileCount) override;
    void fileStarted(std::size_t fileNumber, std::size_t fileCount, const std::string& fileName,
                     const std::string& caption) override;
    void progress(const RunProgress&) override {}
    void addRecord(const ReplacementRecord& record) override;
    [[nodiscard]] bool keepsRecords() const override { return m_keepRecords; }
    [[nodiscard]] bool wantsPageTexts() const override { return false; }
    void pageWritten(const std::string& path, const PageReplacements& replaced) override;
    void reportError(const RunError& error) override;
    void pageNote(const std::string& path, const std::string& text) override;
    bool cancelRequested() override;
    void runFinished(const RunOutcome& outcome) override;

    // A page that was accepted for writing but could not be put in place afterwards: it is no
    // longer written, its replacements give way to its failure row, and `statistics` count
    // it as failed and no longer count its replacements.
    void lateWriteFailure(const std::string& path, const std::string& error,
                          RunStatistics& statistics);
    // An entry that the run leaves alone, with the reason: a symbolic link in a folder, a
    // listed file that is no web page.
    void skip(const std::string& path, const std::string& reason);
    // How many temporary files of interrupted runs were removed (or, by a run that writes
    // nothing, found) before the run.
    void setLeftoverTemporaries(std::size_t count) { m_leftoverTemporaries = count; }

    [[nodiscard]] const std::vector<ReplacementRecord>& records() const { return m_records; }
    [[nodiscard]] const std::vector<FailedPage>& failed() const { return m_failed; }
    [[nodiscard]] const std::vector<std::string>& written() const { return m_written; }
    [[nodiscard]] const std::vector<PageNote>& notes() const { return m_notes; }
    [[nodiscard]] const std::vector<PageNote>& skipped() const { return m_skipped; }
    [[nodiscard]] std::size_t leftoverTemporaries() const { return m_leftoverTemporaries; }

private:
    void clearBar();
    void fail(const std::string& path, const std::string& error);

    std::ostream& m_err;
    bool m_showProgress;
    bool m_keepRecords;
    bool m_barShown = false;
    std::vector<ReplacementRecord> m_records;
    std::vector<FailedPage> m_failed;
    std::vector<std::string> m_written;
    std::vector<PageReplacements> m_writtenReplacements; // beside m_written
    std::vector<PageNote> m_notes;
    std::vector<PageNote> m_skipped;
    std::size_t m_leftoverTemporaries = 0;
};

} // namespace veilpost::cli
