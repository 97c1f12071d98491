// Symbolic links in a folder walk: a link to a page or a folder is skipped and listed unless
// --follow is given, so that a folder run never rewrites a page outside its folder; a page
// named on the command line or in a list is still written through its link.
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
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// A link for scramble to rewrite and one for descramble to turn back.
const std::string kLinkedPage = "<a href=\"mailto:a@b.de\">a</a>\n<a href=\"&#109;&#97;&#105;&#108;"
                                "&#116;&#111;&#58;&#99;&#64;&#100;&#46;&#100;&#101;\">c</a>\n";

// ROOT/site holds one page of its own and links out of it: to a page, to a folder of pages,
// and back to itself.
void makeLinkedSite(const fs::path& root) {
    // The same content goes into all three pages, so one comparison with kLinkedPage later tells
    // whether a page was rewritten, by scramble through its first link or by descramble through
    // its second.
    writeFile(root / "outside.html", kLinkedPage);
    fs::create_directory(root / "shared");
    writeFile(root / "shared" / "inner.html", kLinkedPage);
    fs::create_directory(root / "site");
    writeFile(root / "site" / "a.html", kLinkedPage);
    // A relative target is resolved from the folder that holds the link, so ../outside.html seen
    // from site means ROOT/outside.html. The link itself would dangle if it were written relative
    // to root.
    fs::create_symlink("../outside.html", root / "site" / "f.html");
    fs::create_symlink("../shared", root / "site" / "shared");
    // This link leads back to site itself, so a walk that follows links would go round without end
    // unless it notices the loop.
    fs::create_symlink(".", root / "site" / "again");
}

// The lines stand in name order, again, f.html, shared, and standard error is compared whole, so a
// new link in makeLinkedSite needs its line here at the right place.
const std::string kSkippedLines = "veilpost-cli: ROOT/site/again: skipped: symbolic link\n"
                                  "veilpost-cli: ROOT/site/f.html: skipped: symbolic link\n"
                                  "veilpost-cli: ROOT/site/shared: skipped: symbolic link\n";
// With --follow the links to f.html and shared are taken, and only the one that returns to its own
// folder is still skipped.
const std::string kLoopLine = "veilpost-cli: ROOT/site/again: skipped: symbolic link loop\n";

// One command line with what it must print and change. Standard error has to match in full, while
// outHas need only occur somewhere in standard output; an empty outHas therefore matches whatever
// is printed.
struct LinkCase : testing_support::NamedCase<LinkCase> {
    std::vector<std::string> args; // SITE, LINK and LIST stand for those paths
    std::string err;               // with ROOT for the temporary folder
    std::string outHas;            // also with ROOT
    int exitCode;
    bool outsideChanged; // the pages outside the site were rewritten through the links
};

// `text` with ROOT for every `root`.
std::string withRoot(std::string text, const std::string& root) {
    // The search goes on at p + 4, just behind the four letters of ROOT, so inserted text is not
    // searched again. With root /tmp/x, the text "/tmp/x/a /tmp/x/b" becomes "ROOT/a ROOT/b".
    for (std::size_t p = text.find(root); p != std::string::npos; p = text.find(root, p + 4))
        text.replace(p, root.size(), "ROOT");
    return text;
}

class CliSymlinkTest : public testing::TestWithParam<LinkCase> {};

