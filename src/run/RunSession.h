#pragma once

#include "page/DocumentBuffer.h"
#include "run/RunHost.h"
#include "run/TextFingerprint.h"
#include "strings/StringTable.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veilpost {

// Which run a session serves: it decides the question before the run and how the closing
// message names and counts its findings.
enum class RunKind { Scramble, Descramble };

// When a run writes a page back.
enum class SaveMode {
    AfterEveryChange, // after every change the run makes to the page
    OncePerPage,      // once, when the run has finished the page
    Never,            // never, nor checked for writing: a run that only looks
};

// How a session treats the pages it changes.
struct PageWriting {
    SaveMode saveMode = SaveMode::AfterEveryChange;
    bool testMode = false; // find and report everything, write nothing
};

// What both runs share: the host, the string table, the counters, the sticky cancel poll,
// the document buffer, when a page is written, and the bookkeeping of failed files.
class RunSession : private DocumentReporter {
public:
    RunSession(RunKind kind, RunHost& host, const StringTable& strings, PageFiles& files,
               PageWriting writing);

    [[nodiscard]] RunHost& host() { return m_host; }
    [[nodiscard]] const StringTable& strings() const { return m_strings; }
    [[nodiscard]] RunStatistics& statistics() { return m_statistics; }
    [[nodiscard]] DocumentBuffer& buffer() { return m_buffer; }

    // Pumps events and polls for cancel. Once a poll has said yes, every later poll says yes
    // too, so the run stops at its next poll instead of going on to the last file.
    bool cancelPolled();

    // True when a page stands at `path` where the session reads pages.
    [[nodiscard]] bool pageExists(const std::string& path);

    // A listed file that does not exist: its red row and a failed file.
    void recordMissingFile(const std::string& path);

    // Begins the work on one existing page: progress, then loading it into the buffer.
    // False when it could not be read (reported and counted as failed).
    bool beginPage(std::size_t fileNumber, std::size_t fileCount, const std::string& path);

    // True when pageChanged() writes the page, or in test mode checks it as a write would
    // (SaveMode::AfterEveryChange): the buffer must hold the page's current text then.
    [[nodiscard]] bool writesEveryChange() const {
        return m_writing.saveMode == SaveMode::AfterEveryChange;
    }

    // The run changed the page: with SaveMode::AfterEveryChange it is written now. Nothing is
    // written when the page's text is what its file already holds. Test mode writes nothing but
    // fails where a write would fail, as far as that can be told without writing.
    void pageChanged();
    // The run is done with the page; `finished` is false when a cancel left it half-done. With
    // SaveMode::OncePerPage a finished page whose text changed is written now; a half-done one
    // stays as it is on disk. The host hears of the page's records, of its failure row when it
    // failed, and of every finished page.
    void pageDone(bool finished);

    // Walks a list that the run cut at ";" into `count` pieces: such a list ends with an empty
    // piece, which the counters ("n of count + 1") and the cancel polls include. Polls before
    // every piece and calls `step(k)` for pieces 0 to count - 1. False when cancelled.
    bool walkPieceList(std::size_t count, const std::function<void(std::size_t k)>& step);

    // A finding of the current page. The host hears of it once the page's text that holds it is
    // written (in test mode: once a write would pass), or when the page is done; the
    // replacements of a page that fails, as far as they were not written, never reach it.
    void addRecord(const ReplacementRecord& record);
    // Adds the records made since the last call (when the host keeps records) and drops them.
    void flushRecords(std::vector<ReplacementRecord>& records);

    [[nodiscard]] const std::string& currentPath() const { return m_path; }
    [[nodiscard]] const std::string& currentFileName() const { return m_fileName; }

    // "Current processed tag [i/n]" and the like: text of `id`, " [", i, "/", n, "]".
    [[nodiscard]] std::string counterLabel(int id, std::size_t i, std::size_t n) const;

    // What a run does with one listed file (numbered from 1 of `count`); false stops the run.
    using FileStep =
        std::function<bool(std::size_t number, std::size_t count, const std::string& path)>;

    // The frame of both runs: the question, then every file through `step` (after which the
    // page's records are settled, as pageDone() settles them), then the closing
    // message, the cancel message or, when something throws, the error box, handed to the
    // host. A page for which memory runs out (std::bad_alloc) fails alone: it is reported and
    // counted as failed, and the run goes on with the next one. Never throws.
    RunOutcome run(const std::vector<std::string>& paths, const FileStep& step);

private:
    void openPage(const std::string& path);
    // Passes the page's held records on; for a failed page without the replacements not
    // written, whose counts it takes back, and then its failure row.
    void settlePage();
    void passHeldRecords();
    [[nodiscard]] PageReplacements replacedSoFar() const;
    void pageOutOfMemory(const std::string& path);
    void documentError(const DocumentError& error) override;
    void documentNote(const DocumentNote& note) override;
    void save();
    [[nodiscard]] RunError makeError(int number, const std::string& description,
                                     const std::filesystem::path& path) const;

    RunKind m_kind;
    RunHost& m_host;
    const StringTable& m_strings;
    PageWriting m_writing;
    PageFiles& m_files;
    RunStatistics m_statistics;
    DocumentBuffer m_buffer;
    // The page's text as its file holds it (as loaded or last written), so that a page whose
    // text did not change is never rewritten; a fingerprint, since a copy would double the
    // memory a large page takes.
    TextFingerprint m_saved;
    bool m_cancelled = false;
    std::string m_path;
    std::string m_fileName;
    bool m_pageFailed = false;
    std::string m_failure; // why the page failed, first reason
    bool m_pageOpen = false;
    bool m_pageWritten = false; // the current page's file was written at least once
    // The current page's records not yet written (or, in test mode, checked).
    std::vector<ReplacementRecord> m_held;
    // The replacement counters when the page was begun, and when its text was last written.
    PageReplacements m_atPageStart;
    PageReplacements m_atLastWrite;
};

// The question before a run of `kind`.
[[nodiscard]] RunMessage startQuestion(RunKind kind, const StringTable& strings);
// How a run of `kind` that went to its end, or was cancelled, ends with the counters `s`: the
// closing message ("All files processed succesfully!" and the counters) or the cancel message.
[[nodiscard]] RunOutcome completedOutcome(RunKind kind, const StringTable& strings,
                                          const RunStatistics& s);
[[nodiscard]] RunOutcome cancelledOutcome(const StringTable& strings, const RunStatistics& s);
// "Current processed tag [i/n]" and the like: text of `id`, " [", i, "/", n, "]".
[[nodiscard]] std::string counterLabel(const StringTable& strings, int id, std::size_t i,
                                       std::size_t n);

// True when something that can be read as a file stands at `path` (folders do not count), or
// something that cannot even be looked at, such as a symbolic link loop, whose reading then
// gives the reason.
[[nodiscard]] bool pageFileExists(const std::string& path);

// The file name of a path without its folder.
[[nodiscard]] std::string fileNameOf(const std::string& path);

} // namespace veilpost
