/*
 * Checks that page bytes turned into a UTF-8 buffer can be written back byte for byte, in whatever
 * charset they came. decodePage yields the text, the encoding found and a failure; encodePage
 * needs that same encoding to rebuild the bytes, and encodedPageProblem judges whether changed
 * bytes would still be read in it. Tables cover the charsets, the unreadable pages and the search
 * for a declaration, and random and corpus pages repeat the round trip on a larger scale.
 */
#include "page/PageEncoding.h"

#include "page/CharsetSniffing.h"
#include "page/DocumentBuffer.h"
#include "support/CorpusPages.h"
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

// Turns a problem into its English sentence so that tests compare whole messages; where there is
// no problem they expect an empty string.
std::string inEnglish(const EncodingProblem& problem) {
    return describeEncodingProblem(problem, englishStrings());
}

struct RoundTripCase : testing_support::NamedCase<RoundTripCase> {
    std::string bytes;
    CharsetId charset;
    // Kept apart from the charset because pages of one charset differ in it: an undeclared ASCII
    // page is Utf8 with reach Ascii, while one that declares UTF-8 has reach Unicode.
    CharsetReach reach;
};

class PageRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// The charset and reach are checked along with the bytes, since a page read in the wrong
// single-byte charset could still write back the same and hide the mistake.
TEST_P(PageRoundTripTest, LoadAndSaveGiveTheSameBytes) {
    const auto& c = GetParam();
    const DecodedPage page = decodePage(c.bytes);
    EXPECT_TRUE(page.failure.empty());
    EXPECT_EQ(page.encoding.charset, c.charset);
    EXPECT_TRUE(page.encoding.reach == c.reach);
    EXPECT_EQ(encodePage(page.text, page.encoding), c.bytes);
    // A page nobody changed must not be refused, so its own bytes have to pass the check made on
    // changed pages.
    EXPECT_EQ(inEnglish(encodedPageProblem(c.bytes, page.text, page.encoding)), "");
    // Taking the bytes over reads them the same.
    const DecodedPage owned = decodeOwnedPage(std::string(c.bytes));
    EXPECT_EQ(owned.text, page.text);
    EXPECT_EQ(owned.encoding.charset, page.encoding.charset);
    // The text never holds the mark, so this field is what lets encodePage put it back; losing it
    // would shorten the saved page.
    EXPECT_EQ(owned.encoding.byteOrderMark, page.encoding.byteOrderMark);
}

