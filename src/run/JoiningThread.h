#pragma once

#include <thread>
#include <utility>

namespace veilpost {

#if defined(__EMSCRIPTEN__)
// Emscripten's C++ library has no std::jthread. Its builds here have no threads either (the
// constructor throws std::system_error, which the callers take as "no thread to be had"), but
// the code that starts threads compiles alike.
class JoiningThread {
public:
    template <typename Function>
    explicit JoiningThread(Function&& function) : m_thread(std::forward<Function>(function)) {}
    JoiningThread(JoiningThread&&) noexcept = default;
    JoiningThread& operator=(JoiningThread&&) = delete;
    ~JoiningThread() {
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
};
#else
using JoiningThread = std::jthread;
#endif

} // namespace veilpost
