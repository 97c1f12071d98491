#include "codec/SingleByteTables.h"

#include <algorithm>
#include <cstdlib>

namespace veilpost {

namespace {

constexpr StoredSingleByteTable kTables[] = {
#include "codec/SingleByteTables.inc"
};

} // namespace

std::span<const StoredSingleByteTable> storedSingleByteTables() {
    return kTables;
}

const StoredSingleByteTable& storedSingleByteTable(std::string_view systemName) {
    const auto found = std::find_if(std::begin(kTables), std::end(kTables),
                                    [&](const auto& table) { return table.systemName == systemName; });
    // The names are the program's own: a missing one is a fault of the build.
    if (found == std::end(kTables)) std::abort();
    return *found;
}

} // namespace veilpost
