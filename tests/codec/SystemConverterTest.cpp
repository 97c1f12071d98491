// The program's own converters against the C library's (glibc's iconv), which they stand in
// for: the stored single-byte tables and UTF-16 must read and write exactly as it does.
#include "codec/Iconv.h"
#include "codec/SingleByteTables.h"
#include "codec/Utf16.h"
#include "codec/Utf8.h"
#include "support/NamedCase.h"
#include "support/WrittenWithReferences.h"

#include <gtest/gtest.h>

#include <string>

namespace veilpost {
namespace {

using namespace std::string_literals;
using testing_support::caseName;
using testing_support::NamedCase;

// Bytes 0x80 to 0xFF as glibc reads each alone, from a fresh state.
std::array<char16_t, 128> glibcTable(const char* systemName) {
    std::array<char16_t, 128> high{};
    IconvConversion conversion("UTF-32LE", systemName);
    EXPECT_TRUE(conversion.valid()) << systemName;
    for (int byte = 0x80; byte <= 0xFF && conversion.valid(); ++byte) {
        conversion.reset();
        const char in = static_cast<char>(byte);
        std::string_view rest(&in, 1);
        std::string out;
        if (!conversion.convert(rest, out)) continue;
        conversion.finish(out); // CP1255 and CP1258 hold a letter back until the end
        if (out.size() != 4) continue;
        const auto u = [&out](int k) { return char32_t(static_cast<unsigned char>(out[k])); };
        high[byte - 0x80] = static_cast<char16_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24);
    }
    return high;
}

TEST(StoredSingleByteTables, AreWhatTheSystemConverterReads) {
    ASSERT_EQ(storedSingleByteTables().size(), 26u);
    for (const StoredSingleByteTable& stored : storedSingleByteTables()) {
        const std::string name(stored.systemName);
        EXPECT_EQ(stored.high, glibcTable(name.c_str()))
            << name << ": run scripts/gen-single-byte-tables.py";
    }
}

std::optional<std::string> glibcDecode(std::string_view bytes, const char* systemName) {
    IconvConversion conversion("UTF-8", systemName);
    std::string out;
    if (!conversion.convert(bytes, out)) return std::nullopt;
    return out;
}

// As the program wrote text with the system's converter.
std::string glibcEncode(std::string_view text, const char* systemName) {
    IconvConversion conversion(systemName, "UTF-8");
    return testing_support::writtenWithReferences(conversion, text);
}

struct Utf16Case : NamedCase<Utf16Case> {
    std::string bigEndianBytes;
};

class Utf16Test : public testing::TestWithParam<Utf16Case> {};

std::string swapped(std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

TEST_P(Utf16Test, ReadsAndWritesAsTheSystemConverter) {
    for (const ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian}) {
        const bool big = order == ByteOrder::BigEndian;
        const std::string bytes = big ? GetParam().bigEndianBytes : swapped(GetParam().bigEndianBytes);
        const char* systemName = big ? "UTF-16BE" : "UTF-16LE";
        const std::optional<std::string> text = decodeUtf16(bytes, order);
        EXPECT_EQ(text, glibcDecode(bytes, systemName)) << systemName;
        if (text) {
            EXPECT_EQ(encodeUtf16(*text, order), bytes) << systemName;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Utf16Test,
    testing::Values(Utf16Case{"Ascii", "\0<\0a\0>"s}, Utf16Case{"Latin", "\0\xE9\x20\xAC"s},
                    Utf16Case{"Nul", "\0\0\0a"s},
                    Utf16Case{"NonCharacters", "\xFF\xFE\xFF\xFF\xFE\xFF"s},
                    Utf16Case{"SurrogatePair", "\xD8\x3D\xDE\x00\0!"s},
                    Utf16Case{"HighSurrogateAtEnd", "\0a\xD8\x3D"s},
                    Utf16Case{"HighSurrogateThenLetter", "\xD8\x3D\0a"s},
                    Utf16Case{"TwoHighSurrogates", "\xD8\x3D\xD8\x3D\xDE\x00"s},
                    Utf16Case{"LoneLowSurrogate", "\0a\xDE\x00"s},
                    Utf16Case{"OddByteAtEnd", "\0a\0"s}, Utf16Case{"Empty", ""}),
    caseName);

TEST(Utf16, WritesTextAsTheSystemConverterDoes) {
    // Changed text: references, letters of every plane, and a byte that is no UTF-8.
    const std::string text = "<a href=\"&#109;\">caf\xC3\xA9 \xF0\x9F\x98\x80 \x80 \xE2\x82\xAC</a>";
    EXPECT_EQ(encodeUtf16(text, ByteOrder::BigEndian), glibcEncode(text, "UTF-16BE"));
    EXPECT_EQ(encodeUtf16(text, ByteOrder::LittleEndian), glibcEncode(text, "UTF-16LE"));
}

} // namespace
} // namespace veilpost
