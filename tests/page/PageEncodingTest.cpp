#include "page/PageEncoding.h"

#include "page/DocumentBuffer.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

struct RoundTripCase : testing_support::NamedCase<RoundTripCase> {
    std::string bytes;
    PageEncoding::Charset charset;
    CharsetReach reach;
};

class PageRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(PageRoundTripTest, LoadAndSaveGiveTheSameBytes) {
    const auto& c = GetParam();
    const DecodedPage page = decodePage(c.bytes);
    EXPECT_EQ(page.encoding.charset, c.charset);
    EXPECT_EQ(page.encoding.reach, c.reach);
    EXPECT_EQ(encodePage(page.text, page.encoding), c.bytes);
}

std::string allBytes() {
    std::string s = "<p>";
    for (int b = 0; b < 256; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageRoundTripTest,
    testing::Values(
        RoundTripCase{"Empty", "", PageEncoding::Charset::Utf8, CharsetReach::Ascii},
        RoundTripCase{"AsciiUndeclared", "<p>a\r\nb", PageEncoding::Charset::Utf8,
                      CharsetReach::Ascii},
        RoundTripCase{
            "AsciiDeclaredLatin1",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
            PageEncoding::Charset::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"AsciiDeclaredUtf8", "<meta charset=\"utf-8\"><p>x</p>\n",
                      PageEncoding::Charset::Utf8, CharsetReach::Unicode},
        RoundTripCase{"Utf8",
                      "<p>Gr\xC3\xBC\xC3\x9F"
                      "e</p>\r\n",
                      PageEncoding::Charset::Utf8, CharsetReach::Unicode},
        RoundTripCase{"Utf8WithMark", "\xEF\xBB\xBF<p>\xC3\xA4</p>", PageEncoding::Charset::Utf8,
                      CharsetReach::Unicode},
        RoundTripCase{"Windows1252",
                      "<p>Gr\xFC\xDF"
                      "e \x80 \x96</p>\r\n",
                      PageEncoding::Charset::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"EveryByte", allBytes(), PageEncoding::Charset::Windows1252,
                      CharsetReach::Windows1252},
        RoundTripCase{"MarkThenLatin1", "\xEF\xBB\xBF<p>\xE4</p>",
                      PageEncoding::Charset::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"NoFinalNewline", "<p>\xC3\xA4", PageEncoding::Charset::Utf8,
                      CharsetReach::Unicode}),
    testing_support::caseName);

TEST(PageEncoding, BufferHoldsUtf8WithoutMark) {
    EXPECT_EQ(decodePage("\xEF\xBB\xBFx").text, "x");
    EXPECT_EQ(decodePage("\xFC").text, "\xC3\xBC");
}

TEST(PageEncoding, CodePageCannotHoldEveryCharacter) {
    const PageEncoding latin1{PageEncoding::Charset::Windows1252, false, CharsetReach::Windows1252};
    EXPECT_EQ(encodePage("\xE2\x86\x92\xC3\xBC", latin1), "&#8594;\xFC");
}

TEST(DeclaredCharset, ReadsMetaTags) {
    EXPECT_EQ(declaredCharset("<meta charset=UTF-8>"), "utf-8");
    EXPECT_EQ(declaredCharset("<META CONTENT='text/html; CHARSET = iso8859-1'>"), "iso8859-1");
    EXPECT_EQ(declaredCharset("<p>charset is a word</p>"), "");
    EXPECT_EQ(declaredCharset(""), "");
}

TEST(PageEncoding, RandomBytesRoundTrip) {
    std::mt19937 rng(7);
    const std::vector<std::string> pieces = {"<p>",          "\r\n", "\n",       "\xC3\xA4",
                                             "\xE2\x82\xAC", "\xE4", "\x80\x81", "\xEF\xBB\xBF",
                                             "&#228;",       "a"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int i = 0, n = static_cast<int>(rng() % 20); i < n; ++i)
            bytes += (rng() % 4 == 0) ? std::string(1, static_cast<char>(rng() % 256))
                                      : pieces[rng() % pieces.size()];
        const DecodedPage page = decodePage(bytes);
        ASSERT_EQ(encodePage(page.text, page.encoding), bytes);
    }
}

TEST(PageEncoding, EveryCorpusPageRoundTrips) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(VEILPOST_CORPUS, error)) GTEST_SKIP() << "corpus not present";
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(VEILPOST_CORPUS)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".htm" && ext != ".html") continue;
        const std::string bytes = testing_support::readFile(entry.path());
        const DecodedPage page = decodePage(bytes);
        EXPECT_EQ(encodePage(page.text, page.encoding), bytes) << entry.path();
        ++pages;
    }
    EXPECT_GT(pages, 100);
}

} // namespace
} // namespace veilpost
