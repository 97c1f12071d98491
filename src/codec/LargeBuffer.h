#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace veilpost {

// Resizes `buffer` to `size` bytes that the caller will overwrite. For large sizes the memory
// is first marked for huge pages, so that filling a buffer of many megabytes costs a few page
// faults instead of thousands.
void resizeForOverwrite(std::string& buffer, std::size_t size);

// Has every buffer of a megabyte or more taken straight from the system and given back when
// freed. The C library otherwise raises that limit each time such a buffer is freed, keeps the
// freed memory for later and so holds a large page's input, output and passes at once: for a
// 100 MB page of links, 387 instead of 342 MiB. Called once at the start of a program.
void giveLargeBuffersBack();

// A buffer to write into, again and again: it grows when asked for more room, is never filled
// with zeros, and is marked for huge pages as resizeForOverwrite does, so that a long stream
// costs one buffer about the size of one piece's output and few page faults.
class OutputBuffer {
public:
    // Room for `size` bytes; what the buffer held before is gone when it has to grow.
    [[nodiscard]] char* room(std::size_t size);

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
};

} // namespace veilpost
