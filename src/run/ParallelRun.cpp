#include "run/ParallelRun.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <variant>

namespace veilpost {

namespace {

// How many pages per thread may be begun ahead of the page the host hears of next.
constexpr std::size_t kPagesAheadPerThread = 4;

struct FileStart {
    std::string fileName;
};
struct Written {
    std::string path;
    PageReplacements replaced;
};
struct Note {
    std::string path;
    std::string text;
};
struct Finished {
    std::string path;
    std::string fileName;
    std::string pageText;
};
using PageEvent = std::variant<FileStart, ReplacementRecord, Written, RunError, Note, Finished>;

// Lets go of what a page told but its start and its write (which the host must hear of).
void dropFindings(std::vector<PageEvent>& events) {
    std::erase_if(events, [](const PageEvent& event) {
        return !std::holds_alternative<FileStart>(event) && !std::holds_alternative<Written>(event);
    });
}

// The host of one page's run on a worker thread: keeps what the run tells, to be passed on in
// page order. Cancel polls go straight to the real host.
class PageRecorder : public RunHost {
public:
    PageRecorder(RunHost& target, bool keepsRecords, bool keepsPageTexts)
        : m_target(target), m_keepsRecords(keepsRecords), m_keepsPageTexts(keepsPageTexts) {}

    bool confirmStart(const RunMessage&) override { return true; }
    void runStarted(std::size_t) override {}
    void fileStarted(std::size_t, std::size_t, const std::string& fileName,
                     const std::string&) override {
        events.emplace_back(FileStart{fileName});
    }
    void progress(const RunProgress&) override {}
    void addRecord(const ReplacementRecord& record) override { events.emplace_back(record); }
    [[nodiscard]] bool keepsRecords() const override { return m_keepsRecords; }
    void pageWritten(const std::string& path, const PageReplacements& replaced) override {
        events.emplace_back(Written{path, replaced});
    }
    void pageFinished(const std::string& path, const std::string& fileName,
                      const std::string& pageText) override {
        events.emplace_back(Finished{path, fileName, m_keepsPageTexts ? pageText : std::string()});
    }
    void reportError(const RunError& error) override {
        try {
            events.emplace_back(error);
        } catch (const std::bad_alloc&) {
            // Memory ran out for the page, most likely: its findings go, and make room for why.
            dropFindings(events);
            events.emplace_back(error);
        }
    }
    void pageNote(const std::string& path, const std::string& text) override {
        events.emplace_back(Note{path, text});
    }
    bool cancelRequested() override { return m_target.cancelRequested(); }
    void runFinished(const RunOutcome&) override {}

