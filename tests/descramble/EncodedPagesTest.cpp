// Pages in the encodings browsers read, scrambled and descrambled by every method: each reads
// in a browser as before, and every byte outside the replacements stays as it was.
#include "codec/Iconv.h"
#include "descramble/DescrambleRun.h"
#include "page/PageEncoding.h"
#include "scramble/ScrambleRun.h"
#include "support/BrowserReading.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::asBrowserReadsIt;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kEnglish;

// Text of `bytes` in `encoding` (a name of the system's converter), decoded here without the
// program's own reading; throws when the bytes are no such text.
std::string decodeAs(const std::string& encoding, std::string_view bytes) {
    IconvConversion conversion("UTF-8", encoding.c_str());
    std::string text;
    if (!conversion.valid() || !conversion.convert(bytes, text))
        throw std::runtime_error("not " + encoding);
    return text;
}

// Bytes of one character in `encoding`, when the encoding holds it (and reads it back).
std::optional<std::string> encodeAs(const std::string& encoding, char32_t c) {
    std::string text;
    appendUtf8(text, c);
    IconvConversion conversion(encoding.c_str(), "UTF-8");
    std::string bytes;
    std::string_view rest = text;
    if (!conversion.convert(rest, bytes)) return std::nullopt;
    conversion.finish(bytes);
    std::string back;
    IconvConversion reverse("UTF-8", encoding.c_str());
    std::string_view in = bytes;
    if (!reverse.convert(in, back) || back != text) return std::nullopt;
    return bytes;
}

// The bytes with every numeric reference written as its character's bytes, where the
// encoding holds that character and it is no markup or control: two versions of a page agree
// here exactly when they differ only in which characters stand as references.
std::string withReferencesResolved(const std::string& encoding, std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t amp = bytes.find("&#", i);
        if (amp == std::string_view::npos) break;
        out.append(bytes, i, amp - i);
        std::size_t j = amp + 2;
        const bool hex = j < bytes.size() && bytes[j] == 'x';
        if (hex) ++j;
        const std::size_t digits = j;
        std::uint32_t code = 0;
        while (j < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[j])) &&
               (hex || std::isdigit(static_cast<unsigned char>(bytes[j]))) && code < 0x110000)
            code = code * (hex ? 16 : 10) +
                   static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(bytes[j]))
                                                  ? bytes[j] - '0'
                                                  : (bytes[j] | 0x20) - 'a' + 10),
            ++j;
        std::optional<std::string> resolved;
        if (j > digits && j < bytes.size() && bytes[j] == ';') {
            const char32_t c = code < 256 ? windows1252ToUnicode(static_cast<std::uint8_t>(code))
                                          : static_cast<char32_t>(code);
            const bool markup = c == '<' || c == '>' || c == '&' || c == '"' || c == '\'';
            const bool control =
                (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c <= 0x9F);
            if (!markup && !control) resolved = encodeAs(encoding, c);
        }
        if (resolved) {
            out += *resolved;
            i = j + 1;
        } else {
            out += "&#";
            i = amp + 2;
        }
    }
    out.append(bytes, i, std::string_view::npos);
    return out;
}

struct EncodedPage : testing_support::NamedCase<EncodedPage> {
    const char* file;
    const char* converter; // the system converter that reads it as browsers do
    std::size_t byteOrderMark;
    const char* address; // a plain-text address it shows, in UTF-8
};

// What a browser reads: the page decoded in its encoding, every reference resolved.
std::string browserText(const EncodedPage& page, std::string_view bytes) {
    return asBrowserReadsIt(decodeAs(page.converter, bytes.substr(page.byteOrderMark)));
}

// The page's bytes as UTF-8 when it is UTF-16, so that references can be found in them.
std::string asciiCompatible(const EncodedPage& page, std::string_view bytes) {
    if (page.byteOrderMark == 0) return std::string(bytes);
    return decodeAs(page.converter, bytes.substr(page.byteOrderMark));
}

std::string sameBytesModuloReferences(const EncodedPage& page, std::string_view bytes) {
    const bool utf16 = page.byteOrderMark != 0;
    return withReferencesResolved(utf16 ? "UTF-8" : page.converter, asciiCompatible(page, bytes));
}

class EncodedPagesTest : public testing::TestWithParam<EncodedPage> {
protected:
    TempDir dir;