// Each case gets a fresh site, runs once and is then judged by exit code, output and the bytes of
// the pages outside the site. Those pages show whether a run wrote through a link, whatever its
// messages claim.
TEST_P(CliSymlinkTest, FolderWalkSkipsLinksUnlessFollowed) {
    TempDir dir;
    const std::string root = dir.path().string();
    makeLinkedSite(dir.path());
    const std::string link = (dir / "site" / "f.html").string();
    const std::string list = (dir / "list.vpl").string();
    // The list names only the link f.html. It is written for every case, though only the cases
    // with LIST in their arguments use it, and ListSave has the tool save over it.
    SaveFileListDocument(list, {link}, "now", kBuiltInCipherKey);
    // The parameter is shared and constant, so the placeholders are replaced in a copy. An
    // argument has to equal SITE, LINK or LIST as a whole; a placeholder inside a longer argument
    // stays as it is.
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        arg = arg == "SITE" ? root + "/site" : arg == "LINK" ? link : arg == "LIST" ? list : arg;

    const ProcessResult r = cli(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out << r.err;
    // The temporary folder differs from run to run, so its path is turned into ROOT before the
    // comparison with the fixed text.
    EXPECT_EQ(withRoot(r.err, root), GetParam().err);
    EXPECT_NE(withRoot(r.out, root).find(GetParam().outHas), std::string::npos) << r.out;
    const bool outsideChanged = readFile(dir / "outside.html") != kLinkedPage;
    EXPECT_EQ(outsideChanged, GetParam().outsideChanged);
    // inner.html is reached only by walking through the shared link, so naming or listing f.html
    // changes outside.html but not this page. The test looks for --follow at args[1], so a new
    // case has to put the option directly after the command.
    EXPECT_EQ(readFile(dir / "shared" / "inner.html") != kLinkedPage,
              GetParam().outsideChanged && args[1] == "--follow");
    // Writing through a link must change the page it points to and leave the link in place, not
    // put a regular file there.
    EXPECT_TRUE(fs::is_symlink(dir / "site" / "f.html"));
}

// Following raises the count from one page to three: a.html, f.html and shared/inner.html. Skipped
// links do not change the exit code: scramble still gives 0, and the 3 of check and audit comes
// from the addresses found. Check counts one address per page, since the second link in
// kLinkedPage is already written as references.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliSymlinkTest,
    testing::Values(
        LinkCase{"Scramble",
                 {"scramble", "SITE"},
                 kSkippedLines,
                 "Scrambled 1 page, 1 written, 3 skipped\n",
                 0,
                 false},
        LinkCase{"ScrambleFollow",
                 {"scramble", "--follow", "SITE"},
                 kLoopLine,
                 "Scrambled 3 pages, 3 written, 1 skipped\n",
                 0,
                 true},
        LinkCase{"Descramble",
                 {"descramble", "SITE"},
                 kSkippedLines,
                 "Descrambled 1 page, 1 written, 3 skipped\n",
                 0,
                 false},
        LinkCase{"DescrambleFollow",
                 {"descramble", "--follow", "SITE"},
                 kLoopLine,
                 "Descrambled 3 pages, 3 written, 1 skipped\n",
                 0,
                 true},
        LinkCase{"Check",
                 {"check", "SITE"},
                 kSkippedLines,
                 "ROOT/site/a.html: mailto:a@b.de (link)\n"
                 "1 address in 1 page would be scrambled, 3 skipped\n",
                 3,
                 false},
        LinkCase{"CheckFollow",
                 {"check", "--follow", "SITE"},
                 kLoopLine,
                 "ROOT/site/f.html: mailto:a@b.de (link)\n"
                 "ROOT/site/shared/inner.html: mailto:a@b.de (link)\n"
                 "3 addresses in 3 pages would be scrambled, 1 skipped\n",
                 3,
                 false},
        LinkCase{"Audit", {"audit", "SITE"}, kSkippedLines, "1 of 1 page, 3 skipped:\n", 3, false},
        LinkCase{"AuditFollow",
                 {"audit", "--follow", "SITE"},
                 kLoopLine,
                 "3 of 3 pages, 1 skipped:\n",
                 3,
                 false},
        LinkCase{"ScrambleTsv",
                 {"scramble", "--report", "tsv", "SITE"},
                 kSkippedLines,
                 "Skipped: 'ROOT/site/again'\t\tsymbolic link\n"
                 "Skipped: 'ROOT/site/f.html'\t\tsymbolic link\n"
                 "Skipped: 'ROOT/site/shared'\t\tsymbolic link\n"
                 "a.html\tmailto:a@b.de\t&#",
                 0,
                 false},
        LinkCase{"ScrambleJson",
                 {"scramble", "--report", "json", "SITE"},
                 kSkippedLines,
                 "\"skipped\": [{\"path\": \"ROOT/site/again\", \"reason\": \"symbolic link\"}, "
                 "{\"path\": \"ROOT/site/f.html\", \"reason\": \"symbolic link\"}, "
                 "{\"path\": \"ROOT/site/shared\", \"reason\": \"symbolic link\"}]",
                 0,
                 false},
        LinkCase{"AuditJson",
                 {"audit", "--report", "json", "SITE"},
                 kSkippedLines,
                 "\"skipped\": [{\"path\": \"ROOT/site/again\", \"reason\": \"symbolic link\"}, ",
                 3,
                 false},
        LinkCase{"DryRunFollow",
                 {"scramble", "--follow", "--dry-run", "SITE"},
                 kLoopLine,
                 "Scrambled 3 pages (dry run: nothing written), 1 skipped\n",
                 0,
                 false},
        LinkCase{"NamedLinkIsWrittenThrough",
                 {"scramble", "LINK"},
                 "",
                 "Scrambled 1 page, 1 written\n",
                 0,
                 true},
        LinkCase{"ListedLinkIsWrittenThrough",
                 {"scramble", "--list", "LIST"},
                 "",
                 "Scrambled 1 page, 1 written\n",
                 0,
                 true},
        LinkCase{"ListSave", {"list", "save", "LIST", "SITE"}, kSkippedLines, "", 0, false}),
    testing_support::caseName);

// list save walks folders the same way: without --follow the list holds only the site's own
// page.
TEST(CliSymlink, ListSaveTakesLinkedPagesOnlyWhenFollowing) {
    // Both saves go to the same list file, so the second check also shows that saving replaces the
    // earlier list.
    TempDir dir;
    makeLinkedSite(dir.path());
    const std::string list = (dir / "list.vpl").string();
    const std::string site = (dir / "site").string();
    ASSERT_EQ(cli({"list", "save", list, site}).exitCode, 0);
    EXPECT_EQ(LoadFileListDocument(list, kBuiltInCipherKey),
              std::vector<std::string>{site + "/a.html"});
    // Even with --follow the loop is reported on standard error, but the save still succeeds with
    // 0.
    const ProcessResult r = cli({"list", "save", "--follow", list, site});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "veilpost-cli: " + site + "/again: skipped: symbolic link loop\n");
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(LoadFileListDocument(list, kBuiltInCipherKey),
              (std::vector<std::string>{site + "/a.html", site + "/f.html",
                                        site + "/shared/inner.html"}));
}

} // namespace
} // namespace veilpost