// Builds a page with each byte value once, NUL included, after a tag. The bytes from 0x80 up stand
// in rising order, which is no valid UTF-8, so the undeclared page falls back to windows-1252.
// Values that charset leaves unassigned, such as 0x81, must survive as well.
std::string allBytes() {
    std::string s = "<p>";
    // An int counter is needed: a char could not reach 256, and the loop would not end.
    for (int b = 0; b < 256; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

// Gives the reach that follows from the charset alone. The Utf8 and Windows1252 rows name theirs
// instead, because there it depends on the page's content too.
CharsetReach reachOf(CharsetId id) {
    return CharsetReach::of(Charset::of(id));
}

// Several rows hold bytes that mislead a search byte by byte: the Shift_JIS character \x89\x40
// ends in the byte of '@', and the Big5 character \xB3\x5C in that of a backslash. UTF-16 rows
// pass an explicit length, since a string built from the bare literal would stop at the first NUL:
// "<?xml?>" is 7 characters, hence 14 bytes. The declared label need not name the charset used:
// gb2312 gives Gbk and latin1 gives Windows1252.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageRoundTripTest,
    testing::Values(
        RoundTripCase{"Empty", "", CharsetId::Utf8, CharsetReach::Ascii},
        RoundTripCase{"AsciiUndeclared", "<p>a\r\nb", CharsetId::Utf8, CharsetReach::Ascii},
        RoundTripCase{
            "AsciiDeclaredLatin1",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">",
            CharsetId::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"AsciiDeclaredUtf8", "<meta charset=\"utf-8\"><p>x</p>\n", CharsetId::Utf8,
                      CharsetReach::Unicode},
        RoundTripCase{"Utf8",
                      "<p>Gr\xC3\xBC\xC3\x9F"
                      "e</p>\r\n",
                      CharsetId::Utf8, CharsetReach::Unicode},
        RoundTripCase{"Utf8WithMark", "\xEF\xBB\xBF<p>\xC3\xA4</p>", CharsetId::Utf8,
                      CharsetReach::Unicode},
        RoundTripCase{"Windows1252",
                      "<p>Gr\xFC\xDF"
                      "e \x80 \x96</p>\r\n",
                      CharsetId::Windows1252, CharsetReach::Windows1252},
        // Bytes that are no UTF-8 far from any reference stay so whatever descramble does.
        RoundTripCase{"Windows1252FarFromReferences", "<p>caf\xE9 and &#169;</p>",
                      CharsetId::Windows1252, CharsetReach::Windows1252},
        // Here a character from the reference could make the bytes UTF-8 ("\xC3\xA9"): only
        // characters that keep them from it may be added.
        RoundTripCase{"Windows1252NextToReference", "<p>caf\xC3&#169;</p>", CharsetId::Windows1252,
                      CharsetReach::Windows1252NeverUtf8},
        RoundTripCase{"EveryByte", allBytes(), CharsetId::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"NoFinalNewline", "<p>\xC3\xA4", CharsetId::Utf8, CharsetReach::Unicode},
        // A page that says it is UTF-8 keeps the bytes that are no UTF-8 as they are.
        RoundTripCase{"DeclaredUtf8WithLatin1Byte", "<meta charset=utf-8><p>Caf\xE9 \xC3\xA4</p>",
                      CharsetId::Utf8, CharsetReach::Unicode},
        RoundTripCase{"Utf8MarkThenLatin1Byte", "\xEF\xBB\xBF<p>\xE4 \xE2\x82</p>", CharsetId::Utf8,
                      CharsetReach::Unicode},
        // A UTF-8 page that declares Latin-1 is read as browsers read it: as windows-1252.
        RoundTripCase{"Utf8BytesDeclaredLatin1", "<meta charset=latin1><p>\xC3\xA4",
                      CharsetId::Windows1252, CharsetReach::Windows1252},
        RoundTripCase{"Windows1251",
                      "<meta charset=windows-1251><p>\xCA\xEE\xED\xF2\xE0\xEA\xF2\xFB</p>",
                      CharsetId::Windows1251, reachOf(CharsetId::Windows1251)},
        RoundTripCase{"Koi8R", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><p>\xEB\xCF\xD4",
                      CharsetId::Koi8R, reachOf(CharsetId::Koi8R)},
        RoundTripCase{"ShiftJis", "<meta charset=x-sjis><p>\x93\xFA\x96\x7B\x89\x40 a@b.jp\r\n",
                      CharsetId::ShiftJis, reachOf(CharsetId::ShiftJis)},
        RoundTripCase{"EucJp", "<meta charset=euc-jp><p>\xC6\xFC\xCB\xDC\xB8\xEC</p>",
                      CharsetId::EucJp, reachOf(CharsetId::EucJp)},
        RoundTripCase{"Iso2022Jp", "<meta charset=iso-2022-jp><p>\x1B$BF|K\\\x1B(B</p>",
                      CharsetId::Iso2022Jp, reachOf(CharsetId::Iso2022Jp)},
        RoundTripCase{"EucKr", "<meta charset=euc-kr><p>\xC7\xD1\xB1\xB9\xBE\xEE</p>",
                      CharsetId::EucKr, reachOf(CharsetId::EucKr)},
        RoundTripCase{"Big5", "<meta charset=big5><p>\xA4\xA4\xA4\xE5 \xB3\x5C</p>",
                      CharsetId::Big5, reachOf(CharsetId::Big5)},
        RoundTripCase{"GbkWithEuroByte", "<meta charset=gb2312><p>\xD6\xD0\xCE\xC4 \x80</p>",
                      CharsetId::Gbk, reachOf(CharsetId::Gbk)},
        RoundTripCase{"Gb18030FourBytes", "<meta charset=gb18030><p>\x81\x30\x81\x30\xA2\xE3",
                      CharsetId::Gb18030, reachOf(CharsetId::Gb18030)},
        RoundTripCase{"Utf16LeWithMark",
                      std::string("\xFF\xFE<\0p\0>\0\xE4\0\x3D\xD8\x00\xDE\r\0\n\0", 18),
                      CharsetId::Utf16Le, reachOf(CharsetId::Utf16Le)},
        RoundTripCase{"Utf16BeWithMark", std::string("\xFE\xFF\0<\0p\0>\x65\xE5", 10),
                      CharsetId::Utf16Be, reachOf(CharsetId::Utf16Be)},
        RoundTripCase{"Utf16LeXmlDeclarationWithoutMark", std::string("<\0?\0x\0m\0l\0?\0>\0", 14),
                      CharsetId::Utf16Le, reachOf(CharsetId::Utf16Le)}),
    testing_support::caseName);

// Whatever the page's charset, code working on the text sees UTF-8 and no byte-order mark, so
// offsets in the text are not offsets in the file.
TEST(PageEncoding, BufferHoldsUtf8WithoutMark) {
    EXPECT_EQ(decodePage("\xEF\xBB\xBFx").text, "x");
    EXPECT_EQ(decodePage("\xFC").text, "\xC3\xBC");
    // The byte 0xC0 is U+0410 in windows-1251, two bytes in the buffer. The declaration stays as
    // written although the buffer is UTF-8, so the charset must be taken from the encoding, not
    // looked up in the text again.
    EXPECT_EQ(decodePage("<meta charset=windows-1251>\xC0").text,
              "<meta charset=windows-1251>\xD0\x90");
    EXPECT_EQ(decodePage(std::string("\xFF\xFEx\0", 4)).text, "x");
}

// A character the charset lacks is written as a decimal reference instead of being dropped or
// failing the page. The encodings are made by hand here, as no decoded page of these charsets
// could contain such characters.
TEST(PageEncoding, CodePageCannotHoldEveryCharacter) {
    const PageEncoding latin1{.charset = CharsetId::Windows1252,
                              .reach = CharsetReach::Windows1252};
    // \xE2\x86\x92 is U+2192, decimal 8594, which windows-1252 lacks; U+00FC is there and becomes
    // the single byte 0xFC.
    EXPECT_EQ(encodePage("\xE2\x86\x92\xC3\xBC", latin1), "&#8594;\xFC");
    const PageEncoding latin2{.charset = CharsetId::Iso8859_2,
                              .source = PageEncoding::Source::Declaration,
                              .reach = reachOf(CharsetId::Iso8859_2)};
    // \xC5\x92 is U+0152, decimal 338; \xC5\x81 is U+0141, which ISO-8859-2 has at 0xA3.
    EXPECT_EQ(encodePage("\xC5\x92\xC5\x81", latin2), "&#338;\xA3"); // Œ is no ISO-8859-2
}

struct UnreadableCase : testing_support::NamedCase<UnreadableCase> {
    std::string bytes;
    // The whole English sentence, so that the charset's name in it is checked as well.
    std::string failure;
};

class UnreadablePageTest : public testing::TestWithParam<UnreadableCase> {};

// On failure the text must be empty from both entry points, so that no half-decoded page can be
// taken for a readable one and saved.
TEST_P(UnreadablePageTest, FailsNamingTheEncoding) {
    const DecodedPage page = decodePage(GetParam().bytes);
    EXPECT_EQ(inEnglish(page.failure), GetParam().failure);
    EXPECT_EQ(page.text, "");
    const DecodedPage owned = decodeOwnedPage(std::string(GetParam().bytes));
    EXPECT_EQ(inEnglish(owned.failure), GetParam().failure);
    EXPECT_EQ(owned.text, "");
}

// Each page but the last two has bytes without a meaning in its charset: in Shift_JIS a space
// cannot follow the lead byte 0x81, a high surrogate before 'y' has no partner, and after the mark
// three bytes leave half a UTF-16 unit over. The last two fail for other reasons: one decodes but
// would be saved differently, the other has a label that no charset is read for. Stray bytes in a
// page declared UTF-8 do not fail; the round-trip rows cover them.
INSTANTIATE_TEST_SUITE_P(
    Pages, UnreadablePageTest,
    testing::Values(
        UnreadableCase{"ShiftJisBadTrailByte", "<meta charset=shift_jis><p>\x93\xFA\x81 </p>",
                       "cannot be read as Shift_JIS without loss"},
        UnreadableCase{"Iso8859_3Gap", "<meta charset=iso-8859-3><p>\xA5</p>",
                       "cannot be read as ISO-8859-3 without loss"},
        UnreadableCase{"Utf16LoneSurrogate", std::string("\xFF\xFEx\0\x00\xD8y\0", 8),
                       "cannot be read as UTF-16LE without loss"},
        UnreadableCase{"Utf16OddLength", std::string("\xFE\xFF\0x\0", 5),
                       "cannot be read as UTF-16BE without loss"},
        UnreadableCase{"EucJpUserDefinedRow", "<meta charset=euc-jp><p>\xF5\xA1</p>",
                       "cannot be read as EUC-JP without loss"},
        // A redundant shift sequence reads well but would not be written back the same.
        UnreadableCase{"Iso2022JpRedundantShift",
                       "<meta charset=iso-2022-jp><p>\x1B(Bx\x1B$BF|\x1B(B</p>",
                       "cannot be read as ISO-2022-JP without loss (its bytes do not write back "
                       "the same)"},
        UnreadableCase{"ReplacementLabel", "<meta charset=iso-2022-kr><p>x</p>",
                       "cannot be read without loss: browsers do not read the encoding it "
                       "declares"}),
    testing_support::caseName);

struct DeclarationCase : testing_support::NamedCase<DeclarationCase> {
    std::string bytes;
    // Empty where no usable declaration is found. That differs from CharsetId::Replacement, which
    // stands for a known label whose page is not to be read.
    std::optional<CharsetId> expected;
};

class DeclaredCharsetTest : public testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclaredCharsetTest, FindsWhatBrowsersFind) {
    EXPECT_EQ(declaredCharset(GetParam().bytes), GetParam().expected);
}

