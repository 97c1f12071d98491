#pragma once

#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace veilpost {

// A message for the user: what kind it is, a title and the text.
struct RunMessage {
    enum class Icon { Information, Warning, Critical, Question };
    Icon icon = Icon::Information;
    std::string title{};
    std::string text{};
};

// A failure during a run: a page that cannot be read or written, or the end of the run.
struct RunError {
    int number = 0;             // the system's error number
    std::string description;    // what went wrong, without the path
    std::filesystem::path path; // the page concerned, if any
    RunMessage message{};       // the error box: "An error occured:" ... "Error (n)"
};

// Changes of the progress display; fields left empty keep their last value.
struct RunProgress {
    std::optional<std::size_t> itemValue{};
    std::optional<std::size_t> itemMaximum{};
    std::optional<std::string> currentTag{};        // the target or address being worked on
    std::optional<std::string> processedTagLabel{}; // "Current processed tag [3/12]" and the like
};

// How a run ended.
struct RunOutcome {
    enum class Kind {
        Declined, // the user answered No to the question; nothing happened
        Completed,
        Cancelled, // stopped by the user; what was written stays written
        Failed,    // ended by an error
    };
    Kind kind = Kind::Completed;
    RunStatistics statistics{};
    // The closing message ("All files processed succesfully!" and the counters), the cancel
    // message, or for a failed run the error box.
    RunMessage message{};
};

// What a run needs from the program around it: a question before it starts, progress, every
// finding, every failure, a cancel poll and its end. Each program that runs the engine shows
// these in its own way.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The question before a run starts; false leaves everything as it was.
    virtual bool confirmStart(const RunMessage& question) = 0;
    // The run begins work on `fileCount` files (enter the busy state).
    virtual void runStarted(std::size_t fileCount) = 0;
    // File `fileNumber` (from 1) of `fileCount` is being opened.
    virtual void fileStarted(std::size_t fileNumber, std::size_t fileCount,
                             const std::string& fileName, const std::string& caption) = 0;
    virtual void progress(const RunProgress& progress) = 0;
    // A finding of the current page. It comes once the page's text that holds it is written
    // (in test mode: once a write would pass), or when the page is done: a page that fails
    // passes on none of its replacements that are not written, and ends with its failure row
    // (RecordKind::FailedFile) with the reason.
    virtual void addRecord(const ReplacementRecord& record) = 0;
    // False when the program keeps and shows none of the records of findings (the counters
    // are all it reports): a run then passes only those of missing and failed files, and
    // leaves out the making of the others, which can be long texts.
    [[nodiscard]] virtual bool keepsRecords() const { return true; }
    // A page was written back (never in test mode), holding `replaced` of the run's
    // replacements: what a write that could not be put in place afterwards takes back
    // (countAsNotWritten, withdrawReplacements).
    virtual void pageWritten(const std::string& path, const PageReplacements& replaced) {
        (void)path, (void)replaced;
    }
    // The run has finished a page: `pageText` is the page as the run left it, in test mode
    // too (where nothing is written). Not called for a page that a cancel left half-done.
    virtual void pageFinished(const std::string& path, const std::string& fileName,
                              const std::string& pageText) {
        (void)path, (void)fileName, (void)pageText;
    }
    // False when pageFinished() makes no use of `pageText`: a run on several threads then keeps
    // no copy of the finished pages until the host hears of them, and passes an empty text.
    [[nodiscard]] virtual bool wantsPageTexts() const { return true; }
    virtual void reportError(const RunError& error) = 0;
    // Something to know about a page that was written all the same (a hard link broken).
    virtual void pageNote(const std::string& path, const std::string& text) {
        (void)path;
        (void)text;
    }
    // Lets the program handle pending input; called right before every cancel poll.
    virtual void pumpEvents() {}
    // Whether the user asked to cancel since the last poll (Escape, Ctrl-C). Must not block.
    virtual bool cancelRequested() = 0;
    // The run is over (leave the busy state) and this is what to tell the user.
    virtual void runFinished(const RunOutcome& outcome) = 0;
};

} // namespace veilpost
