// veilpost-cli scramble - / descramble -: one page through standard input and output, byte
// for byte what the same run writes to a file.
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

} // namespace
} // namespace veilpost
