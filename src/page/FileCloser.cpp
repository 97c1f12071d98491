/*
 * Passes descriptors from callers to worker threads through a bounded queue under one mutex. A
 * worker takes a descriptor, closes it with the mutex released, then looks for the next. On
 * destruction the workers empty the queue before they are joined, so no other thread may still be
 * calling in.
 */
#include "page/FileCloser.h"

#include <exception>
#include <unistd.h>

namespace veilpost {

// A limit of 0 becomes 1, since close() would otherwise wait for room forever.
FileCloser::FileCloser(std::size_t maxThreads, std::size_t maxQueued, StartThread startThread)
    : m_maxThreads(maxThreads), m_maxQueued(maxQueued == 0 ? 1 : maxQueued),
      m_startThread(std::move(startThread)) {
    // Room for everything up front: close() comes right after a page was replaced, where
    // running out of memory must not leave the replacement half told.
    m_queue.reserve(m_maxQueued);
    m_threads.reserve(m_maxThreads);
}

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
            m_threads.push_back(m_startThread([this] { closeQueued(); }));
        } catch (const std::exception&) {
            // Later calls then don't try again. With no thread running the limit becomes 0, and
            // each caller closes its own descriptor.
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

void FileCloser::drain() {
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return m_queue.empty() && m_closing == 0; });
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
        // Counted before the mutex is released, so that drain() doesn't take an empty queue for
        // finished work while this descriptor is still open.
        ++m_closing;
        lock.unlock();
        m_room.notify_one();
        ::close(fd);
        lock.lock();
        if (--m_closing == 0 && m_queue.empty()) m_drained.notify_all();
    }
}

} // namespace veilpost
