#include "cli/Jobs.h"

#include "run/JoiningThread.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace veilpost::cli {

namespace {

// More threads than this only cost memory.
constexpr std::size_t kMaxJobs = 1024;

} // namespace

void addJobsOption(CLI::App& app, std::size_t& jobs, const std::string& description) {
    app.add_option("-j,--jobs", jobs, description)
        ->type_name("N")
        ->check(CLI::Range(std::size_t{1}, kMaxJobs));
}

std::size_t jobCount(std::size_t jobs) {
#if defined(__EMSCRIPTEN__)
    // The WebAssembly build has one thread: every page in turn, whatever was asked.
    (void)jobs;
    return 1;
#else
    if (jobs > 0) return jobs;
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

void forEachInParallel(std::size_t count, std::size_t jobs,
                       const std::function<void(std::size_t)>& work) {
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
    if (threads == 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<JoiningThread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        });
}

} // namespace veilpost::cli
