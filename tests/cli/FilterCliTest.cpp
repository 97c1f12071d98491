// veilpost-cli scramble - / descramble -: one page through standard input and output, byte
// for byte what the same run writes to a file.
#include "cli/CliRunner.h"
#include "support/ChildProcess.h"
#include "support/NamedCase.h"
#include "support/Sanitizers.h"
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

// The page after `args` run on a file of its own.
std::string fileRun(const std::vector<std::string>& args, const std::string& page) {
    TempDir dir;
    writeFile(dir / "page.html", page);
    std::vector<std::string> all = args;
    all.push_back("-q");
    all.push_back((dir / "page.html").string());
    const ProcessResult r = cli(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readFile(dir / "page.html");
}

TEST(FilterCli, ScramblesAndDescramblesLikeTheFileRunByteForByte) {
    const fs::path examples(VEILPOST_EXAMPLES);
    const std::string pages[] = {
        readFile(examples / "kontakt.htm"),      // Windows-1252, CRLF
        readFile(examples / "index.html"),       // UTF-8
        readFile(examples / "team/people.html"), // upper-case MAILTO:, single quotes
        "\xEF\xBB\xBF<p>Mail <a href=\"mailto:a@b.de\">a@b.de</a></p>", // byte-order mark
        "",
    };
    for (const std::string& page : pages) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"scramble", "--seed", "11", "--targets", "both"},
              std::vector<std::string>{"scramble", "--seed", "3", "--method", "hexadecimal"},
              std::vector<std::string>{"descramble"}}) {
            std::vector<std::string> filter = args;
            filter.push_back("-");
            const ProcessResult r = cli(filter, page);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.out, fileRun(args, page)) << args[0] << " " << page.substr(0, 40);
        }
    }
}

TEST(FilterCli, ScrambleThenDescrambleThroughAPipeGivesThePageBack) {
    const std::string page = readFile(fs::path(VEILPOST_EXAMPLES) / "kontakt.htm");
    const ProcessResult scrambled = cli({"scramble", "-q", "-"}, page);
    ASSERT_EQ(scrambled.exitCode, 0);
    EXPECT_EQ(scrambled.out.find("bestellung@"), std::string::npos);
    const ProcessResult back = cli({"descramble", "-q", "-"}, scrambled.out);
    EXPECT_EQ(back.out, page);
}

// Shapes that came back changed: an address that is the tail of another, and "&" in a query.
TEST(FilterCli, ScrambleThenDescrambleGivesEveryShapeBack) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"<p>b@x.de</p><p>ab@x.de</p>", {"--method", "decimal"}},
        {R"(<a href="http://x.org/?a=1&b=2&param=3">x</a>)", {"--targets", "urls"}},
        {R"(<a href='mailto:"A" <a@x.org>?subject=1&cc=b@x.org'>A</a>)", {"--all-links"}}};
    for (const auto& [page, options] : cases) {
        std::vector<std::string> scramble = {"scramble", "-q"};
        scramble.insert(scramble.end(), options.begin(), options.end());
        scramble.push_back("-");
        const ProcessResult scrambled = cli(scramble, page);
        ASSERT_EQ(scrambled.exitCode, 0) << page;
        EXPECT_NE(scrambled.out, page);
        const bool allLinks = options.front() == "--all-links";
        const ProcessResult back =
            cli(allLinks ? std::vector<std::string>{"descramble", "-q", "--all-links", "-"}
                         : std::vector<std::string>{"descramble", "-q", "-"},
                scrambled.out);
        EXPECT_EQ(back.out, page);
    }
}

TEST(FilterCli, DescrambleMakesNoReferenceOfTheTextAround) {
    const ProcessResult back =
        cli({"descramble", "-q", "-"}, "<p>&l&#116;; &c&#111;&#112;&#121; x</p>");
    EXPECT_EQ(back.out, "<p>&l&#116;; &c&#111;py x</p>");
}

TEST(FilterCli, ReportsGoToStandardErrorAndADryRunPassesThePageThrough) {
    const std::string page = "<a href=\"mailto:a@b.de\">x</a>";
    ProcessResult r = cli({"scramble", "--dry-run", "--report", "tsv", "-"}, page);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, page);
    EXPECT_EQ(r.err.rfind("-\tmailto:a@b.de\t&#", 0), 0u) << r.err;
    r = cli({"scramble", "-"}, page);
    EXPECT_NE(r.err.find("Scrambled 1 page, 1 written\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("mailto:"), std::string::npos);
    // check writes no page: its findings stay on standard output.
    r = cli({"check", "-"}, page);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out.rfind("-: mailto:a@b.de (link)\n", 0), 0u) << r.out;
}

TEST(FilterCli, CheckAfterAScrambleWithTheSameOptionsFindsNothing) {
    // A link that a script writes stays as it is, and the archive's link holds the address of
    // the link before it.
    const std::string page =
        "<script>document.write('<a href=\"mailto:i@x.org\">i@x.org</a>');</script>\n"
        "<p><a href=\"mailto:i@x.org\">i@x.org</a> <a href=\"http://x.org/\">x</a>\n"
        "<a href=\"http://web.archive.org/web/1/http://x.org/\">old</a> https://x.org/</p>\n";
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--targets", "both"},
                                                    {"--targets", "urls", "--https"},
                                                    {"--targets", "both", "--all-links"},
                                                    {"--no-text"}}) {
        std::vector<std::string> scramble = {"scramble", "-q"}, check = {"check"};
        scramble.insert(scramble.end(), options.begin(), options.end());
        check.insert(check.end(), options.begin(), options.end());
        scramble.push_back("-");
        check.push_back("-");
        const ProcessResult scrambled = cli(scramble, page);
        ASSERT_EQ(scrambled.exitCode, 0) << scrambled.err;
        const ProcessResult r = cli(check, scrambled.out);
        EXPECT_EQ(r.exitCode, 0) << options.size() << " options\n" << r.out;
        EXPECT_EQ(r.out, "0 addresses in 1 page would be scrambled\n");
    }
}

