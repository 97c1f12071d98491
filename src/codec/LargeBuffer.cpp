#include "codec/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace veilpost {

void resizeForOverwrite(std::string& buffer, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    if (size >= 2 * kHugePage && buffer.capacity() < size) {
        buffer.reserve(size);
        // Only the untouched, fully covered huge pages of the new block.
        const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
        const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
        if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    buffer.resize(size);
}

} // namespace veilpost
