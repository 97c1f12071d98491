#pragma once

#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>

namespace veilpost {

// One conversion of the system's converter (iconv) from one encoding to another; not shared
// between threads.
class IconvConversion {
public:
    IconvConversion(const char* to, const char* from);
    ~IconvConversion();
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    // False when the system has no such conversion.
    [[nodiscard]] bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Back to the initial shift state, as at the start of a text.
    void reset();

    // Converts as much of `in` as it can, appending to `out`; `in` keeps what could not be
    // converted (empty when all was). The result is false when the conversion stopped at
    // something it cannot convert (then `in` starts there), true otherwise.
    bool convert(std::string_view& in, std::string& out);

    // Appends what ends the output in its initial shift state (for stateful encodings).
    void finish(std::string& out);

private:
    iconv_t m_cd;
};

} // namespace veilpost
