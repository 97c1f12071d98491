// Race stress for the commit of a page, with no hook but one that marks the moment of the swap:
// round after round, two runs that read the same page commit at the same moment, and a run
// commits while another writer appends to the page, or renames its own file over it, a few
// microseconds earlier or later.
// Counts the outcomes; "both written" and "lost" must stay 0. An append that ends only once the
// swap has begun and is not in the page at the end is counted apart ("lost once the swap had
// begun"): after a swap that checks, only a writer that opened the page before the swap and
// wrote after the check loses that way, into the old file, as against any save by renaming;
// after the plain rename, any writer in that moment does.
// Usage: veilpost_commit_race [ROUNDS] [rename]
//   rename: commit by the locked rename that file systems without the swap get, for comparison
#include "page/AtomicWrite.h"

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace veilpost;

namespace {

bool g_exchange = true; // false: the locked rename

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run that has read the page and staged its replacement. `swapping`, when given, is called
// right before the page is swapped: it only marks the moment.
bool stage(const fs::path& page, const std::string& bytes, StagedReplacement& staged,
           std::function<void()> swapping = {}) {
    std::string read;
    FileIdentity identity;
    if (readWholeFile(page, read, &identity)) return false;
    return !stageReplacement(page, bytes,
                             {.flush = false,
                              .expected = identity,
                              .exchange = g_exchange,
                              .beforeReplacing = std::move(swapping)},
                             staged);
}

// Sleeps rather than spins: on a busy machine a spinning thread would hold the core that the
// other side needs, and the two would never overlap.
void pause(std::chrono::nanoseconds wait) {
    std::this_thread::sleep_for(wait);
}

struct Counts {
    long one = 0, both = 0, neither = 0, lost = 0, heldOpen = 0;
};

// Each side waits a moment drawn at random after the start, so that either may come first.
using Delay = std::uniform_int_distribution<int>; // nanoseconds

Counts twoRuns(const fs::path& page, long rounds, std::mt19937& random) {
    Counts counts;
    Delay delay(0, 20000);
    for (long round = 0; round < rounds; ++round) {
        writeFile(page, "<p>old</p>");
        StagedReplacement a, b;
        if (!stage(page, "<p>run a</p>", a) || !stage(page, "<p>run b</p>", b)) std::exit(2);
        std::error_code resultA, resultB;
        const auto waitA = std::chrono::nanoseconds(delay(random));
        const auto waitB = std::chrono::nanoseconds(delay(random));
        {
            std::barrier start(2);
            std::jthread ta([&] {
                start.arrive_and_wait();
                pause(waitA);
                resultA = commitStaged(a);
            });
            std::jthread tb([&] {
                start.arrive_and_wait();
                pause(waitB);
                resultB = commitStaged(b);
            });
        }
        const int written = (resultA ? 0 : 1) + (resultB ? 0 : 1);
        (written == 2 ? counts.both : written == 1 ? counts.one : counts.neither)++;
        if (written == 1 && readFile(page) != (resultA ? "<p>run b</p>" : "<p>run a</p>"))
            ++counts.lost;
    }
    return counts;
}

enum class Writer { Appends, Renames };

// one: the run wrote the page; neither: it failed it as changed; lost: the writer's change is
// gone.
Counts runAndWriter(const fs::path& page, long rounds, Writer writer, std::mt19937& random) {
    Counts counts;
    Delay delay(0, 400000); // the writer's; the run's an eighth of it (a commit takes some 150 µs)
    const fs::path other = page.parent_path() / "other";
    for (long round = 0; round < rounds; ++round) {
        writeFile(page, "<p>old</p>");
        StagedReplacement staged;
        std::atomic<bool> swapping = false;
        if (!stage(page, "<p>the run's</p>", staged, [&] { swapping = true; })) std::exit(2);
        if (writer == Writer::Renames) writeFile(other, "<p>the writer's</p>");
        std::error_code result;
        bool appendedBeforeTheSwap = true;
        const auto runWait = std::chrono::nanoseconds(delay(random) / 8);
        const auto wait = std::chrono::nanoseconds(delay(random));
        {
            std::barrier start(2);
            std::jthread run([&] {
                start.arrive_and_wait();
                pause(runWait);
                result = commitStaged(staged);
            });
            std::jthread change([&] {
                start.arrive_and_wait();
                pause(wait);
                if (writer == Writer::Appends) {
                    const int fd = ::open(page.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                    if (fd < 0 || ::write(fd, "<!--w-->", 8) != 8) std::exit(2);
                    appendedBeforeTheSwap = !swapping;
                    ::close(fd);
                } else {
                    fs::rename(other, page);
                }
            });
        }
        (result ? counts.neither : counts.one)++;
        const std::string after = readFile(page);
        const bool kept = writer == Writer::Appends ? after.ends_with("<!--w-->")
                                                    : after == "<p>the writer's</p>";
        // The writer's change comes last or the run's fails: either way the page ends with it.
        // An append that ended only once the swap had begun may have gone into the file the
        // swap took out of place, when the writer had opened the page before.
        if (!kept) ++(appendedBeforeTheSwap ? counts.lost : counts.heldOpen);
    }
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    const long rounds = argc > 1 ? std::atol(argv[1]) : 5000;
    g_exchange = !(argc > 2 && std::string(argv[2]) == "rename");
    std::string pattern = (fs::temp_directory_path() / "veilpost-race-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 2;
    const fs::path folder = pattern;
    const fs::path page = folder / "p.htm";
    std::mt19937 random(1);

    const Counts runs = twoRuns(page, rounds, random);
    std::printf("two runs, %ld rounds: one wrote %ld, both wrote %ld, neither %ld, winner's bytes "
                "lost %ld\n",
                rounds, runs.one, runs.both, runs.neither, runs.lost);
    for (const Writer writer : {Writer::Appends, Writer::Renames}) {
        const Counts c = runAndWriter(page, rounds, writer, random);
        std::printf("run and a writer that %s, %ld rounds: run wrote %ld, failed as changed %ld, "
                    "writer's change lost %ld, lost once the swap had begun %ld\n",
                    writer == Writer::Appends ? "appends" : "renames over", rounds, c.one,
                    c.neither, c.lost, c.heldOpen);
    }
    const long left = std::distance(fs::directory_iterator(folder), {});
    std::printf("files left besides the page: %ld\n", left - 1);
    fs::remove_all(folder);
    return 0;
}
