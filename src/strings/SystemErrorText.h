#pragma once

#include "strings/StringTable.h"

#include <string>

namespace veilpost {

// What the system's error number `number` (an errno value) means, in the table's language: the
// commonest numbers from the string table, whose English texts are the C library's, any other
// one as the C library words it.
[[nodiscard]] std::string systemErrorText(int number, const StringTable& strings);

} // namespace veilpost