// Brings a following declaration close to byte 1024, where the search ends. After "<p>" and these
// spaces the 19-byte meta tag ends at 1022 and is found; with "</p>" in between it would end at
// 1026, so it is cut and ignored. Changing this length moves the rows off the limit they test.
const std::string kPadding(1000, ' ');

// The rows fix which declaration wins. An unknown label is passed over and the search goes on, a
// known one in a meta tag beats the XML declaration, and of two charset attributes in a tag the
// first counts. Text that merely looks like a declaration, in a comment, another tag's attribute
// or plain text, does not count, nor does content without http-equiv. A meta tag naming UTF-16
// means UTF-8, for a tag found byte by byte as ASCII cannot stand in a UTF-16 page.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclaredCharsetTest,
    testing::Values(
        DeclarationCase{"MetaCharset", "<meta charset=UTF-8>", CharsetId::Utf8},
        DeclarationCase{"HttpEquiv",
                        "<META HTTP-EQUIV=\"Content-Type\" CONTENT='text/html; CHARSET = "
                        "iso8859-2'>",
                        CharsetId::Iso8859_2},
        DeclarationCase{"ContentBeforeHttpEquiv",
                        "<meta content=\"text/html;charset=koi8-r\" http-equiv=content-type>",
                        CharsetId::Koi8R},
        DeclarationCase{"ContentWithoutHttpEquiv", "<meta content=\"charset=koi8-r\"><p>",
                        std::nullopt},
        DeclarationCase{"LabelsAreMapped", "<meta charset=' US-ASCII '>", CharsetId::Windows1252},
        DeclarationCase{"XSjis", "<meta charset=x-sjis>", CharsetId::ShiftJis},
        DeclarationCase{"Utf16MeansUtf8", "<meta charset=utf-16le>", CharsetId::Utf8},
        DeclarationCase{"XUserDefinedMeansWindows1252", "<meta charset=x-user-defined>",
                        CharsetId::Windows1252},
        DeclarationCase{"UnknownLabelThenKnown",
                        "<meta charset=x-unknown><meta charset=windows-1253>",
                        CharsetId::Windows1253},
        DeclarationCase{"UnknownLabelOnly", "<meta charset=\"x-unknown-charset\"><p>x</p>",
                        std::nullopt},
        DeclarationCase{"FirstCharsetAttributeWins", "<meta charset=koi8-u charset=big5>",
                        CharsetId::Koi8U},
        DeclarationCase{"InComment", "<!-- <meta charset=big5> --><p>x</p>", std::nullopt},
        DeclarationCase{"InAnotherTagsAttribute", "<a title=\"<meta charset=big5>\">x</a>",
                        std::nullopt},
        DeclarationCase{"InText", "<p>charset=big5 <b>x</b></p>", std::nullopt},
        DeclarationCase{"AfterTheFirst1024Bytes", "<p>" + kPadding + "</p><meta charset=big5>",
                        std::nullopt},
        DeclarationCase{"CutAtTheFirst1024Bytes", "<p>" + kPadding + "</p>  <meta charset=big5>",
                        std::nullopt},
        DeclarationCase{"WithinTheFirst1024Bytes", "<p>" + kPadding + "<meta charset=big5>",
                        CharsetId::Big5},
        DeclarationCase{"XmlDeclaration", "<?xml version='1.0' encoding='EUC-KR'?><html>",
                        CharsetId::EucKr},
        DeclarationCase{"MetaBeforeXmlDeclaration",
                        "<?xml version='1.0' encoding='EUC-KR'?><meta charset=gbk>",
                        CharsetId::Gbk},
        DeclarationCase{"ReplacementLabel", "<meta charset=hz-gb-2312>", CharsetId::Replacement},
        DeclarationCase{"Nothing", "", std::nullopt}),
    testing_support::caseName);

