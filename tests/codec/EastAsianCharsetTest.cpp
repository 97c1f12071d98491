// The charsets of the East Asian encodings on the program's own converters, as the WebAssembly
// builds make them, against the same charsets on glibc's iconv, as the native program makes
// them: every page reads, writes back and takes new characters alike.
#include "codec/Charset.h"
#include "codec/Iconv.h"
#include "codec/MultiByteCharset.h"
#include "codec/TableConversion.h"
#include "support/CorpusPages.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace veilpost {
namespace {

using namespace std::string_literals;

const CharsetId kEastAsian[] = {CharsetId::Gbk,   CharsetId::Gb18030,   CharsetId::Big5,
                                CharsetId::EucJp, CharsetId::Iso2022Jp, CharsetId::ShiftJis,
                                CharsetId::EucKr};

struct CharsetPair {
    std::unique_ptr<Charset> own;
    std::unique_ptr<Charset> glibc;
};

const std::vector<CharsetPair>& charsetPairs() {
    static const std::vector<CharsetPair> pairs = [] {
        std::vector<CharsetPair> made;
        for (const CharsetId id : kEastAsian)
            made.push_back({makeEastAsianCharset(id, makeTableConversion),
                            makeEastAsianCharset(id, makeIconvConversion)});
        return made;
    }();
    return pairs;
}

// Reads `bytes` in every East Asian encoding with both, and writes back what they read, as it
// was and with `added` after it.
void expectAlike(std::string_view bytes, std::string_view added, const std::string& what) {
    for (const CharsetPair& pair : charsetPairs()) {
        const auto text = pair.own->decode(bytes);
        ASSERT_EQ(text, pair.glibc->decode(bytes)) << what << " in " << pair.own->name();
        if (!text) continue;
        EXPECT_EQ(pair.own->encode(*text), pair.glibc->encode(*text))
            << what << " in " << pair.own->name();
        const std::string changed = *text + std::string(added);
        EXPECT_EQ(pair.own->encode(changed), pair.glibc->encode(changed))
            << what << " changed, in " << pair.own->name();
    }
}

// Characters every encoding lacks, or holds in one set only, or writes in a state.
const std::string kAdded = "&#109;\xC3\xA9\xC2\xA5\xE2\x80\xBE\xE2\x82\xAC\xC3\x8A\xCC\x84\xC3\x8A"
                           "\xE6\xBC\xA2\xED\x95\x9C\xF0\xA0\x82\x87\xF3\xA0\x80\x81\xEE\x80\x80"
                           "\xEF\xBF\xBF\x80\n";

TEST(EastAsianCharsets, ReadAndWriteTheTestPagesAsGlibc) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VEILPOST_TEST_DATA) + "/encodings"))
        expectAlike(testing_support::readFile(entry.path()), kAdded, entry.path().string());
}

TEST(EastAsianCharsets, ReadAndWriteBytesAsGlibc) {
    // 0x80 alone (the euro sign in GBK, U+0080 in Shift_JIS), shift sequences, codes cut off.
    for (const std::string& bytes :
         {"a\x80"
          "b"s,
          "\x1B$B0!\x1B(B\x1B(J\\"s, "\xA4\xA4\x88\x62"s, "\x8F\xA2\xF1\xA1\xC1"s,
          "\x81\x30\x81\x30\x90\x30\x81\x30"s, "\x82\xA0\x87\x40\xFA\x40"s, "\xA1\xA1\xA2\xE8"s,
          "abc\x81"s, "\x1B$"s, ""s})
        expectAlike(bytes, kAdded, "bytes");
}

TEST(EastAsianCharsets, TakeTheSameNewCharacters) {
    std::vector<char32_t> sample = {0x80,   0xA5,   0xCA,    0xEA,   0x304,  0x30C,
                                    0x203E, 0x20AC, 0x2116,  0xE000, 0xE5E5, 0xF8FF,
                                    0xFF5E, 0xFFFD, 0x20087, 0xE0001};
    for (char32_t c = 0x81; c < 0x30000; c += 13)
        sample.push_back(c);
    for (const CharsetPair& pair : charsetPairs())
        for (const char32_t c : sample)
            EXPECT_EQ(pair.own->canEncode(c), pair.glibc->canEncode(c))
                << pair.own->name() << " U+" << std::hex << std::uint32_t(c);
}

TEST(EastAsianCharsets, ReadAndWriteEveryCorpusPageAsGlibc) {
    const auto corpus = testing_support::corpusPages();
    if (corpus.empty()) GTEST_SKIP() << "corpus not present";
    int pages = 0;
    for (const auto& path : corpus) {
        expectAlike(testing_support::readFile(path), kAdded, path.string());
        ++pages;
    }
    EXPECT_GT(pages, 100);
}

} // namespace
} // namespace veilpost
