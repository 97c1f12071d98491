#include "run/ParallelRun.h"

#include "run/JoiningThread.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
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
    void reportError(const RunError& error) override { events.emplace_back(error); }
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
};

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

void replay(const PageResult& page, std::size_t number, std::size_t count, RunHost& host,
            const StringTable& strings) {
    for (const PageEvent& event : page.events)
        std::visit(Overloaded{
                       [&](const FileStart& start) {
                           host.fileStarted(
                               number, count, start.fileName,
                               counterLabel(strings, str::CurrentProcessingFile, number, count));
                       },
                       [&](const ReplacementRecord& record) { host.addRecord(record); },
                       [&](const Written& written) {
                           host.pageWritten(written.path, written.replaced);
                       },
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

} // namespace

RunOutcome RunPagesInParallel(RunKind kind, const std::vector<std::string>& paths, std::size_t jobs,
                              RunHost& host, const StringTable& strings, const PageRun& pageRun) {
    if (!host.confirmStart(startQuestion(kind, strings)))
        return {.kind = RunOutcome::Kind::Declined};
    const std::size_t count = paths.size();
    host.runStarted(count);
    const bool keepsRecords = host.keepsRecords();
    const bool keepsPageTexts = host.wantsPageTexts();
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
    const std::size_t window = threads * kPagesAheadPerThread;

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::size_t, PageResult> done; // finished pages the host has not heard of yet
    std::size_t next = 0;                   // the next page to begin
    std::size_t reported = 0;               // the pages the host has heard of
    bool stop = false;                      // begin no further page
    bool cancelSeen = false;

    const auto work = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock,
                             [&] { return stop || next >= count || next < reported + window; });
                if (stop || next >= count) return;
                if (host.cancelRequested()) {
                    stop = cancelSeen = true;
                    changed.notify_all();
                    return;
                }
                index = next++;
            }
            PageRecorder recorder(host, keepsRecords, keepsPageTexts);
            RunOutcome outcome;
            try {
                outcome = pageRun(index + 1, paths[index], recorder);
            } catch (const std::exception& e) {
                outcome = thrownOutcome(strings, e.what());
            }
            const std::lock_guard lock(mutex);
            if (outcome.kind == RunOutcome::Kind::Failed || outcome.statistics.cancelled)
                stop = true;
            done.emplace(index, PageResult{std::move(recorder.events), std::move(outcome)});
            changed.notify_all();
        }
    };

    RunStatistics total; // searchedFiles: the pages worked on, all unless the run stopped early
    std::optional<RunMessage> failure;
    {
        std::vector<JoiningThread> pool;
        // Whatever way this block is left, the workers begin no further page and can be joined.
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
        // Fewer threads than asked for will do when the system has no more to give.
        for (std::size_t t = 0; t < threads; ++t) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error& e) {
                if (pool.empty()) {
                    failure = thrownOutcome(strings, e.what()).message;
                    const std::lock_guard lock(mutex);
                    stop = true; // no page is begun
                }
                break;
            }
        }
        for (std::size_t index = 0; index < count; ++index) {
            PageResult page;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return done.contains(index) || (stop && index >= next); });
                const auto found = done.find(index);
                if (found == done.end()) break; // never begun: the run stopped before it
                page = std::move(found->second);
                done.erase(found);
                reported = index + 1;
                changed.notify_all();
            }
            replay(page, index + 1, count, host, strings);
            total.searchedFiles = index + 1;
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
