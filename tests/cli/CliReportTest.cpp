// Reports that other tools can read whatever the file names hold.
#include "cli/CliRunner.h"
#include "cli/Report.h"
#include "codec/Utf8.h"
#include "support/NamedCase.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::ProcessResult;
using testing_support::TempDir;
using testing_support::writeFile;

// One input with the text each escaper should make of it; the JSON value includes its surrounding
// quotes, the TSV value has none.
struct EscapeCase : testing_support::NamedCase<EscapeCase> {
    std::string input;
    std::string json;
    std::string tsv;
};

class ReportEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(ReportEscapeTest, KeepsEveryByte) {
    EXPECT_EQ(jsonString(GetParam().input), GetParam().json);
    EXPECT_EQ(cli::tsvField(GetParam().input), GetParam().tsv);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportEscapeTest,
    testing::Values(
        EscapeCase{"Plain", "a.html", "\"a.html\"", "a.html"},
        EscapeCase{"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\\\c"},
        EscapeCase{"TabLineFeedReturn", "a\tb\nc\rd", "\"a\\tb\\nc\\rd\"", "a\\tb\\nc\\rd"},
        EscapeCase{"OtherControls", std::string("a\x01\x1f", 3), "\"a\\u0001\\u001f\"",
                   std::string("a\x01\x1f", 3)},
        EscapeCase{"Utf8StaysAsItIs", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80",
                   "\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\"",
                   "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"Windows1252Bytes", "caf\xE9\xFF", "\"caf\\udce9\\udcff\"", "caf\xE9\xFF"},
        EscapeCase{"Overlong", "\xC0\xAF", "\"\\udcc0\\udcaf\"", "\xC0\xAF"},
        EscapeCase{"EncodedSurrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\"", "\xED\xA0\x80"},
        EscapeCase{"CutSequence", "a\xE2\x82", "\"a\\udce2\\udc82\"", "a\xE2\x82"}),
    testing_support::caseName);

TEST(CliReport, JsonStaysValidForAnyFileName) {
    TempDir dir;
    const fs::path page = dir / "caf\xE9\tpage.html";
    writeFile(page, "<a href=\"mailto:info@example.org\">Mail</a>\n");
    // The second path was never created, so the run exits with 1, yet the report must still
    // describe both paths.
    const ProcessResult r =
        cli({"scramble", "--report", "json", page.string(), (dir / "gone\xFF.html").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(isValidUtf8(r.out)) << r.out;
    // Line feeds between the report's own lines are the one raw control byte allowed; the tab in
    // the file name has to arrive as an escape.
    for (char c : r.out)
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << "raw control byte";
    // jsonString ends its result with a quote. Cutting that last character leaves an open string
    // that the escaped file name can continue.
    const std::string folder = jsonString(dir.path().string() + "/");
    const std::string quotedFolder = folder.substr(0, folder.size() - 1);
    EXPECT_NE(r.out.find("\"path\": " + quotedFolder + "caf\\udce9\\tpage.html\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"path\": " + quotedFolder +
                         "gone\\udcff.html\", \"error\": \"file not found\"}"),
              std::string::npos)
        << r.out;
}

TEST(CliReport, TsvKeepsOneRecordALine) {
    TempDir dir;
    // Written raw, the tab would add a column, the line feed would add a record and the backslash
    // would read as the start of an escape.
    const fs::path page = dir / "a\tb\nc\\d.html";
    writeFile(page, "<a href=\"mailto:x@example.org\">x</a>\n");
    const ProcessResult r = cli({"scramble", "--dry-run", "--report", "tsv", page.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // rfind from position 0 can match only at the start, so this is a prefix check; the references
    // after &# are random without a seed.
    EXPECT_EQ(r.out.rfind("a\\tb\\nc\\\\d.html\tmailto:x@example.org\t&#", 0), 0u) << r.out;
    EXPECT_EQ(testing_support::count(r.out, "\n"), 1u);
}

TEST(CliReport, ASymlinkLoopIsReportedAsSuch) {
    TempDir dir;
    // A link can be made before its target exists, so this one dangles until the next line closes
    // the loop.
    fs::create_symlink(dir / "b.html", dir / "a.html");
    fs::create_symlink(dir / "a.html", dir / "b.html");
    const ProcessResult r = cli({"scramble", (dir / "a.html").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "veilpost-cli: " + (dir / "a.html").string() +
                         ": Too many levels of symbolic links: the page was left unchanged\n");
}

} // namespace
} // namespace veilpost
