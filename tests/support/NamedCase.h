#pragma once

#include <ostream>
#include <string>

namespace veilpost::testing_support {

// The frame of a table of test cases: each row starts with its name, which test listings and
// failure messages show instead of the row's raw bytes.
//   struct FindCase : NamedCase<FindCase> { std::string input, expected; };
//   INSTANTIATE_TEST_SUITE_P(Cases, FindTest, testing::Values(FindCase{"Empty", "", ""}),
//                            caseName);
template <class Row> struct NamedCase {
    const char* name;
    friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
};

// The test-name generator for such a table.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace veilpost::testing_support
