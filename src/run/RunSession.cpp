/*
 * Drives one run over a list of pages and keeps what the host is told in step with what was
 * written. run() asks the start question, calls the step for the paths in turn, settles the page
 * after it and hands the outcome to the host. Within a step, beginPage() opens and loads a page,
 * pageChanged() and pageDone() may lead to save(), and settlePage() closes it. Records found
 * meanwhile wait in m_held and the replacement counters are marked at each write, so that a
 * failing page can take back what was not saved.
 */
#include "run/RunSession.h"

#include <cerrno>
#include <new>
#include <stdexcept>

namespace veilpost {

namespace {

constexpr const char* kMessageLineBreak = "\r\n";

} // namespace

// Asks the disk itself, whereas RunSession::pageExists() asks the PageFiles the session was given.
bool pageFileExists(const std::string& path) {
    return diskPageFiles().exists(path);
}

// "a/b.htm" gives "b.htm"; a path that ends in a separator, such as "a/", gives an empty name.
std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The session passes itself to the buffer as its DocumentReporter, which works only in here
// because that base is private.
RunSession::RunSession(RunKind kind, RunHost& host, const StringTable& strings, PageFiles& files,
                       PageWriting writing)
    : m_kind(kind), m_host(host), m_strings(strings), m_writing(writing), m_files(files),
      m_buffer(*this, files, strings) {
}

bool RunSession::pageExists(const std::string& path) {
    return m_files.exists(path);
}

// Events are pumped before the question, so that a cancel waiting among them can count at this
// very poll. run() chooses the closing message by m_statistics.cancelled, so it must be set along
// with m_cancelled.
bool RunSession::cancelPolled() {
    m_host.pumpEvents();
    if (!m_cancelled) m_cancelled = m_host.cancelRequested();
    if (m_cancelled) m_statistics.cancelled = true;
    return m_cancelled;
}

RunOutcome RunSession::run(const std::vector<std::string>& paths, const FileStep& step) {
    // A declined run returns before runStarted(), so the host gets no runFinished() either.
    if (!m_host.confirmStart(startQuestion(m_kind, m_strings)))
        return {.kind = RunOutcome::Kind::Declined};
    RunOutcome outcome;
    try {
        const std::size_t n = paths.size();
        m_host.runStarted(n);
        for (std::size_t f = 1; f <= n; ++f) {
            // The pages the run worked on: all of them, unless it stopped early.
            m_statistics.searchedFiles = f;
            // Stays true when the step throws for lack of memory, which is what lets the loop go
            // on to the next page.
            bool goOn = true;
            bool outOfMemory = false;
            try {
                goOn = step(f, n, paths[f - 1]);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            } catch (const std::length_error&) {
                // A string or vector asked to grow past its maximum size throws this instead of
                // bad_alloc; it is treated alike.
                outOfMemory = true;
            }
            // Told once the exception is gone, with whatever it held.
            if (outOfMemory) pageOutOfMemory(paths[f - 1]);
            // Does nothing when pageDone() has settled the page already; it catches steps that
            // returned or threw before that.
            settlePage();
            if (!goOn) break;
        }
        outcome = m_statistics.cancelled ? cancelledOutcome(m_strings, m_statistics)
                                         : completedOutcome(m_kind, m_strings, m_statistics);
    } catch (const std::exception& e) {
        // Reached by exceptions other than the two caught per page, and by one thrown while
        // pageOutOfMemory() reports. The open page's held records go out before the run is closed.
        settlePage();
        outcome = {.kind = RunOutcome::Kind::Failed,
                   .statistics = m_statistics,
                   .message = makeError(0, e.what(), m_path).message};
    }
    m_host.runFinished(outcome);
    return outcome;
}

// Marks the page as failed for lack of memory and reports it. An open page is only marked here,
// and its failure row follows when run() settles it. If the page was never opened, it is opened
// now, so that the same settling gives it a row.
void RunSession::pageOutOfMemory(const std::string& path) {
    // Whatever the page held is let go first, so that the report and the next page have room.
    std::string().swap(m_buffer.text());
    // What became of the page: it holds what was last written to it, or is as it was.
    const bool written = m_pageOpen && m_path == path && m_pageWritten;
    const std::string reason =
        written
            ? m_strings.text(str::NotEnoughMemoryForPage)
            : m_strings.format(str::LeftUnchanged, {m_strings.text(str::NounPage),
                                                    m_strings.text(str::NotEnoughMemoryForPage)});
    if (!m_pageOpen || m_path != path) {
        // A page done with already has its failure row, when it failed.
        if (m_path == path && m_pageFailed) {
            m_host.reportError(makeError(ENOMEM, reason, path));
            return;
        }
        // Another page may still be open, and openPage() would drop its held records.
        settlePage();
        openPage(path);
    }
    if (!m_pageFailed) {
        ++m_statistics.failedFiles;
        m_failure = reason;
    }
    m_pageFailed = true;
    m_host.reportError(makeError(ENOMEM, reason, path));
}

// With no page open, as at the start of a step, the row goes straight to the host; otherwise it
// waits with that page's records.
void RunSession::recordMissingFile(const std::string& path) {
    addRecord({.kind = RecordKind::MissingFile, .fileName = fileNameOf(path), .path = path});
    ++m_statistics.failedFiles;
}

// Resets the state kept per page. Callers settle the previous page first, since m_held is emptied
// here without being passed on. Both marks start at the current counters, so a page that fails
// before any write takes back all its replacements.
void RunSession::openPage(const std::string& path) {
    m_path = path;
    m_fileName = fileNameOf(path);
    m_pageFailed = false;
    m_pageWritten = false;
    m_failure.clear();
    m_held.clear();
    m_pageOpen = true;
    m_atPageStart = m_atLastWrite = replacedSoFar();
}

PageReplacements RunSession::replacedSoFar() const {
    return {.tags = m_statistics.replacedTags, .texts = m_statistics.replacedTexts};
}

void RunSession::addRecord(const ReplacementRecord& record) {
    if (m_pageOpen)
        m_held.push_back(record);
    else
        m_host.addRecord(record);
}

void RunSession::passHeldRecords() {
    for (const ReplacementRecord& record : m_held)
        m_host.addRecord(record);
    m_held.clear();
}

// Clearing m_pageOpen first makes a second call harmless and sends later records directly to the
// host. The failure row comes after the page's other records.
void RunSession::settlePage() {
    if (!m_pageOpen) return;
    m_pageOpen = false;
    if (m_pageFailed) {
        // A page that failed holds on disk what was last written, and nothing since: what was
        // replaced after that did not happen.
        std::erase_if(m_held, [](const ReplacementRecord& r) { return isReplacement(r.kind); });
        // With 5 tags counted at the last write and 8 now, the count returns to 5. The other
        // counters keep their findings, as these do not depend on a write.
        m_statistics.replacedTags = m_atLastWrite.tags;
        m_statistics.replacedTexts = m_atLastWrite.texts;
    }
    passHeldRecords();
    if (m_pageFailed) m_host.addRecord(failedFileRecord(m_path, m_failure));
}

// The page is opened before it is loaded, because openPage() clears the failure state and an error
// reported during loading must survive.
bool RunSession::beginPage(std::size_t fileNumber, std::size_t fileCount, const std::string& path) {
    settlePage();
    openPage(path);
    m_host.pumpEvents();
    m_host.fileStarted(fileNumber, fileCount, m_fileName,
                       counterLabel(str::CurrentProcessingFile, fileNumber, fileCount));
    const bool loaded = m_buffer.LoadDocument(path);
    m_saved = TextFingerprint::of(m_buffer.text());
    return loaded;
}

void RunSession::pageChanged() {
    if (m_writing.saveMode == SaveMode::AfterEveryChange) save();
}

// Saving comes before settling: a save that fails can still mark the page as failed, and
// settlePage() decides by that mark which records and counts remain.
void RunSession::pageDone(bool finished) {
    if (m_writing.saveMode == SaveMode::OncePerPage && finished) save();
    settlePage();
    if (finished) m_host.pageFinished(m_path, m_fileName, m_buffer.text());
}

void RunSession::save() {
    // Nothing to write: the page on disk holds what the records say.
    if (m_saved.matches(m_buffer.text())) {
        passHeldRecords();
        return;
    }
    // Test mode writes nothing, yet fails where a real run would: the page is checked as far as
    // can be done without writing it, and counts as saved when it passes.
    const bool saved =
        m_writing.testMode ? m_buffer.CheckSaveDocument(m_path) : m_buffer.SaveDocument(m_path);
    // The held records and the last-write mark stay untouched, so settlePage() can still take the
    // unsaved replacements back.
    if (!saved) return;
    // Saved once per page, a page is never compared again.
    if (m_writing.saveMode == SaveMode::AfterEveryChange)
        m_saved = TextFingerprint::of(m_buffer.text());
    // The mark moves only after a successful save or check. If the page began at 5 tags and stands
    // at 8, the host is told of 3, counted from the page's start and not from the previous write.
    m_atLastWrite = replacedSoFar();
    passHeldRecords();
    m_pageWritten = !m_writing.testMode;
    if (!m_writing.testMode)
        m_host.pageWritten(m_path, {.tags = m_atLastWrite.tags - m_atPageStart.tags,
                                    .texts = m_atLastWrite.texts - m_atPageStart.texts});
}

// The loop runs once more than there are pieces: a count of 2 polls three times and calls step for
// 0 and 1. A cancel seen at the last poll returns false although every piece was handled.
bool RunSession::walkPieceList(std::size_t count, const std::function<void(std::size_t k)>& step) {
    for (std::size_t k = 0; k <= count; ++k) {
        if (cancelPolled()) return false;
        if (k < count) step(k);
    }
    return true;
}

void RunSession::flushRecords(std::vector<ReplacementRecord>& records) {
    if (m_host.keepsRecords())
        for (const auto& record : records)
            addRecord(record);
    records.clear();
}

std::string RunSession::counterLabel(int id, std::size_t i, std::size_t n) const {
    // The qualifier is needed, since the member of the same name hides the free function here.
    return veilpost::counterLabel(m_strings, id, i, n);
}

std::string counterLabel(const StringTable& strings, int id, std::size_t i, std::size_t n) {
    return strings.text(id) + " [" + std::to_string(i) + "/" + std::to_string(n) + "]";
}

RunMessage startQuestion(RunKind kind, const StringTable& strings) {
    return {.icon = RunMessage::Icon::Question,
            .title = strings.text(kind == RunKind::Scramble ? str::StartScrambling
                                                            : str::StartDescrambling),
            .text = strings.text(str::ReallyProcess)};
}

RunOutcome completedOutcome(RunKind kind, const StringTable& strings, const RunStatistics& s) {
    // The descramble run names its text counter after what it checks and, finding nothing
    // already scrambled by definition, shows 0 there.
    const bool descramble = kind == RunKind::Descramble;
    const int textFragmentsLabelId = descramble ? str::CheckedTextFragments : str::ReplacedTexts;
    const auto line = [&strings](int id, std::uint64_t value) {
        return strings.text(id) + " " + std::to_string(value);
    };
    // A run in which files failed must not open with "All files processed succesfully!".
    std::string text =
        strings.text(s.failedFiles > 0 ? str::SomeFilesFailed : str::AllFilesProcessed);
    text.append(kMessageLineBreak).append(kMessageLineBreak);
    text.append(strings.text(str::Statistics)).append(kMessageLineBreak).append(kMessageLineBreak);
    text.append(line(str::SearchedFiles, s.searchedFiles)).append(kMessageLineBreak);
    text.append(line(str::ReplacedTags, s.replacedTags)).append(kMessageLineBreak);
    text.append(line(textFragmentsLabelId, s.replacedTexts)).append(kMessageLineBreak);
    text.append(line(str::AlreadyScrambledTags, descramble ? 0 : s.alreadyScrambledTags))
        .append(kMessageLineBreak);
    text.append(line(str::OtherTags, s.otherTags)).append(kMessageLineBreak);
    text.append(line(str::FailedFiles, s.failedFiles));
    // Failed files change the opening line and the icon, but the kind stays Completed; Failed is
    // for a run ended by an exception.
    return {.kind = RunOutcome::Kind::Completed,
            .statistics = s,
            .message = {.icon = s.failedFiles > 0 ? RunMessage::Icon::Warning
                                                  : RunMessage::Icon::Information,
                        .title = strings.text(str::Complete),
                        .text = text}};
}

RunOutcome cancelledOutcome(const StringTable& strings, const RunStatistics& s) {
    return {.kind = RunOutcome::Kind::Cancelled,
            .statistics = s,
            .message = {.icon = RunMessage::Icon::Warning,
                        .title = strings.text(str::OperationCancelled),
                        .text = strings.text(str::OperationCancelledByUser)}};
}

// The number appears only in the title, as " (0)" for an exception that carries none. An empty
// path, as when no page was opened yet, leaves out the "path: " prefix.
RunError RunSession::makeError(int number, const std::string& description,
                               const std::filesystem::path& path) const {
    RunError error{.number = number, .description = description, .path = path};
    std::string text = m_strings.text(str::AnErrorOccured) + kMessageLineBreak + kMessageLineBreak;
    if (!path.empty()) text.append(path.string()).append(": ");
    text.append(description);
    error.message = {.icon = RunMessage::Icon::Warning,
                     .title = m_strings.text(str::Error) + " (" + std::to_string(number) + ")",
                     .text = text};
    return error;
}

// Only the first error of a page sets its reason and raises failedFiles, so a page counts once
// however many errors it has; each one is still reported.
void RunSession::documentError(const DocumentError& error) {
    if (!m_pageFailed) {
        m_pageFailed = true;
        m_failure = error.description;
        ++m_statistics.failedFiles;
    }
    m_host.reportError(makeError(error.number, error.description, error.path));
}

void RunSession::documentNote(const DocumentNote& note) {
    m_host.pageNote(note.path.string(), note.text);
}

} // namespace veilpost
