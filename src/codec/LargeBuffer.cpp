#include "codec/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veilpost {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Marks the huge pages that [data, data + size) fully covers; `data` must be untouched.
void adviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace

void resizeForOverwrite(std::string& buffer, std::size_t size) {
    if (size >= 2 * kHugePage && buffer.capacity() < size) {
        buffer.reserve(size);
        // Only the new block's memory, which nothing has touched yet.
        adviseHugePages(buffer.data() + buffer.size(), size - buffer.size());
    }
    buffer.resize(size);
}

char* OutputBuffer::room(std::size_t size) {
    if (size > m_size) {
        m_bytes.reset();
        // A little more than asked, so that a next piece a little longer fits as well.
        const std::size_t grown = size + size / 4;
        m_bytes.reset(new char[grown]); // left uninitialised, as it is written before it is read
        if (grown >= 2 * kHugePage) adviseHugePages(m_bytes.get(), grown);
        m_size = grown;
    }
    return m_bytes.get();
}

void giveLargeBuffersBack() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace veilpost
