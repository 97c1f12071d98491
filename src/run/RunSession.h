#pragma once

#include "strings/StringTable.h"
#include "page/DocumentBuffer.h"
#include "run/RunHost.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veilpost {

// When a run writes a page back.
enum class SaveMode {
    AfterEveryChange, // after every rewritten link and after the text pass, as the window does
    OncePerPage,      // once, when the page is done, and only if its text changed
};

// What both runs share: the host, the string table, the counters, the sticky cancel poll,
// the document buffer and the bookkeeping of failed files.
class RunSession : private DocumentReporter {
public:
    RunSession(RunHost& host, const StringTable& strings, PageFiles& files);

    [[nodiscard]] RunHost& host() { return m_host; }
    [[nodiscard]] const StringTable& strings() const { return m_strings; }
    [[nodiscard]] RunStatistics& statistics() { return m_statistics; }
    [[nodiscard]] DocumentBuffer& buffer() { return m_buffer; }

    // Pumps events and polls for cancel. Once a poll has said yes, every later poll says yes
    // too, so the run stops at its next poll instead of going on to the last file.
    bool cancelPolled();

    // A listed file that does not exist: its red row and a failed file.
    void recordMissingFile(const std::string& path);

    // Begins the work on one existing page: progress, then loading it into the buffer.
    // False when it could not be read (reported and counted as failed).
    bool beginPage(std::size_t fileNumber, std::size_t fileCount, const std::string& path);
    // Writes the buffer back to the current page; a failure is reported and counts the page
    // as failed once.
    void savePage();

    // Passes the records made since `from` on to the host and drops them.
    void flushRecords(std::vector<ReplacementRecord>& records);

    [[nodiscard]] const std::string& currentPath() const { return m_path; }
    [[nodiscard]] const std::string& currentFileName() const { return m_fileName; }

    // "Current processed tag [i/n]" and the like: text of `id`, " [", i, "/", n, "]".
    [[nodiscard]] std::string counterLabel(int id, std::size_t i, std::size_t n) const;

    // What a run does with one listed file (numbered from 1 of `count`); false stops the run.
    using FileStep =
        std::function<bool(std::size_t number, std::size_t count, const std::string& path)>;

    // The frame of both runs: the question, then every file through `step`, then the closing
    // message (with `textCounterId` as the label of the text counter), the cancel message or,
    // when something throws, the error box, handed to the host. Never throws.
    RunOutcome run(const RunMessage& question, const std::vector<std::string>& paths,
                   const FileStep& step, int textCounterId, bool alreadyScrambledIsZero);

    // The closing message of a completed run, the cancel message, or the error box.
    [[nodiscard]] RunOutcome completedOutcome(int textFragmentsLabelId,
                                              bool alreadyScrambledIsZero) const;
    [[nodiscard]] RunOutcome cancelledOutcome() const;
    [[nodiscard]] RunOutcome failedOutcome(const RunError& error) const;
    [[nodiscard]] RunError makeError(int number, const std::string& description,
                                     const std::filesystem::path& path) const;

private:
    void documentError(const DocumentError& error) override;

    RunHost& m_host;
    const StringTable& m_strings;
    RunStatistics m_statistics;
    DocumentBuffer m_buffer;
    bool m_cancelled = false;
    std::string m_path;
    std::string m_fileName;
    bool m_pageFailed = false;
};

// True when something that can be read as a file stands at `path` (folders do not count).
[[nodiscard]] bool pageFileExists(const std::string& path);

// The file name of a path without its folder.
[[nodiscard]] std::string fileNameOf(const std::string& path);

} // namespace veilpost