TEST(FilterCli, StandardInputGoesAlone) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scramble", "-", "other.html"},
          std::vector<std::string>{"descramble", "--list", "x.vpl", "-"}}) {
        const ProcessResult r = cli(args, "<p></p>");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("goes alone"), std::string::npos) << r.err;
    }
}

// A page that the run leaves unchanged comes out as it went in, in any encoding; one that
// fails comes out as nothing, since the run worked on the input itself.
TEST(FilterCli, AnUnchangedPageComesOutAsItWentInAndAFailedOneNotAtAll) {
    const std::string utf16 = std::string("\xFF\xFE<\0p\0>\0x\0<\0/\0p\0>\0", 18);
    ProcessResult r = cli({"scramble", "-q", "-"}, utf16);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, utf16);
    r = cli({"scramble", "-q", "-"}, "<meta charset=\"shift_jis\"><p>\x81</p>");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veilpost-cli: -: cannot be read as Shift_JIS without loss\n");
}

// Standard input is held once, as a page file is: a page on standard input takes no more memory
// than the same page as a file (it used to take a copy on top of a copy).
TEST(FilterCli, APageOnStandardInputIsHeldOnce) {
    if (testing_support::kAddressSanitizer) GTEST_SKIP() << "the sanitizer holds freed memory";
    std::string page = "<p><a href=\"mailto:a@b.de\">a@b.de</a></p>\n";
    while (page.size() < (64u << 20))
        page += "<p>Text without any address, line after line.</p>\n";
    TempDir dir;
    writeFile(dir / "page.html", page);
    const ProcessResult file = cli({"scramble", "-q", "--seed", "5", (dir / "page.html").string()});
    const ProcessResult filter = cli({"scramble", "-q", "--seed", "5", "-"}, page);
    ASSERT_EQ(filter.exitCode, 0) << filter.err;
    EXPECT_TRUE(filter.out == readFile(dir / "page.html")); // no diff of 64 MiB on failure
    EXPECT_LT(filter.peakKilobytes, file.peakKilobytes + (16 << 10))
        << "file run " << file.peakKilobytes << " KiB";
}

// The input comes from `producer` through a pipe: `producer | veilpost-cli ARGS`.
ProcessResult throughPipe(const std::string& producer, const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", producer + " 2>/dev/null | exec \"$0\" \"$@\"",
                                          testing_support::cliProgram()};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return testing_support::runProgram("/bin/sh", shellArgs, {},
                                       testing_support::isolatedEnvironment());
}

const std::string kOneByteTooMany = "head -c 268435457 /dev/zero";
const std::string kTooLargeLine = "veilpost-cli: -: the page is larger than 256 MiB\n";

struct LimitCase : testing_support::NamedCase<LimitCase> {
    std::string producer;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
    bool sameAsFile; // a file of the same size gives the same line and exit code
};

class StandardInputLimitTest : public testing::TestWithParam<LimitCase> {};

// Standard input gets the limit of a page file: one byte beyond 256 MiB fails with the file's
// message, promptly even when the input never ends, and nothing reaches standard output.
TEST_P(StandardInputLimitTest, FailsLikeAFileThatLarge) {
    const LimitCase& c = GetParam();
    const ProcessResult r = throughPipe(c.producer, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.size(), 0u);
    if (!c.sameAsFile) return;
    TempDir dir;
    const fs::path page = dir / "big.html";
    writeFile(page, "");
    fs::resize_file(page, (256u << 20) + 1); // sparse: takes no room
    std::vector<std::string> args = c.args;
    args.back() = page.string();
    const ProcessResult file = cli(args);
    EXPECT_EQ(file.exitCode, r.exitCode);
    EXPECT_EQ(file.err, "veilpost-cli: " + page.string() + ": the page is larger than 256 MiB\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StandardInputLimitTest,
    testing::Values(
        LimitCase{"Scramble", kOneByteTooMany, {"scramble", "-q", "-"}, 1, kTooLargeLine, true},
        LimitCase{"Descramble", kOneByteTooMany, {"descramble", "-q", "-"}, 1, kTooLargeLine, true},
        LimitCase{"Check", kOneByteTooMany, {"check", "-q", "-"}, 1, kTooLargeLine, true},
        LimitCase{"Audit", kOneByteTooMany, {"audit", "-q", "-"}, 1, kTooLargeLine, true},
        LimitCase{"DryRun",
                  kOneByteTooMany,
                  {"scramble", "-q", "--dry-run", "-"},
                  1,
                  kTooLargeLine,
                  true},
        LimitCase{"SummaryOnStandardError",
                  kOneByteTooMany,
                  {"scramble", "-"},
                  1,
                  kTooLargeLine + "Some files could not be processed!\n"
                                  "Scrambled 1 page, 0 written\n"
                                  "  replaced tags: 0, replaced texts: 0, already scrambled tags: "
                                  "0, other tags: 0, failed files: 1\n",
                  false},
        LimitCase{
            "EndlessScramble", "cat /dev/zero", {"scramble", "-q", "-"}, 1, kTooLargeLine, false},
        LimitCase{"EndlessAudit", "cat /dev/zero", {"audit", "-q", "-"}, 1, kTooLargeLine, false},
        LimitCase{"AtTheLimit", "head -c 268435456 /dev/zero", {"audit", "-q", "-"}, 0, "", false}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
