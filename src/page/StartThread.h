#pragma once

#include <functional>
#include <thread>

namespace veilpost {

// Starts a thread that runs `work`, or throws std::system_error when the system gives none (a
// limit on processes, no memory for its stack). Whoever starts threads through one does their
// work on the calling thread instead; tests hand in one that fails.
using StartThread = std::function<std::thread(std::function<void()> work)>;

// The system's threads.
[[nodiscard]] inline std::thread startSystemThread(std::function<void()> work) {
    return std::thread(std::move(work));
}

} // namespace veilpost