    std::string copyOfFixture() {
        const std::string original =
            readFile(std::filesystem::path(VEILPOST_TEST_DATA) / "encodings" / GetParam().file);
        writeFile(dir / GetParam().file, original);
        return original;
    }
    std::string path() const { return (dir / GetParam().file).string(); }
};

TEST_P(EncodedPagesTest, ReadTheSameAfterScrambleAndDescrambleByEveryMethod) {
    const EncodedPage& fixture = GetParam();
    const std::string original = copyOfFixture();
    const CharsetId charset = sniffPageEncoding(original).charset;
    for (const ScrambleMethod method :
         {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal, ScrambleMethod::Mixed}) {
        SCOPED_TRACE(static_cast<int>(method));
        writeFile(path(), original);
        ScriptedHost scrambleHost;
        ScrambleRandom random(3);
        const ScrambleRunOptions options{.links = {.filter = TagFilter::Both,
                                                   .method = method,
                                                   .includeText = true,
                                                   .httpsLikeHttp = true}};
        RunScramble({path()}, options, scrambleHost, kEnglish, random);
        EXPECT_TRUE(scrambleHost.errors.empty());
        const std::string scrambled = readFile(path());
        ASSERT_NE(scrambled, original);
        EXPECT_EQ(browserText(fixture, scrambled), browserText(fixture, original));
        EXPECT_EQ(sameBytesModuloReferences(fixture, scrambled),
                  sameBytesModuloReferences(fixture, original));
        EXPECT_EQ(asciiCompatible(fixture, scrambled).find(fixture.address), std::string::npos);
        EXPECT_EQ(sniffPageEncoding(scrambled).charset, charset);

        ScriptedHost descrambleHost;
        RunDescramble({path()}, {}, descrambleHost, kEnglish);
        EXPECT_TRUE(descrambleHost.errors.empty());
        const std::string descrambled = readFile(path());
        EXPECT_EQ(browserText(fixture, descrambled), browserText(fixture, original));
        EXPECT_EQ(sameBytesModuloReferences(fixture, descrambled),
                  sameBytesModuloReferences(fixture, original));
        EXPECT_NE(asciiCompatible(fixture, descrambled).find(fixture.address), std::string::npos);
        EXPECT_EQ(sniffPageEncoding(descrambled).charset, charset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EncodedPagesTest,
    testing::Values(
        EncodedPage{"Windows1251", "windows-1251.html", "CP1251", 0, "ivan@example.ru"},
        EncodedPage{"Iso8859_2", "iso-8859-2.html", "ISO-8859-2", 0, "biuro@example.pl"},
        EncodedPage{"ShiftJis", "shift_jis.html", "CP932", 0, "director@example.jp"},
        EncodedPage{"Utf16LeWithMark", "utf-16le.html", "UTF-16LE", 2, "anna@example.de"},
        EncodedPage{"UnknownCharset", "unknown-charset.html", "CP1252", 0, "anna@example.de"}),
    testing_support::caseName);

// Descramble turns "&#338;" (Œ) into a character only where the page's encoding holds it: not
// in ISO-8859-2, where byte 0x8C would be a control character and Œ would vanish.
TEST(EncodedPages, ReferencesOutsideTheEncodingStay) {
    TempDir dir;
    const std::string page =
        readFile(std::filesystem::path(VEILPOST_TEST_DATA) / "encodings" / "iso-8859-2.html");
    writeFile(dir / "p.html", page);
    ScriptedHost host;
    RunDescramble({(dir / "p.html").string()}, {}, host, kEnglish);
    const std::string descrambled = readFile(dir / "p.html");
    EXPECT_NE(descrambled.find("&#338;uvre, &#338;\xA3 i &#x152;\xA3."), std::string::npos)
        << descrambled;
    EXPECT_EQ(descrambled.find('\x8C'), std::string::npos);
}

// The Japanese characters whose second byte is "@" are no addresses: the page holds two.
TEST(EncodedPages, ShiftJisTrailBytesAreNoAddresses) {
    TempDir dir;
    writeFile(dir / "p.html",
              readFile(std::filesystem::path(VEILPOST_TEST_DATA) / "encodings" / "shift_jis.html"));
    ScriptedHost host;
    const ScrambleRunOptions options{.links = {.filter = TagFilter::Email, .includeText = true},
                                     .writing = {.testMode = true}};
    ScrambleRandom random(1);
    const RunOutcome outcome =
        RunScramble({(dir / "p.html").string()}, options, host, kEnglish, random);
    for (const ReplacementRecord& record : host.records) {
        if (record.kind == RecordKind::ReplacedTextFragment) {
            EXPECT_NE(record.oldTag.find("@example.jp"), std::string::npos) << record.oldTag;
        }
    }
    EXPECT_EQ(outcome.statistics.replacedTexts, 2u);
}

// A page that cannot be read in its encoding is reported as failed and left alone, by both
// runs, and nothing but its failure row is reported for it.
TEST(EncodedPages, UnreadablePageFailsAndStaysUntouched) {
    TempDir dir;
    const std::string page = readFile(std::filesystem::path(VEILPOST_TEST_DATA) / "encodings" /
                                      "shift_jis-invalid.html");
    const std::string path = (dir / "p.html").string();
    writeFile(path, page);
    ScriptedHost scrambleHost;
    ScrambleRandom random(1);
    const RunOutcome scrambled =
        RunScramble({path}, {.links = {.filter = TagFilter::Both, .includeText = true}},
                    scrambleHost, kEnglish, random);
    ScriptedHost descrambleHost;
    const RunOutcome descrambled = RunDescramble({path}, {}, descrambleHost, kEnglish);
    for (const auto* host : {&scrambleHost, &descrambleHost}) {
        ASSERT_EQ(host->errors.size(), 1u);
        EXPECT_EQ(host->errors[0].description, "cannot be read as Shift_JIS without loss");
        EXPECT_EQ(host->errors[0].number, kUnreadablePageError);
        EXPECT_EQ(host->errors[0].path, path);
        ASSERT_EQ(host->records.size(), 1u);
        EXPECT_EQ(host->records[0].kind, RecordKind::FailedFile);
        EXPECT_EQ(host->records[0].newTag, "cannot be read as Shift_JIS without loss");
        EXPECT_TRUE(host->written.empty());
    }
    for (const RunOutcome& outcome : {scrambled, descrambled}) {
        EXPECT_EQ(outcome.statistics.failedFiles, 1u);
        EXPECT_EQ(outcome.statistics.replacedTags + outcome.statistics.replacedTexts +
                      outcome.statistics.otherTags,
                  0u);
    }
    EXPECT_EQ(readFile(path), page);
}

// A run never changes the encoding its page is read in. Descramble leaves a reference as it
// is where its character would make an undeclared windows-1252 page well-formed UTF-8 ("Ã" and
// "©" are the UTF-8 of "é"); scramble does not write a page whose remaining bytes would read as
// UTF-8, and says so.
TEST(EncodedPages, RunsKeepTheEncodingAPageIsReadIn) {
    TempDir dir;
    const std::string joined = "<p>Caf\xC3&#169; <b>x</b></p>";
    writeFile(dir / "joined.htm", joined);
    ScriptedHost descrambleHost;
    RunDescramble({(dir / "joined.htm").string()}, {}, descrambleHost, kEnglish);
    EXPECT_EQ(readFile(dir / "joined.htm"), joined);
    EXPECT_TRUE(descrambleHost.errors.empty());

    const std::string latin1 = "<p>Caf\xC3\xA9 m\xFCller@example.org</p>";
    writeFile(dir / "latin1.htm", latin1);
    ScriptedHost scrambleHost;
    ScrambleRandom random(1);
    const RunOutcome outcome =
        RunScramble({(dir / "latin1.htm").string()},
                    {.links = {.filter = TagFilter::Email, .includeText = true}}, scrambleHost,
                    kEnglish, random);
    EXPECT_EQ(readFile(dir / "latin1.htm"), latin1);
    ASSERT_FALSE(scrambleHost.errors.empty());
    EXPECT_EQ(scrambleHost.errors[0].description,
              "the changed page would be read as UTF-8 instead of windows-1252: the page was "
              "left unchanged");
    EXPECT_EQ(outcome.statistics.failedFiles, 1u);

    // With a byte that no UTF-8 holds ("ü") the same reference is turned back.
    const std::string robust = "<p>Caf\xC3&#169; <b>M\xFCller</b></p>";
    writeFile(dir / "robust.htm", robust);
    ScriptedHost robustHost;
    RunDescramble({(dir / "robust.htm").string()}, {}, robustHost, kEnglish);
    EXPECT_EQ(readFile(dir / "robust.htm"), "<p>Caf\xC3\xA9 <b>M\xFCller</b></p>");
}

} // namespace
} // namespace veilpost
