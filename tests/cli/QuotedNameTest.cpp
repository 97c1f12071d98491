// File names in the lines for people: a name with a line feed or another control character is
// quoted as `ls --quoting-style=shell-escape` quotes it, every other name stays as it is; the
// reports keep their own escapes.
#include "cli/QuotedName.h"

#include "cli/CliRunner.h"
#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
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

// The first string of each case fills the NamedCase base and becomes the test's name; fileName and
// shown follow.
struct NameCase : testing_support::NamedCase<NameCase> {
    std::string fileName;
    std::string shown;
};

class QuotedNameTest : public testing::TestWithParam<NameCase> {};

// The expected forms are what coreutils' ls prints for the same names (C.UTF-8 locale).
TEST_P(QuotedNameTest, QuotesAsLsDoes) {
    EXPECT_EQ(cli::quotedName(GetParam().fileName), GetParam().shown);
}

// Once a control character is present, plain parts stand in '...' and escaped bytes in $'...',
// side by side so that a shell joins them. Bytes without a letter escape take three octal digits,
// such as 0x1B as \033. A byte that is not valid UTF-8 is escaped only in a name that has a
// control: 0xFF stays in the first such case but becomes \377 before a line feed. A single quote
// closes the quotes, stands as \' and opens them again. A name that starts with a control gets an
// empty '' first.
INSTANTIATE_TEST_SUITE_P(
    Names, QuotedNameTest,
    testing::Values(
        NameCase{"Plain", "site/index.html", "site/index.html"}, NameCase{"Empty", "", ""},
        NameCase{"BlanksQuotesAndDollarsStay", "it's a $x \"b\".html", "it's a $x \"b\".html"},
        NameCase{"Utf8Stays", "caf\xC3\xA9 \xE2\x82\xAC.html", "caf\xC3\xA9 \xE2\x82\xAC.html"},
        NameCase{"NoUtf8WithoutControlsStays", "caf\xE9\xFF.html", "caf\xE9\xFF.html"},
        NameCase{"NoBreakSpaceStays", "\xC2\xA0.html", "\xC2\xA0.html"},
        NameCase{"LineFeed", "new\nline.html", "'new'$'\\n''line.html'"},
        NameCase{"LeadingControl", "\x01x.html", "''$'\\001''x.html'"},
        NameCase{"TrailingLineFeed", "end\n", "'end'$'\\n'"},
        NameCase{"ControlsInARowShareOneEscape", "a\n\tb.html", "'a'$'\\n\\t''b.html'"},
        NameCase{"LetterEscapes", "\a\b\f\r\v", "''$'\\a\\b\\f\\r\\v'"},
        NameCase{"TabAlone", "tab\t.html", "'tab'$'\\t''.html'"},
        NameCase{"EscapeSequence", "x\x1b[31m.html", "'x'$'\\033''[31m.html'"},
        NameCase{"Delete", "del\x7f.html", "'del'$'\\177''.html'"},
        NameCase{"C1Control", "c1\xC2\x9B.html", "'c1'$'\\302\\233''.html'"},
        NameCase{"NoUtf8BesideAControl", "caf\xFF\n.html", "'caf'$'\\377\\n''.html'"},
        NameCase{"CutSequenceAtTheEnd", "x\n\xE2\x82", "'x'$'\\n\\342\\202'"},
        NameCase{"QuoteBeforeControl", "it's\n.html", "'it'\\''s'$'\\n''.html'"},
        NameCase{"QuoteRightAfterControl", "a\n'b", "'a'$'\\n'\\''b'"},
        NameCase{"QuoteFirst", "'\n", "''\\'''$'\\n'"},
        NameCase{"QuoteLast", "\n'", "''$'\\n'\\'''"},
        NameCase{"Utf8BesideAControl", "\xC3\xA9\n", "'\xC3\xA9'$'\\n'"}),
    testing_support::caseName);

// Every line for people that names a page gives the quoted name, and stays one line.
TEST(QuotedNameCli, EveryLineForPeopleShowsTheQuotedName) {
    TempDir dir;
    const std::string folder = dir.path().string();
    // The expected texts put the folder between single quotes unchanged, which works only while it
    // has no quote or line feed of its own.
    ASSERT_EQ(folder.find_first_of("'\n"), std::string::npos);
    const fs::path page = dir / "new\nline.html";
    writeFile(page, "<a href=\"mailto:a@b.de\">x</a>\n");
    const std::string shown = "'" + folder + "/new'$'\\n''line.html'";
    const std::string gone = (dir / "gone\n.html").string();
    const std::string list = (dir / "list.vpl").string();
    SaveFileListDocument(list, {page.string()}, "now", kBuiltInCipherKey);

    // --dry-run leaves the page as written, so the check and audit calls below still find its
    // plain address. The missing second file gives exit code 1 and the one line in err.
    ProcessResult r = cli({"scramble", "--dry-run", page.string(), gone});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "veilpost-cli: '" + folder + "/gone'$'\\n''.html': file not found\n");
    r = cli({"check", page.string()});
    // rfind with position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(r.out.rfind(shown + ": mailto:a@b.de (link)\n", 0), 0u) << r.out;
    r = cli({"audit", "-q", page.string()});
    EXPECT_EQ(r.out.rfind(shown + ":1:10: mailto:a@b.de \xE2\x80\x94 ", 0), 0u) << r.out;
    r = cli({"list", "show", list});
    EXPECT_EQ(r.out, shown + "\n");
    r = cli({"audit", gone});
    EXPECT_EQ(r.err.rfind("veilpost-cli: '" + folder + "/gone'$'\\n''.html': ", 0), 0u) << r.err;
    // The one line feed is the end of the message; none may come from the name.
    EXPECT_EQ(testing_support::count(r.err, "\n"), 1u) << r.err;
}

// In a report the line feed becomes a backslash and an n without shell quotes, since a raw one
// would split a TSV row in two or break a JSON string. The TSV row starts with the bare file name,
// the JSON path is the full one.
TEST(QuotedNameCli, ReportsKeepTheirOwnEscapes) {
    TempDir dir;
    const fs::path page = dir / "new\nline.html";
    writeFile(page, "<a href=\"mailto:a@b.de\">x</a>\n");
    ProcessResult r = cli({"scramble", "--dry-run", "--report", "tsv", page.string()});
    EXPECT_EQ(r.out.rfind("new\\nline.html\tmailto:a@b.de\t", 0), 0u) << r.out;
    r = cli({"audit", "--report", "json", page.string()});
    EXPECT_NE(r.out.find("{\"path\": \"" + dir.path().string() + "/new\\nline.html\""),
              std::string::npos)
        << r.out;
}

} // namespace
} // namespace veilpost
