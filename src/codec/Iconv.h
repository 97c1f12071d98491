#pragma once

#include "codec/ByteConversion.h"

#include <iconv.h>
#include <memory>
#include <string>
#include <string_view>

namespace veilpost {

// One conversion of the system's converter (iconv) from one encoding to another; not shared
// between threads.
class IconvConversion final : public ByteConversion {
public:
    IconvConversion(const char* to, const char* from);
    ~IconvConversion() override;
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    [[nodiscard]] bool valid() const override { return m_cd != reinterpret_cast<iconv_t>(-1); }
    void reset() override;
    bool convert(std::string_view& in, std::string& out) override;
    void finish(std::string& out) override;

private:
    iconv_t m_cd;
};

[[nodiscard]] std::unique_ptr<ByteConversion> makeIconvConversion(const char* to, const char* from);

} // namespace veilpost
