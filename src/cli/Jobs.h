#pragma once

#include "page/StartThread.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <functional>
#include <string>

namespace veilpost::cli {

// "-j,--jobs N" on a subcommand: how many pages it works on at once; 0 (not given) stands for
// the number of cores.
void addJobsOption(CLI::App& app, std::size_t& jobs, const std::string& description);

// The number of threads for `jobs` as the option holds it: the number of cores for 0.
[[nodiscard]] std::size_t jobCount(std::size_t jobs);

// Calls `work(i)` for every i below `count`, on up to `jobs` threads at once (the calling thread
// one of them), and returns when all calls have returned. `work` must not throw. The other
// threads come from `startThread`; where it gives fewer, fewer threads make all the calls.
void forEachInParallel(std::size_t count, std::size_t jobs,
                       const std::function<void(std::size_t)>& work,
                       const StartThread& startThread = startSystemThread);

} // namespace veilpost::cli
