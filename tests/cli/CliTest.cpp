/*
 * Runs the command-line tool as a separate process and checks its exit code, both output streams
 * and the files it leaves behind. Tests on CliSiteTest each work on their own copy of the sample
 * site, so they can rewrite it and still compare with the originals in VEILPOST_EXAMPLES; the
 * others work through arguments and standard input. The exit codes seen here are 0 for success, 1
 * for a page or list that fails, 2 for a rejected command line and 3 when check finds addresses.
 * All runs share one home folder, so a test that stores a configuration there has to remove it
 * again.
 */
#include "cli/CliRunner.h"
#include "codec/Encoder.h"
#include "filelist/FileListDocument.h"
#include "support/ChildProcess.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::cli;
using testing_support::count;
using testing_support::isolatedEnvironment;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// A copy of the sample site in a fresh folder.
class CliSiteTest : public testing::Test {
protected:
    // dir has to stay ahead of site: members are initialized in the order they are declared, and
    // site is built from dir.
    TempDir dir;
    fs::path site = dir / "site";

    // GoogleTest makes a new fixture object for each test, so this copy is fresh every time. The
    // recursive option is needed to bring the team folder along.
    void SetUp() override { fs::copy(VEILPOST_EXAMPLES, site, fs::copy_options::recursive); }
    std::string page(const std::string& name) const { return readFile(site / name); }
};