// A change that would make browsers read the page in another encoding is refused; one that
// leaves only ASCII (read alike in any of them) is not.
TEST(EncodedPageProblem, RefusesBytesReadInAnotherEncoding) {
    // \xC3\xA9 alone would be valid UTF-8; only the lone \xFC makes the whole page windows-1252.
    const std::string latin1 = "<p>Caf\xC3\xA9 m\xFCller@example.org</p>";
    const DecodedPage page = decodePage(latin1);
    // The rest rests on this starting point: were the page read as UTF-8 already, the change below
    // could not switch its charset.
    ASSERT_EQ(page.encoding.charset, CharsetId::Windows1252);
    std::string scrambled = page.text;
    // The length is 3 because the buffer holds the letter after m as two UTF-8 bytes. With it
    // turned into references, the only bytes left above ASCII are \xC3\xA9, and the page would now
    // pass for UTF-8.
    scrambled.replace(scrambled.find("m\xC3\xBC"), 3, "&#109;&#252;");
    EXPECT_EQ(inEnglish(encodedPageProblem(encodePage(scrambled, page.encoding), scrambled,
                                           page.encoding)),
              "the changed page would be read as UTF-8 instead of windows-1252: the page was "
              "left unchanged");

    const DecodedPage ascii = decodePage("<p>\xFC@example.org</p>");
    // Undeclared ASCII is detected as Utf8 while the page was windows-1252, so comparing the two
    // charsets alone would refuse this harmless change.
    const std::string allAscii = "<p>&#252;@example.org</p>";
    EXPECT_EQ(inEnglish(encodedPageProblem(encodePage(allAscii, ascii.encoding), allAscii,
                                           ascii.encoding)),
              "");

    // The title takes 28 bytes and the spaces 970, so the 21-byte meta tag ends at byte 1019, just
    // inside the 1024 that are searched.
    const std::string declared =
        "<title>x@example.org</title>" + std::string(970, ' ') + "<meta charset=koi8-r><p>\xEB</p>";
    const DecodedPage koi8 = decodePage(declared);
    ASSERT_EQ(koi8.encoding.charset, CharsetId::Koi8R);
    std::string grown = koi8.text;
    // Two bytes become eleven, which moves the end of the meta tag from 1019 to 1028. The
    // declaration is then cut off, and since \xEB before '<' is no UTF-8, the page would be read
    // as windows-1252.
    grown.replace(grown.find("x@"), 2, "&#120;&#64;");
    EXPECT_EQ(inEnglish(encodedPageProblem(encodePage(grown, koi8.encoding), grown, koi8.encoding)),
              "the changed page would be read as windows-1252 instead of KOI8-R: the page was "
              "left unchanged");
}

