#include "page/PageEncoding.h"

#include "page/DocumentBuffer.h"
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

struct RoundTripCase {
    const char* name;
    std::string bytes;
    PageEncoding::Charset charset;
    CharsetReach reach;
    // Shown in test listings instead of the raw bytes of the case.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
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
    [](const auto& info) { return std::string(info.param.name); });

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

class RecordingReporter : public DocumentReporter {
public:
    void documentError(const DocumentError& error) override { errors.push_back(error); }
    std::vector<DocumentError> errors;
};

TEST(DocumentBuffer, LoadAndSaveRoundTripOnDisk) {
    TempDir dir;
    const std::string bytes = "<p>Gr\xFC\xDF"
                              "e \x80</p>\r\n<a href=\"mailto:x@y\">";
    writeFile(dir / "p.htm", bytes);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    EXPECT_EQ(buffer.text(), "<p>Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC</p>\r\n<a href=\"mailto:x@y\">");
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    EXPECT_EQ(readFile(dir / "p.htm"), bytes);
    EXPECT_TRUE(reporter.errors.empty());
}

TEST(DocumentBuffer, FailedLoadLeavesBufferEmpty) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>first page</p>");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "a.htm"));
    EXPECT_FALSE(buffer.LoadDocument(dir / "missing.htm"));
    EXPECT_EQ(buffer.text(), "");
    ASSERT_EQ(reporter.errors.size(), 1u);
    EXPECT_EQ(reporter.errors[0].messageId, 140);
    EXPECT_EQ(reporter.errors[0].number, ENOENT);
    EXPECT_EQ(reporter.errors[0].path, dir / "missing.htm");
    EXPECT_FALSE(buffer.LoadDocument(dir.path())); // a folder
    EXPECT_EQ(reporter.errors.size(), 2u);
}

TEST(DocumentBuffer, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>old</p>");
    ::chmod((dir / "p.htm").c_str(), 0640);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>new</p>");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "p.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DocumentBuffer, SaveThroughSymlinkReplacesTheTarget) {
    TempDir dir;
    writeFile(dir / "real.htm", "<p>old</p>");
    std::filesystem::create_symlink(dir / "real.htm", dir / "link.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "link.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "link.htm"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.htm"));
    EXPECT_EQ(readFile(dir / "real.htm"), "<p>new</p>");
}

TEST(DocumentBuffer, SaveKeepsHardLinksTogether) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>old</p>");
    std::filesystem::create_hard_link(dir / "a.htm", dir / "b.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "a.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "a.htm"));
    EXPECT_EQ(readFile(dir / "b.htm"), "<p>new</p>");
}

TEST(DocumentBuffer, FailedSaveReportsAndKeepsText) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    buffer.text() = "<p>text</p>";
    EXPECT_FALSE(buffer.SaveDocument(dir / "folder.htm"));
    EXPECT_FALSE(buffer.SaveDocument(dir / "no-such-folder" / "p.htm"));
    EXPECT_EQ(reporter.errors.size(), 2u);
    EXPECT_EQ(buffer.text(), "<p>text</p>");
}

TEST(DocumentBuffer, WritesInPlaceWhenTheFolderIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    writeFile(dir / "ro" / "p.htm", "<p>old</p>");
    ::chmod((dir / "ro").c_str(), 0555);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "ro" / "p.htm"));
    buffer.text() = "<p>new</p>";
    EXPECT_TRUE(buffer.SaveDocument(dir / "ro" / "p.htm"));
    EXPECT_EQ(readFile(dir / "ro" / "p.htm"), "<p>new</p>");
}

} // namespace
} // namespace veilpost

namespace veilpost {
namespace {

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
