#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace veilpost {

// One conversion from one encoding to another, as iconv converts: the system's converter
// (IconvConversion) or the program's own (TableConversion). Not shared between threads.
class ByteConversion {
public:
    virtual ~ByteConversion() = default;

    // False when there is no such conversion.
    [[nodiscard]] virtual bool valid() const = 0;

    // Back to the initial shift state, as at the start of a text.
    virtual void reset() = 0;

    // Converts as much of `in` as it can, appending to `out`; `in` keeps what could not be
    // converted (empty when all was). The result is false when the conversion stopped at
    // something it cannot convert (then `in` starts there), true otherwise.
    virtual bool convert(std::string_view& in, std::string& out) = 0;

    // Appends what ends the output in its initial shift state (for stateful encodings).
    virtual void finish(std::string& out) = 0;
};

// Makes a conversion to encoding `to` from encoding `from` (iconv's names).
using ByteConversionMaker = std::unique_ptr<ByteConversion> (*)(const char* to, const char* from);

} // namespace veilpost
