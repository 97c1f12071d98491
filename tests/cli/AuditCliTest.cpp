// veilpost-cli audit: what a harvester still reads, with reasons, a summary and exit codes.
#include "cli/CliRunner.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// Five tests share this page, and its line and column numbers and its counts of findings are
// written into them, so an edit to it means new numbers there. The tests that scramble work on a
// copy in a TempDir, which keeps the fixture itself as it is.
const fs::path kEveryReason = fs::path(VEILPOST_TEST_DATA) / "audit" / "every-reason.html";

TEST(AuditCli, ListsEachFindingWithItsReasonThenASummary) {
    const ProcessResult r = cli({"audit", kEveryReason.string()});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string page = kEveryReason.string();
    // Each expected entry is the tail of one report line, from the position to the line break. The
    // "\n" put before both the output and the page name ties a match to the start of a line, and
    // lets the first line of the output match too. The bytes E2 80 94 are the dash in UTF-8.
    for (const std::string line :
         {":3:26: mailto:author@example.org \xE2\x80\x94 <link> element: use --all-links\n",
          ":4:47: ld@example.org \xE2\x80\x94 inside JSON-LD data: left as it is, browsers "
          "and search engines read it literally\n",
          ":5:24: script@example.org \xE2\x80\x94 inside a script: left as it is, browsers "
          "read scripts literally\n",
          ":10:7: mailto:linebreak@example.org \xE2\x80\x94 link written as `<a` + line "
          "break: use --all-links\n",
          ":16:5: bracket@example.org \xE2\x80\x94 after '(': not one of the characters "
          "after which plain addresses are replaced\n"})
        EXPECT_NE(("\n" + r.out).find("\n" + page + line), std::string::npos) << line << r.out;
    // The heading and the first row are searched as one string, so the summary must begin with
    // this row. A row holds two spaces, the count, two spaces and the explanation; the 17 counts
    // all findings, not pages.
    EXPECT_NE(r.out.find("17 readable in 1 of 1 page:\n"
                         "  1  mailto: link not scrambled yet: a scramble hides it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n  1  single-quoted link: use --all-links\n"), std::string::npos);
}