TEST_F(CliSiteTest, ScramblesTheSiteAndKeepsEverythingElse) {
    const std::string kontaktBefore = page("kontakt.htm");
    const std::string aboutBefore = page("about.html");
    // The site has four pages, but about.html holds nothing to scramble, so only three are
    // written; the comparison of about.html below confirms that it kept its bytes.
    const ProcessResult r = cli({"scramble", "--targets", "both", "--seed", "3", site.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Scrambled 4 pages, 3 written\n", 0), 0u) << r.out;

    const std::string index = page("index.html");
    EXPECT_EQ(count(index, "mailto:"), 1u)
        << "only the CSS selector keeps it"; // a[href^="mailto:"]
    EXPECT_EQ(index.find("orders@"), std::string::npos);
    EXPECT_EQ(index.find("allergens@"), std::string::npos);
    EXPECT_NE(index.find("var shop = \"shop\" + \"@\""), std::string::npos); // script untouched
    EXPECT_EQ(count(index, "&amp;"), 2u);                                    // references kept
    EXPECT_NE(index.find("Br\xC3\xB6tchen and M\xC3\xBCsli"), std::string::npos);
    EXPECT_NE(index.find("href=\"https://maps.example.com/"), std::string::npos);

    const std::string kontakt = page("kontakt.htm");
    EXPECT_EQ(kontakt.find("bestellung@"), std::string::npos);
    // The literal is split because a hex escape takes every hex digit that follows: \xDF directly
    // before e, or \xE4 directly before c, would be read as one longer escape. The bytes are
    // Windows-1252 and have to survive unconverted.
    EXPECT_NE(kontakt.find("Gr\xFC\xDF"
                           "e aus der B\xE4"
                           "ckerei! F\xFC"
                           "r Bestellungen"),
              std::string::npos);
    // Byte 0x80 is the euro sign in Windows-1252 but cannot stand alone in UTF-8, so finding it
    // shows that the page was not re-encoded.
    EXPECT_NE(kontakt.find("Preise in \x80"), std::string::npos);
    // References are longer than the characters they replace, so a page that was really scrambled
    // has to grow.
    EXPECT_EQ(kontakt.size() > kontaktBefore.size(), true);
    EXPECT_EQ(page("about.html"), aboutBefore);
    EXPECT_EQ(page("README.txt"), readFile(fs::path(VEILPOST_EXAMPLES) / "README.txt"));
}

TEST_F(CliSiteTest, SameSeedGivesTheSameBytes) {
    // The twin is copied before the first run, so both runs start from the same unscrambled pages.
    fs::copy(site, dir / "twin", fs::copy_options::recursive);
    ASSERT_EQ(cli({"scramble", "-q", "--seed", "42", site.string()}).exitCode, 0);
    ASSERT_EQ(cli({"scramble", "-q", "--seed", "42", (dir / "twin").string()}).exitCode, 0);
    for (const char* name : {"index.html", "kontakt.htm", "team/people.html"})
        EXPECT_EQ(page(name), readFile(dir / "twin" / name)) << name;
}

// A folder run handles other pages before kontakt.htm. If they drew from one common random
// sequence, the page would come out differently here than when it is alone, and changing one page
// would change the rest.
TEST_F(CliSiteTest, SeededPageDoesNotDependOnTheOtherPages) {
    fs::create_directory(dir / "alone");
    fs::copy(site / "kontakt.htm", dir / "alone" / "kontakt.htm");
    ASSERT_EQ(cli({"scramble", "-q", "--seed", "9", site.string()}).exitCode, 0);
    ASSERT_EQ(cli({"scramble", "-q", "--seed", "9", (dir / "alone").string()}).exitCode, 0);
    EXPECT_EQ(page("kontakt.htm"), readFile(dir / "alone" / "kontakt.htm"));
    // Without this check two untouched copies would also be equal and the test would pass for
    // nothing.
    EXPECT_NE(page("kontakt.htm"), readFile(fs::path(VEILPOST_EXAMPLES) / "kontakt.htm"));
}

TEST_F(CliSiteTest, ScrambleThenDescrambleGivesThePagesBack) {
    const std::string index = page("index.html"), kontakt = page("kontakt.htm");
    ASSERT_EQ(cli({"scramble", "-q", site.string()}).exitCode, 0);
    // Makes sure the page was really changed, so that getting it back below proves something about
    // descramble.
    ASSERT_NE(page("index.html"), index);
    const ProcessResult r = cli({"descramble", site.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(page("index.html"), index);
    EXPECT_EQ(page("kontakt.htm"), kontakt);
}

TEST_F(CliSiteTest, DryRunWritesNothingAndReportsTsv) {
    const ProcessResult r =
        cli({"scramble", "--dry-run", "--report", "tsv", (site / "index.html").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(page("index.html"), readFile(fs::path(VEILPOST_EXAMPLES) / "index.html"));
    // Each record ends with one line feed, so four line feeds mean four records and no summary
    // line mixed into the TSV output.
    EXPECT_EQ(count(r.out, "\n"), 4u) << r.out;
    EXPECT_EQ(r.out.rfind("index.html\tmailto:orders@harbourlane.example\t&#", 0), 0u) << r.out;
    // A replaced text gets a note after the file name in the first column, which tells it from a
    // replaced link; its second column holds the address without mailto:.
    EXPECT_NE(r.out.find("index.html (Replaced text fragment)\tallergens@harbourlane.example\t&#"),
              std::string::npos);
}

TEST_F(CliSiteTest, JsonReportHoldsRecordsStatisticsAndFailures) {
    const ProcessResult r = cli({"scramble", "--report", "json", "--seed", "1",
                                 (site / "team").string(), (site / "gone.htm").string()});
    // One missing page is enough for exit code 1, though the team folder was processed and is
    // reported in full.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("\"kind\": \"already-scrambled-link\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"new\": \"Already scrambled, no action!\""), std::string::npos);
    // searchedFiles counts the missing page too: people.html and gone.htm make 2, of which 1
    // failed.
    EXPECT_NE(r.out.find("\"statistics\": {\"searchedFiles\": 2, \"replacedTags\": 2, "
                         "\"replacedTexts\": 2, \"alreadyScrambledTags\": 1, \"otherTags\": 2, "
                         "\"failedFiles\": 1, \"cancelled\": false}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"failed\": [{\"path\": \"" + (site / "gone.htm").string() +
                         "\", \"error\": \"file not found\"}]"),
              std::string::npos);
    // The failure goes to standard error as well as into the JSON, and nothing else may appear
    // there.
    EXPECT_EQ(r.err, "veilpost-cli: " + (site / "gone.htm").string() + ": file not found\n");
}

TEST_F(CliSiteTest, CheckFailsWhileAddressesShowAndPassesAfterScrambling) {
    ProcessResult r = cli({"check", site.string()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(
        r.out.find((site / "index.html").string() + ": mailto:orders@harbourlane.example (link)\n"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("10 addresses in 4 pages would be scrambled\n"), std::string::npos);
    // check only reports; the page must still equal the original.
    EXPECT_EQ(page("index.html"), readFile(fs::path(VEILPOST_EXAMPLES) / "index.html"));

    // The same check that gave 3 has to give 0 once the site is scrambled, which lets check serve
    // as a gate in a script.
    ASSERT_EQ(cli({"scramble", "-q", site.string()}).exitCode, 0);
    r = cli({"check", site.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("0 addresses in 4 pages"), std::string::npos);
}

// The protection levels: check lists what the same scramble writes, a scramble leaves check
// nothing, and descramble gives every page back; "links,text" is one argument, so the "-" after
// it stays a path.
TEST_F(CliSiteTest, ProtectionLevelsScrambleCheckAndDescrambleAlike) {
    for (const char* levels : {"links", "text", "links,text"}) {
        SCOPED_TRACE(levels);
        // Every level needs an unscrambled copy of its own. The fixture's site stays untouched and
        // serves as the reference for the comparison after descramble.
        TempDir copy;
        const fs::path pages = copy / "site";
        fs::copy(site, pages, fs::copy_options::recursive);
        ProcessResult r = cli({"check", "--protect", levels, "--report", "tsv", pages.string()});
        EXPECT_EQ(r.exitCode, 3);
        // r is reused for the scramble run, so the listing is kept aside first.
        const std::string listed = r.out;
        // check draws each page's references from its own content, as --seed 0 does.
        r = cli(
            {"scramble", "--protect", levels, "--seed", "0", "--report", "tsv", pages.string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The two reports have to agree to the byte, references included, which works only because
        // both runs draw the same references for each page.
        EXPECT_EQ(r.out, listed);
        // Both sides are true or false together: for links the hidden span must be missing, for
        // text and links,text it must be there.
        EXPECT_EQ(std::string(levels) == "links",
                  readFile(pages / "index.html").find("<span hidden>") == std::string::npos);
        EXPECT_EQ(cli({"check", "--protect", levels, pages.string()}).exitCode, 0);
        // descramble takes no --protect option and has to recognize each level from the page
        // alone.
        EXPECT_EQ(cli({"descramble", "-q", pages.string()}).exitCode, 0);
        for (const char* name : {"index.html", "about.html", "kontakt.htm"})
            EXPECT_EQ(readFile(pages / name), page(name)) << name;
    }
    const ProcessResult filter =
        cli({"scramble", "-q", "--protect", "links,text", "-"}, page("index.html"));
    EXPECT_EQ(filter.exitCode, 0) << filter.err;
    EXPECT_NE(filter.out.find("<span hidden> (remove this) </span>"), std::string::npos);
}

TEST_F(CliSiteTest, FileListRoundTrip) {
    const std::string list = (dir / "site.vpl").string();
    // extra.htm does not exist; saving a list accepts such a path, and the missing page shows only
    // when the list is used.
    ProcessResult r = cli({"list", "save", list, site.string(), (site / "extra.htm").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(list).find("configuration"), std::string::npos); // enciphered
    r = cli({"list", "show", list});
    EXPECT_EQ(r.exitCode, 0);
    // The order follows the arguments: first the pages of the folder, sorted by path, then
    // extra.htm, which was named after it.
    EXPECT_EQ(r.out, (site / "about.html").string() + "\n" + (site / "index.html").string() + "\n" +
                         (site / "kontakt.htm").string() + "\n" +
                         (site / "team" / "people.html").string() + "\n" +
                         (site / "extra.htm").string() + "\n");
    r = cli({"check", "-q", "--list", list});
    EXPECT_EQ(r.exitCode, 3); // addresses found win over the missing page, reported all the same
    EXPECT_NE(r.err.find("extra.htm: file not found"), std::string::npos);
    r = cli({"list", "show", (dir / "none.vpl").string()});
    EXPECT_EQ(r.exitCode, 1);
    r = cli({"scramble", "--list", (dir / "none.vpl").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "veilpost-cli: " + (dir / "none.vpl").string() + ": file-list document not found\n");
    // Trying to read a missing list must not leave a new file in its place.
    EXPECT_FALSE(fs::exists(dir / "none.vpl"));
}

TEST_F(CliSiteTest, FileListsUseTheCipherKeyTheDesktopProgramStores) {
    // This is the folder that XDG_CONFIG_HOME names for each run of the tool, so the configuration
    // is found there and not in the user's own home.
    const fs::path config = testing_support::cliHomeFolder() / "config" / "Veilpost";
    fs::create_directories(config);
    const std::string key(127, 'Q');
    writeFile(config / "Veilpost.conf", "[Options]\nCipherKey=" + key + "\n");
    const std::string list = (dir / "own-key.vpl").string();
    ProcessResult r = cli({"list", "save", list, (site / "about.html").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Reading the list with the library and the same key proves that the tool enciphered it with
    // the stored key, not with the built-in one.
    EXPECT_EQ(LoadFileListDocument(list, key),
              std::vector<std::string>{(site / "about.html").string()});
    // The home folder lasts for the whole test program, so a configuration left behind would give
    // later tests this key. The checks above are EXPECT and not ASSERT, so a failed one does not
    // skip the removal.
    fs::remove(config / "Veilpost.conf");
    r = cli({"list", "show", list}); // the built-in key cannot read it
    EXPECT_EQ(r.exitCode, 1);
}

struct UsageCase : testing_support::NamedCase<UsageCase> {
    std::vector<std::string> args;
};

class CliUsageTest : public testing::TestWithParam<UsageCase> {};

// x.htm is not created for these cases. A run that got past its options to the page would end with
// 1 for a missing file, so exit code 2 shows that the command line itself was rejected.
TEST_P(CliUsageTest, ExitsWithTwo) {
    const ProcessResult r = cli(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("veilpost-cli"), std::string::npos);
}

// In links,all the first level is valid, so that case shows that one unknown level spoils the
// whole argument. The descramble case uses a valid level with a command that does not take the
// option.
INSTANTIATE_TEST_SUITE_P(
    Errors, CliUsageTest,
    testing::Values(UsageCase{"NoCommand", {}}, UsageCase{"UnknownCommand", {"shuffle"}},
                    UsageCase{"UnknownOption", {"scramble", "--fast", "x.htm"}},
                    UsageCase{"BadMethod", {"scramble", "--method", "octal", "x.htm"}},
                    UsageCase{"BadTargets", {"check", "--targets", "ftp", "x.htm"}},
                    UsageCase{"BadSeed", {"scramble", "--seed", "abc", "x.htm"}},
                    UsageCase{"NoJobs", {"descramble", "--jobs", "0", "x.htm"}},
                    UsageCase{"NoPath", {"scramble"}}, UsageCase{"NoListAction", {"list"}},
                    UsageCase{"BadProtectLevel", {"scramble", "--protect", "links,all", "x.htm"}},
                    UsageCase{"ProtectHasNoMeaningInDescramble",
                              {"descramble", "--protect", "links", "x.htm"}}),
    testing_support::caseName);

TEST(CliCodec, EncodesAndDecodesArgumentsAndStandardInput) {
    ProcessResult r = cli({"encode", "--method", "decimal", "mailto:ab"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#98;\n");
    // The input's final line break is not encoded; the one in the output is added by the tool. The
    // method name is accepted in capitals as well.
    r = cli({"encode", "--method", "HEXADECIMAL"}, "ab\n");
    EXPECT_EQ(r.out, "&#x61;&#x62;\n");
    r = cli({"encode", "--seed", "5", "abc"});
    EXPECT_EQ(r.out, cli({"encode", "--seed", "5", "abc"}).out);
    r = cli({"decode", "&#109;&#x61;"});
    EXPECT_EQ(r.out, "ma\n");
    // References come out as UTF-8: &#252; is U+00FC and gives the two bytes C3 BC.
    r = cli({"decode"}, "&#71;&#x72;&#252;&#223;e\n");
    EXPECT_EQ(r.out, "Gr\xC3\xBC\xC3\x9F\n"); // "e" after the last ";" is dropped
    r = cli({"encode", "--method", "decimal", ""});
    EXPECT_EQ(r.out, "\n");
}

TEST(CliCodec, LongInputGivesWhatTheWholeTextGives) {
    // Over a megabyte, so that the input is read in blocks, with characters cut between them;
    // only the final line break is dropped, carriage return and all.
    std::string text;
    // Each round adds 15 bytes, so 200,000 rounds give exactly 3,000,000. The characters take one
    // to four bytes, so cuts between blocks can fall inside them.
    while (text.size() < 3'000'000)
        text += "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\r\n";
    // The library call has to use the same seed and method as the tool's run below, or the
    // references would differ.
    ScrambleRandom random(8);
    // Only the last CR LF, two bytes, is taken off; the line breaks further up are part of the
    // text and get encoded.
    const std::string scrambled =
        ScrambleString(text.substr(0, text.size() - 2), ScrambleMethod::Mixed, random);
    const ProcessResult encoded = cli({"encode", "--seed", "8"}, text);
    EXPECT_EQ(encoded.exitCode, 0);
    // The sizes are compared first and the texts then with EXPECT_TRUE, so that a failure does not
    // print megabytes of references. The one extra byte is the line feed that the tool adds.
    ASSERT_EQ(encoded.out.size(), scrambled.size() + 1);
    EXPECT_TRUE(encoded.out == scrambled + "\n");
    const ProcessResult decoded = cli({"decode"}, scrambled + "\r\n");
    EXPECT_TRUE(decoded.out == DescrambleString(scrambled) + "\n");
}

TEST(CliHelp, EveryCommandHasHelpWithAnExample) {
    for (const char* command : {"scramble", "descramble", "check", "audit", "encode", "decode"}) {
        const ProcessResult r = cli({command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find("Example: veilpost-cli " + std::string(command)), std::string::npos)
            << command << r.out;
    }
    // list has actions of its own, so its help is asked for at the action and the example has to
    // name both words.
    const ProcessResult list = cli({"list", "save", "--help"});
    EXPECT_NE(list.out.find("Example: veilpost-cli list save"), std::string::npos) << list.out;
    const ProcessResult version = cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version is written out here and has to change together with the tool's.
    EXPECT_EQ(version.out, "veilpost-cli 1.08\n");
}

} // namespace
} // namespace veilpost
