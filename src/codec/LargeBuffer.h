#pragma once

#include <cstddef>
#include <string>

namespace veilpost {

// Resizes `buffer` to `size` bytes that the caller will overwrite. For large sizes the memory
// is first marked for huge pages, so that filling a buffer of many megabytes costs a few page
// faults instead of thousands.
void resizeForOverwrite(std::string& buffer, std::size_t size);

} // namespace veilpost