// Covers the exit codes in rising order of weight: 0 for nothing readable, 1 for a page that
// failed, 3 for a finding, which wins over 1. Wrong arguments give 2.
TEST(AuditCli, ExitsWithZeroOnACleanSiteAndOneWhenAPageCannotBeRead) {
    TempDir dir;
    writeFile(dir / "clean.html", "<p>&#97;&#64;&#98;&#46;&#100;&#101; (logo@2x.png)</p>");
    ProcessResult r = cli({"audit", dir.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Nothing readable in 1 page\n");
    // With -q even the "Nothing readable" line is left out, so standard output is empty, while the
    // missing page is still named on standard error.
    r = cli({"audit", "-q", (dir / "clean.html").string(), (dir / "gone.html").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("gone.html"), std::string::npos);
    // Something readable decides over a page that failed.
    writeFile(dir / "open.html", "<p>a@b.de</p>");
    r = cli({"audit", "-q", (dir / "open.html").string(), (dir / "gone.html").string()});
    EXPECT_EQ(r.exitCode, 3);
    // No page at all and an unknown report format both count as wrong usage, which has a code of
    // its own so that a script can tell it from a failed page.
    EXPECT_EQ(cli({"audit"}).exitCode, 2);
    EXPECT_EQ(cli({"audit", "--report", "xml", "x.html"}).exitCode, 2);
}

// A page that cannot be read without loss is no clean page: the audit fails it as a run does,
// on standard error, in the count, the json report and the exit code.
TEST(AuditCli, APageThatCannotBeReadIsFailedNotClean) {
    // The fixture's bytes are not valid in the encoding it is read as. The copy next to a readable
    // page gives the folder run one page of each kind.
    const fs::path broken = fs::path(VEILPOST_TEST_DATA) / "encodings" / "shift_jis-invalid.html";
    TempDir dir;
    fs::copy_file(broken, dir / "broken.html");
    writeFile(dir / "clean.html", "<p>&#97;&#64;&#98;&#46;&#100;&#101;</p>");
    const std::string path = (dir / "broken.html").string();
    // One line for both the folder run and the json run: the report format changes standard
    // output, not what standard error says about a failed page.
    const std::string error =
        "veilpost-cli: " + path + ": cannot be read as Shift_JIS without loss\n";

    ProcessResult r = cli({"audit", dir.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, error);
    // The failed page is counted apart: of the two files in the folder, one is in "1 page" and the
    // other in "1 failed".
    EXPECT_EQ(r.out, "Nothing readable in 1 page, 1 failed\n");

    // Given alone, the failed page leaves "pages" at 0 and moves to "failed" with its path and the
    // bare reason, without the program name that standard error puts in front.
    r = cli({"audit", "--report", "json", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, error);
    EXPECT_EQ(r.out, "{\n  \"findings\": [],\n  \"summary\": [],\n"
                     "  \"pages\": 0, \"readablePages\": 0,\n"
                     "  \"failed\": [{\"path\": \"" +
                         path +
                         "\", \"error\": \"cannot be read as Shift_JIS without loss\"}],\n"
                         "  \"skipped\": []\n}\n");

    // Standard input goes through the same check as a file, with "-" in the place of the path.
    r = cli({"audit", "-"}, readFile(broken));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "veilpost-cli: -: cannot be read as Shift_JIS without loss\n");
    EXPECT_EQ(r.out, "Nothing readable in 0 pages, 1 failed\n");
    // What is readable in the other pages still decides the exit code.
    writeFile(dir / "open.html", "<p>a@b.de</p>");
    // The folder now holds three files: clean.html and open.html are the 2 pages, broken.html is
    // the 1 failed. The finding in open.html gives 3 although a page failed, where the first run
    // gave 1.
    r = cli({"audit", dir.path().string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("1 readable in 1 of 2 pages, 1 failed:\n"), std::string::npos) << r.out;
}

// The whole report is compared, so the order of keys, the indentation and the line breaks are part
// of what is fixed here, not just the values.
TEST(AuditCli, JsonReportHoldsFindingsAndTheSummary) {
    TempDir dir;
    // Columns count from 1: in the first line "<p>" takes 1 to 3 and "(" is 4, so the address is
    // at 5. In the second, "<script>" takes 8 columns and x=" three more, which puts the address
    // at 12.
    writeFile(dir / "p.html", "<p>(a@b.de)</p>\n<script>x=\"c@d.de\"</script>\n<p>(e@f.de)</p>");
    const ProcessResult r = cli({"audit", "--report", "json", (dir / "p.html").string()});
    EXPECT_EQ(r.exitCode, 3);
    const std::string path = (dir / "p.html").string();
    // Findings come in page order, but the summary puts "script" before "after-character",
    // although the latter is found first. The two addresses after "(" share one row with count 2.
    // The "character" key appears just with the reason that depends on a character.
    EXPECT_EQ(
        r.out,
        "{\n  \"findings\": [\n"
        "    {\"path\": \"" +
            path +
            "\", \"line\": 1, \"column\": 5, \"text\": \"a@b.de\", "
            "\"reason\": \"after-character\", \"character\": \"(\", \"explanation\": \"after "
            "'(': not one of the characters after which plain addresses are replaced\"},\n"
            "    {\"path\": \"" +
            path +
            "\", \"line\": 2, \"column\": 12, \"text\": \"c@d.de\", "
            "\"reason\": \"script\", \"explanation\": \"inside a script: left as it is, "
            "browsers read scripts literally\"},\n"
            "    {\"path\": \"" +
            path +
            "\", \"line\": 3, \"column\": 5, \"text\": \"e@f.de\", "
            "\"reason\": \"after-character\", \"character\": \"(\", \"explanation\": \"after "
            "'(': not one of the characters after which plain addresses are replaced\"}\n"
            "  ],\n  \"summary\": [\n"
            "    {\"reason\": \"script\", \"explanation\": \"inside a script: left as it is, "
            "browsers read scripts literally\", \"count\": 1},\n"
            "    {\"reason\": \"after-character\", \"character\": \"(\", \"explanation\": \"after "
            "'(': not one of the characters after which plain addresses are replaced\", "
            "\"count\": 2}\n"
            "  ],\n  \"pages\": 1, \"readablePages\": 1,\n  \"failed\": [],\n  \"skipped\": "
            "[]\n}\n");
}

TEST(AuditCli, ReadsOnePageFromStandardInput) {
    const ProcessResult r = cli({"audit", "-q", "-"}, "<p>\n (a@b.de)</p>");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "-:2:3: a@b.de \xE2\x80\x94 after '(': not one of the characters after "
                     "which plain addresses are replaced\n");
}

TEST(AuditCli, AScrambleLeavesOnlyWhatItCannotReach) {
    TempDir dir;
    fs::copy_file(kEveryReason, dir / "p.html");
    // An ASSERT, because the counts below mean nothing if the page was not scrambled first.
    ASSERT_EQ(cli({"scramble", "-q", (dir / "p.html").string()}).exitCode, 0);
    const ProcessResult r = cli({"audit", (dir / "p.html").string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out.find("not scrambled yet"), std::string::npos) << r.out;
    // Two fewer than the 17 before the scramble.
    EXPECT_NE(r.out.find("15 readable in 1 of 1 page:\n"), std::string::npos) << r.out;
    // Of the single-quoted link just "mailto:" is still readable: its address is no longer part of
    // the finding, but the scheme in front stays until --all-links is used.
    EXPECT_NE(r.out.find(":12:13: mailto: \xE2\x80\x94 single-quoted link: use --all-links\n"),
              std::string::npos)
        << r.out;
}

TEST(AuditCli, AScrambleWithAllLinksLeavesWhatNoScrambleReaches) {
    TempDir dir;
    fs::copy_file(kEveryReason, dir / "p.html");
    const std::string original = readFile(dir / "p.html");
    ASSERT_EQ(cli({"scramble", "-q", "--all-links", (dir / "p.html").string()}).exitCode, 0);
    ProcessResult r = cli({"audit", (dir / "p.html").string()});
    EXPECT_EQ(r.exitCode, 3);
    // Once the option has been used, no finding may still advise it. That leaves 8, against 15
    // after a scramble without it.
    EXPECT_EQ(r.out.find("--all-links"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("8 readable in 1 of 1 page:\n"), std::string::npos) << r.out;
    // The way back is checked to the byte. The descramble gets --all-links too, as the scramble
    // did.
    r = cli({"descramble", "-q", "--all-links", (dir / "p.html").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / "p.html"), original);
}

TEST(AuditCli, AScrambleWithEveryOptionLeavesOnlyWhatStaysByDesign) {
    TempDir dir;
    fs::copy_file(kEveryReason, dir / "p.html");
    const std::string page = (dir / "p.html").string();
    const std::string original = readFile(page);
    // check sees the addresses after "(" and '"' (and in the comment) only with --all-addresses.
    ProcessResult r = cli({"check", page});
    EXPECT_EQ(r.out.find("bracket@example.org"), std::string::npos) << r.out;
    r = cli({"check", "--all-addresses", page});
    EXPECT_EQ(r.exitCode, 3);
    for (const char* address : {"bracket@example.org", "quote@example.org", "comment@example.org"})
        EXPECT_NE(r.out.find(page + ": " + address + " (text)\n"), std::string::npos) << r.out;

    r = cli({"scramble", "-q", "--all-links", "--all-addresses", "--targets", "both", "--method",
             "decimal", page});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = cli({"audit", "-q", page});
    EXPECT_EQ(r.exitCode, 3);
    std::string expected;
    // The full list in page order, compared as a whole: one more finding, or one fewer, fails the
    // test. In the last one the address has been replaced and the "mailto:" before it has not.
    for (const char* line :
         {":4:47: ld@example.org \xE2\x80\x94 inside JSON-LD data: left as it is, browsers and "
          "search engines read it literally\n",
          ":5:24: script@example.org \xE2\x80\x94 inside a script: left as it is, browsers read "
          "scripts literally\n",
          ":6:10: style@example.org \xE2\x80\x94 inside a style sheet: left as it is, browsers "
          "read style sheets literally\n",
          ":14:187: value@example.org \xE2\x80\x94 in a form field's value: plain-text addresses "
          "there are left alone\n",
          ":17:12: mailto: \xE2\x80\x94 \"mailto:\" outside a treated link: a scramble replaces "
          "only the address after it\n"})
        expected += page + line;
    EXPECT_EQ(r.out, expected);
    // The descramble is not told of --all-addresses, the targets or the method, and must still
    // restore the page exactly.
    r = cli({"descramble", "-q", "--all-links", page});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(page), original);
}

// A page whose addresses only a harvester that decodes references reads: as references, and
// split over elements, which only a parser joins; the percent-encoded link is hidden from both.
TEST(AuditCli, TheReaderDecidesWhatIsReadable) {
    TempDir dir;
    writeFile(dir / "p.html", "<p>&#97;&#64;b.de</p>\n<a href=\"&#109;ailto:%61&#64;b.de\">x</a>\n"
                              "<p>c<b></b>@d.de</p>\n");
    const std::string path = (dir / "p.html").string();
    ProcessResult r = cli({"audit", path});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Nothing readable in 1 page\n");
    // Raw by name is the default, report and all.
    EXPECT_EQ(cli({"audit", "--reader", "raw", "--report", "json", path}).out,
              cli({"audit", "--report", "json", path}).out);

    r = cli({"audit", "--reader", "decoded", path});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.err, "");
    const std::string text = "address in the text readable once references are decoded: use "
                             "--protect text";
    EXPECT_EQ(r.out, path + ":1:4: a@b.de \xE2\x80\x94 " + text +
                         "\n"
                         "1 readable in 1 of 1 page:\n"
                         "  1  " +
                         text + "\n");

    r = cli({"audit", "--reader", "parser", "--report", "json", path});
    EXPECT_EQ(r.exitCode, 3);
    const std::string joined = "address split over elements or comments, which an HTML parser "
                               "joins: write it in one piece and use --protect text";
    EXPECT_EQ(r.out, "{\n  \"reader\": \"parser\",\n  \"findings\": [\n"
                     "    {\"path\": \"" +
                         path +
                         "\", \"line\": 1, \"column\": 4, \"text\": \"a@b.de\", \"reason\": "
                         "\"text-not-protected\", \"explanation\": \"" +
                         text +
                         "\"},\n"
                         "    {\"path\": \"" +
                         path +
                         "\", \"line\": 3, \"column\": 4, \"text\": \"c@d.de\", \"reason\": "
                         "\"joined-text\", \"explanation\": \"" +
                         joined +
                         "\"}\n"
                         "  ],\n  \"summary\": [\n"
                         "    {\"reason\": \"text-not-protected\", \"explanation\": \"" +
                         text +
                         "\", \"count\": 1},\n"
                         "    {\"reason\": \"joined-text\", \"explanation\": \"" +
                         joined +
                         "\", \"count\": 1}\n"
                         "  ],\n  \"pages\": 1, \"readablePages\": 1,\n  \"failed\": [],\n"
                         "  \"skipped\": []\n}\n");

    // An unknown reader is wrong usage: code 2, no report begun, and a message that names the
    // option.
    r = cli({"audit", "--reader", "dom", path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--reader"), std::string::npos) << r.err;
}

// After a scramble of every link and address, the readers that decode references still read
// them all, each with the protection that hides it.
TEST(AuditCli, AScrambleHidesNothingFromAParser) {
    TempDir dir;
    fs::copy_file(kEveryReason, dir / "p.html");
    const std::string page = (dir / "p.html").string();
    ASSERT_EQ(cli({"scramble", "-q", "--all-links", "--all-addresses", page}).exitCode, 0);
    const ProcessResult r = cli({"audit", "--reader", "parser", page});
    EXPECT_EQ(r.exitCode, 3);
    // The file holds references at this place, yet the finding shows the whole link in plain form,
    // since this reader decodes before it searches.
    EXPECT_NE(r.out.find(page + ":8:13: mailto:link@example.org \xE2\x80\x94 mailto: link "
                                "readable once references are decoded: use --protect links\n"),
              std::string::npos)
        << r.out;
    // The same position as in the test of a plain scramble, but with the full address. A
    // single-quoted link needs --all-links for the protection as well, so the advice names both
    // options.
    EXPECT_NE(r.out.find(page + ":12:13: mailto:single@example.org \xE2\x80\x94 mailto: link "
                                "readable once references are decoded: use --protect links with "
                                "--all-links\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("16 readable in 1 of 1 page:\n"), std::string::npos) << r.out;
}

} // namespace
} // namespace veilpost
