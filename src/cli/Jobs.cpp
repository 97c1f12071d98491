#include "cli/Jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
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
                       const std::function<void(std::size_t)>& work,
                       const StartThread& startThread) {
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1));
    std::atomic<std::size_t> next{0};
    const auto takeTurns = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t)
            helpers.push_back(startThread(takeTurns));
    } catch (const std::exception&) {
        // No more threads to be had: those started and this one do the work.
    }
    takeTurns();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace veilpost::cli