    std::vector<PageEvent> events;

private:
    RunHost& m_target;
    bool m_keepsRecords;
    bool m_keepsPageTexts;
};

struct PageResult {
    std::vector<PageEvent> events;
    RunOutcome outcome;
    // Memory ran out for the page: it failed, and its error is made once it is reported.
    bool outOfMemory = false;
};

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Tells the host one thing a page told.
void tell(const PageEvent& event, std::size_t number, std::size_t count, RunHost& host,
          const StringTable& strings) {
    std::visit(
        Overloaded{
            [&](const FileStart& start) {
                host.fileStarted(number, count, start.fileName,
                                 counterLabel(strings, str::CurrentProcessingFile, number, count));
            },
            [&](const ReplacementRecord& record) { host.addRecord(record); },
            [&](const Written& written) { host.pageWritten(written.path, written.replaced); },
            [&](const RunError& error) { host.reportError(error); },
            [&](const Note& note) { host.pageNote(note.path, note.text); },
            [&](const Finished& finished) {
                host.pageFinished(finished.path, finished.fileName, finished.pageText);
            },
        },
        event);
}

void addCounters(RunStatistics& total, const RunStatistics& page) {
    total.replacedTags += page.replacedTags;
    total.replacedTexts += page.replacedTexts;
    total.alreadyScrambledTags += page.alreadyScrambledTags;
    total.otherTags += page.otherTags;
    total.failedFiles += page.failedFiles;
    total.cancelled = total.cancelled || page.cancelled;
}

// The outcome of a page whose run threw after all (it is made never to).
RunOutcome thrownOutcome(const StringTable& strings, const std::string& what) {
    return {.kind = RunOutcome::Kind::Failed,
            .message = {.icon = RunMessage::Icon::Warning,
                        .title = strings.text(str::Error) + " (0)",
                        .text = strings.text(str::AnErrorOccured) + "\r\n\r\n" + what}};
}

// The failure of a page for which memory ran out, as a one-page run reports it, ending with
// what became of the page: unchanged unless it was `written` before memory ran out.
RunError outOfMemoryError(const StringTable& strings, const std::string& path, bool written) {
    const std::string description =
        written ? strings.text(str::NotEnoughMemoryForPage)
                : strings.format(str::LeftUnchanged, {strings.text(str::NounPage),
                                                      strings.text(str::NotEnoughMemoryForPage)});
    return {.number = ENOMEM,
            .description = description,
            .path = path,
            .message = {.icon = RunMessage::Icon::Warning,
                        .title = strings.text(str::Error) + " (" + std::to_string(ENOMEM) + ")",
                        .text = strings.text(str::AnErrorOccured) + "\r\n\r\n" + path + ": " +
                                description}};
}

// Runs page `index` on the calling thread and keeps what it told. Never throws: a page for which
// memory runs out keeps only its start and a write it made, and lets go of the rest.
PageResult runPage(std::size_t index, const std::string& path, RunHost& host, bool keepsRecords,
                   bool keepsPageTexts, const StringTable& strings,
                   const PageRun& pageRun) noexcept {
    PageResult result;
    PageRecorder recorder(host, keepsRecords, keepsPageTexts);
    try {
        result.outcome = pageRun(index + 1, path, recorder);
    } catch (const std::bad_alloc&) {
        result.outOfMemory = true;
    } catch (const std::length_error&) {
        result.outOfMemory = true;
    } catch (const std::exception& e) {
        try {
            result.outcome = thrownOutcome(strings, e.what());
        } catch (const std::exception&) {
            result.outOfMemory = true;
        }
    }
    if (result.outOfMemory) {
        dropFindings(recorder.events);
        result.outcome = {.statistics = {.failedFiles = 1}};
    }
    result.events = std::move(recorder.events);
    return result;
}

} // namespace

RunOutcome RunPagesInParallel(RunKind kind, const std::vector<std::string>& paths, std::size_t jobs,
                              RunHost& host, const StringTable& strings, const PageRun& pageRun,
                              const StartThread& startThread) {
    if (!host.confirmStart(startQuestion(kind, strings)))
        return {.kind = RunOutcome::Kind::Declined};
    const std::size_t count = paths.size();
    host.runStarted(count);
    const bool keepsRecords = host.keepsRecords();
    const bool keepsPageTexts = host.wantsPageTexts();
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
    const std::size_t window = threads * kPagesAheadPerThread;
    const auto runPageAt = [&](std::size_t index) {
        return runPage(index, paths[index], host, keepsRecords, keepsPageTexts, strings, pageRun);
    };

    std::mutex mutex;
    std::condition_variable changed;
    // The finished pages the host has not heard of yet, page i at i % window: the pages begun
    // are never more than a window ahead. Made beforehand, so that a finished page is kept
    // without asking for memory.
    std::vector<std::optional<PageResult>> done(window);
    std::size_t next = 0;     // the next page to begin
    std::size_t reported = 0; // the pages the host has heard of
    std::size_t underWay = 0; // pages begun and not yet finished
    bool held = false;        // begin no page for now
    bool stop = false;        // begin no further page
    bool cancelSeen = false;

    const auto work = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return stop || next >= count || (!held && next < reported + window);
                });
                if (stop || next >= count) return;
                if (host.cancelRequested()) {
                    stop = cancelSeen = true;
                    changed.notify_all();
                    return;
                }
                index = next++;
                ++underWay;
            }
            PageResult result = runPageAt(index);
            const std::lock_guard lock(mutex);
            --underWay;
            if (result.outcome.kind == RunOutcome::Kind::Failed ||
                result.outcome.statistics.cancelled)
                stop = true;
            done[index % window] = std::move(result);
            changed.notify_all();
        }
    };

    RunStatistics total; // searchedFiles: the pages worked on, all unless the run stopped early
    std::optional<RunMessage> failure;
    {
        std::vector<std::thread> pool;
        // Whatever way this block is left, the workers begin no further page and are joined.
        struct JoinOnExit {
            std::vector<std::thread>& pool;
            ~JoinOnExit() {
                for (std::thread& thread : pool)
                    if (thread.joinable()) thread.join();
            }
        };
        const JoinOnExit joinOnExit{pool};
        struct StopOnExit {
            std::mutex& mutex;
            std::condition_variable& changed;
            bool& stop;
            ~StopOnExit() {
                const std::lock_guard lock(mutex);
                stop = true;
                changed.notify_all();
            }
        };
        const StopOnExit stopOnExit{mutex, changed, stop};
        // Fewer threads than asked for will do when the system has no more to give, and none
        // at all: this thread then works on the pages itself, one after the other.
        try {
            pool.reserve(threads);
            for (std::size_t t = 0; t < threads; ++t)
                pool.push_back(startThread(work));
        } catch (const std::exception&) {
        }
        const bool workHere = pool.empty();
        for (std::size_t index = 0; index < count; ++index) {
            PageResult page;
            if (workHere) {
                if (stop) break;
                if (host.cancelRequested()) {
                    cancelSeen = true;
                    break;
                }
                page = runPageAt(index);
                stop = page.outcome.kind == RunOutcome::Kind::Failed ||
                       page.outcome.statistics.cancelled;
            } else {
                std::unique_lock lock(mutex);
                std::optional<PageResult>& slot = done[index % window];
                changed.wait(lock, [&] { return slot || (stop && index >= next); });
                if (!slot) break; // never begun: the run stopped before it
                page = std::move(*slot);
                slot.reset();
                reported = index + 1;
                changed.notify_all();
            }
            total.searchedFiles = index + 1;
            // The host keeps what it hears. Where memory runs out for that, the pages under way
            // are let finish, and so give back theirs, before it hears it once more; where even
            // that fails, the page counts as one for which memory ran out, and of the rest of
            // what it told the host hears only that it was written.
            const auto tellAlone = [&](const auto& tellIt) {
                try {
                    tellIt();
                    return true;
                } catch (const std::bad_alloc&) {
                }
                std::unique_lock lock(mutex);
                held = true;
                changed.wait(lock, [&] { return underWay == 0; });
                lock.unlock();
                bool told = true;
                try {
                    tellIt();
                } catch (const std::bad_alloc&) {
                    told = false;
                }
                lock.lock();
                held = false;
                changed.notify_all();
                return told;
            };
            bool lost = false;
            for (const PageEvent& event : page.events) {
                if (lost && !std::holds_alternative<Written>(event)) continue;
                if (!tellAlone([&] { tell(event, index + 1, count, host, strings); })) lost = true;
            }
            if (lost) page.outcome.statistics = {.failedFiles = 1};
            if (page.outOfMemory || lost) {
                const bool written =
                    std::any_of(page.events.begin(), page.events.end(), [](const PageEvent& event) {
                        return std::holds_alternative<Written>(event);
                    });
                tellAlone(
                    [&] { host.reportError(outOfMemoryError(strings, paths[index], written)); });
            }
            addCounters(total, page.outcome.statistics);
            if (page.outcome.kind == RunOutcome::Kind::Failed && !failure)
                failure = page.outcome.message;
        }
    }
    total.cancelled = total.cancelled || cancelSeen;

    RunOutcome outcome;
    if (failure)
        outcome = {.kind = RunOutcome::Kind::Failed, .statistics = total, .message = *failure};
    else if (total.cancelled)
        outcome = cancelledOutcome(strings, total);
    else
        outcome = completedOutcome(kind, strings, total);
    host.runFinished(outcome);
    return outcome;
}

} // namespace veilpost
