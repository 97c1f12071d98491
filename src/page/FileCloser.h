#pragma once

#include "page/StartThread.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace veilpost {

// Closes file descriptors on threads of its own. Closing the last descriptor of a file that
// is no longer in any folder (a page swapped out by its replacement) frees its blocks, which
// keeps a journaling file system waiting up to a millisecond; whoever hands the descriptor over
// goes on meanwhile. The closes wait rather than work, so many threads overlap them even on
// few cores (on a 2,000-page site with two cores: 2 threads 0.65 s, 8 0.52 s, 16 0.48 s).
// Safe to use from several threads.
class FileCloser {
public:
    static constexpr std::size_t kMaxThreads = 16;

    // Up to `maxThreads` threads, started as descriptors come in. At most `maxQueued`
    // descriptors wait at a time (each one counts against the process's limit of open files);
    // close() waits for room beyond that. Threads come from `startThread`; where it gives none,
    // the caller of close() closes.
    explicit FileCloser(std::size_t maxThreads = kMaxThreads, std::size_t maxQueued = 128,
                        StartThread startThread = startSystemThread);
    // Closes everything still queued.
    ~FileCloser();
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

    // Closes `fd` soon, or at once where no thread could be started. Never throws.
    void close(int fd);
    // Returns once every descriptor handed over so far is closed: their files' blocks are free.
    void drain();

private:
    void closeQueued();

    std::size_t m_maxThreads;
    std::size_t m_maxQueued;
    std::mutex m_mutex;                // all below
    std::condition_variable m_queued;  // a descriptor to close, or stopping
    std::condition_variable m_room;    // the queue is below m_maxQueued
    std::condition_variable m_drained; // nothing queued and nothing being closed
    StartThread m_startThread;
    std::vector<int> m_queue;
    std::size_t m_idle = 0;    // threads waiting for a descriptor
    std::size_t m_closing = 0; // descriptors taken from the queue and not yet closed
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace veilpost
