#pragma once

#include "codec/ByteConversion.h"
#include "codec/TableCodec.h"

#include <cstdint>
#include <memory>

namespace veilpost {

// A conversion between UTF-8 and an East Asian multibyte encoding on the program's own tables,
// converting exactly as glibc's iconv does for the same names ("GB18030", "BIG5-HKSCS",
// "EUC-JP-MS", "ISO-2022-JP", "CP932", "CP949"): the same bytes and text, stopping at the same
// places. It stands in for the system's converter where that one differs (WebAssembly).
class TableConversion final : public ByteConversion {
public:
    TableConversion(const char* to, const char* from);

    [[nodiscard]] bool valid() const override { return m_codec != nullptr; }
    void reset() override { m_state = 0; }
    bool convert(std::string_view& in, std::string& out) override;
    void finish(std::string& out) override;

private:
    bool read(std::string_view& in, std::string& out);
    bool write(std::string_view& in, std::string& out);

    const TableCodec* m_codec = nullptr;
    bool m_writing = false; // from UTF-8 to the encoding
    std::uint32_t m_state = 0;
};

[[nodiscard]] std::unique_ptr<ByteConversion> makeTableConversion(const char* to, const char* from);

} // namespace veilpost