// The fixed seed makes each run try the same 2000 pages, so a failure can be repeated. Plain
// remainders are used on the generator's output, whose sequence the standard fixes, unlike that of
// its distributions.
TEST(PageEncoding, RandomBytesRoundTrip) {
    std::mt19937 rng(7);
    // Mixes whole UTF-8 characters, stray bytes, marks and a reference, because the charset chosen
    // depends on which of them meet in one page.
    const std::vector<std::string> pieces = {"<p>",          "\r\n", "\n",       "\xC3\xA4",
                                             "\xE2\x82\xAC", "\xE4", "\x80\x81", "\xEF\xBB\xBF",
                                             "&#228;",       "a"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        // A page gets 0 to 19 parts, the empty page included; about one part in four is a single
        // random byte, the others come from the list.
        for (int i = 0, n = static_cast<int>(rng() % 20); i < n; ++i)
            bytes += (rng() % 4 == 0) ? std::string(1, static_cast<char>(rng() % 256))
                                      : pieces[rng() % pieces.size()];
        const DecodedPage page = decodePage(bytes);
        // A failed page has empty text, so writing it back could not give its bytes.
        if (!page.failure.empty()) continue; // a byte-order mark before bytes that are no UTF-8
        ASSERT_EQ(encodePage(page.text, page.encoding), bytes);
    }
}

// Pages that fail are reported by path without stopping the loop, so one run lists them all.
TEST(PageEncoding, EveryCorpusPageRoundTrips) {
    const auto corpus = testing_support::corpusPages();
    // An absent corpus skips the test, while one with too few pages fails it at the end.
    if (corpus.empty()) GTEST_SKIP() << "corpus not present";
    int pages = 0;
    for (const auto& path : corpus) {
        const std::string bytes = testing_support::readFile(path);
        const DecodedPage page = decodePage(bytes);
        EXPECT_TRUE(page.failure.empty()) << path;
        EXPECT_EQ(encodePage(page.text, page.encoding), bytes) << path;
        ++pages;
    }
    EXPECT_GT(pages, 100);
}

} // namespace
} // namespace veilpost
