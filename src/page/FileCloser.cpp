#include "page/FileCloser.h"

#include <system_error>
#include <unistd.h>

namespace veilpost {

FileCloser::FileCloser(std::size_t maxThreads, std::size_t maxQueued)
    : m_maxThreads(maxThreads), m_maxQueued(maxQueued == 0 ? 1 : maxQueued) {}

FileCloser::~FileCloser() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void FileCloser::close(int fd) {
    if (fd < 0) return;
    std::unique_lock lock(m_mutex);
    if (m_idle == 0 && m_threads.size() < m_maxThreads) {
        try {
            m_threads.emplace_back(&FileCloser::closeQueued, this);
        } catch (const std::system_error&) {
            m_maxThreads = m_threads.size(); // no more to be had
        }
    }
    if (m_threads.empty()) {
        lock.unlock();
        ::close(fd);
        return;
    }
    m_room.wait(lock, [this] { return m_queue.size() < m_maxQueued; });
    m_queue.push_back(fd);
    lock.unlock();
    m_queued.notify_one();
}

void FileCloser::closeQueued() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_queued.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        --m_idle;
        if (m_queue.empty()) return; // stopping, and all closed
        const int fd = m_queue.back();
        m_queue.pop_back();
        lock.unlock();
        m_room.notify_one();
        ::close(fd);
        lock.lock();
    }
}

} // namespace veilpost
