// Pages a run cannot work on: reported in the user's language, counted as failed, and failed
// by a test run exactly where a real run fails.
#include "scramble/ScrambleRun.h"
#include "support/ChildWork.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::kNobodyId;
using testing_support::runInChild;
using testing_support::runningAsRoot;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

// One mail link, so the Email and the Both filter each find something to change. The link text
// holds no address, so the href is the place a run can alter.
const std::string kLinkPage = R"(<p><a href="mailto:info@example.org">Mail</a></p>)";

// The first string of each case below goes to the NamedCase base, the next two values fill make
// and reason. make must leave the page in its failing state, because the test starts the run right
// after it.
struct GermanFailureCase : testing_support::NamedCase<GermanFailureCase> {
    // Puts the page at the path it is given.
    std::function<void(const fs::path& page)> make;
    // The German reason in UTF-8, without the path: the test expects it as the whole error
    // description, and again in the message behind the path and a colon.
    std::string reason;
};

class GermanFailureTest : public testing::TestWithParam<GermanFailureCase> {};

// A German window shows German reasons, whatever the page, the file or the system said.
TEST_P(GermanFailureTest, ReasonAndCounterReadInGerman) {
    TempDir dir;
    const fs::path page = dir / "seite.htm";
    GetParam().make(page);
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{
        .links = {.filter = TagFilter::Email, .method = ScrambleMethod::Decimal}};
    const RunOutcome outcome =
        RunScramble({page.string()}, options, host, StringTable(Language::German), random);
    // The test stops here if no error came, because the next lines read errors[0].
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].description, GetParam().reason);
    EXPECT_EQ(host.errors[0].message.text,
              "Ein Fehler ist aufgetreten:\r\n\r\n" + page.string() + ": " + GetParam().reason);
    EXPECT_NE(outcome.message.text.find("Fehlgeschlagene Dateien: 1"), std::string::npos)
        << outcome.message.text;
}

// The escapes are the UTF-8 bytes of the umlauts. One literal is split before "er" because a hex
// escape takes in every hex digit that follows: "\x9Fer" would be read as "\x9Fe" and then "r".
INSTANTIATE_TEST_SUITE_P(
    Pages, GermanFailureTest,
    testing::Values(GermanFailureCase{"ReadOnly",
                                      [](const fs::path& page) {
                                          // The text goes in first, since after mode 0444 an
                                          // ordinary user could no longer open the page for
                                          // writing.
                                          writeFile(page, kLinkPage);
                                          ::chmod(page.c_str(), 0444);
                                      },
                                      "die Seite ist schreibgesch\xC3\xBCtzt"},
                    GermanFailureCase{"NotRegularFile",
                                      [](const fs::path& page) { ::mkfifo(page.c_str(), 0644); },
                                      "die Seite ist keine regul\xC3\xA4re Datei"},
                    GermanFailureCase{"TooLarge",
                                      [](const fs::path& page) {
                                          // resize_file needs a file that exists, so an empty one
                                          // is made first and then grown without writing its
                                          // contents: 256 << 20 is 268435456 bytes, and the 1 puts
                                          // it just over the limit.
                                          writeFile(page, "");
                                          fs::resize_file(page, (256u << 20) + 1);
                                      },
                                      "die Seite ist gr\xC3\xB6\xC3\x9F"
                                      "er als 256 MiB"},
                    GermanFailureCase{"SymbolicLinkLoop",
                                      [](const fs::path& page) {
                                          // page points to b.htm and b.htm points back to page, so
                                          // following either one never reaches a file. A symbolic
                                          // link may be made before its target exists, which is
                                          // why the first line works.
                                          fs::create_symlink(page.parent_path() / "b.htm", page);
                                          fs::create_symlink(page, page.parent_path() / "b.htm");
                                      },
                                      "Zu viele Ebenen symbolischer Verkn\xC3\xBCpfungen: die Seite "
                                      "blieb unver\xC3\xA4ndert"},
                    GermanFailureCase{"NotShiftJis",
                                      [](const fs::path& page) {
                                          // 0x93 0xFA is a complete two-byte character, but 0x81
                                          // opens another one and the blank after it cannot be its
                                          // second byte, so the text does not decode.
                                          writeFile(page,
                                                    "<meta charset=shift_jis><p>\x93\xFA\x81 </p>");
                                      },
                                      "l\xC3\xA4sst sich nicht ohne Verlust als Shift_JIS lesen"},
                    GermanFailureCase{
                        "WouldBecomeUtf8",
                        // Only the scrambled "\xFC" keeps these bytes from reading as UTF-8.
                        [](const fs::path& page) {
                            // A lone 0xFC is not valid UTF-8, so the page is read as windows-1252.
                            // Decimal would turn it into "&#252;", and the bytes left, 0xC3 0xA9,
                            // are valid UTF-8: a reader would then see one character where there
                            // were two.
                            writeFile(page, "<p>Caf\xC3\xA9</p><a "
                                            "href=\"mailto:m\xFCller@example.org\">M</a>");
                        },
                        "die ge\xC3\xA4nderte Seite w\xC3\xBCrde als UTF-8 statt als "
                        "windows-1252 gelesen: die Seite blieb unver\xC3\xA4ndert"}),
    testing_support::caseName);

// What a run reports, in a form two runs can be compared by: the counters, then every error
// and every record.
std::string runReport(const std::vector<std::string>& paths, bool testMode) {
    ScriptedHost host;
    // Each run starts from the same seed, so two reports cannot differ because of random draws.
    ScrambleRandom random(1);
    const ScrambleRunOptions options{.links = {.filter = TagFilter::Both,
                                               .method = ScrambleMethod::Decimal,
                                               .includeText = true},
                                     .writing = {.testMode = testMode}};
    const RunOutcome outcome = RunScramble(paths, options, host, kEnglish, random);
    std::ostringstream report;
    report << outcome.message.text << "\n";
    // Errors and records keep the order in which the host got them, so a different order of pages
    // also makes two reports differ.
    for (const RunError& error : host.errors)
        report << "error " << error.number << " " << error.path.string() << ": "
               << error.description << "\n";
    for (const ReplacementRecord& record : host.records)
        report << "record " << record.fileName << " " << record.oldTag << "\n";
    return report.str();
}

// Test mode predicts the real run: a page that the real run cannot write fails in test mode
// too, with the same counters and the same error rows. As root, the runs go as another user,
// so that permissions and ownership apply.
TEST(TestMode, FailsWhereTheRealRunFails) {
    TempDir dir;
    // Only root can give files to another user, so the case with a foreign owner is added only
    // then.
    const bool root = runningAsRoot();
    const fs::path site = dir / "site";
    fs::create_directory(site);
    fs::create_directory(site / "locked");
    const std::string page = kLinkPage + " <p>or write to desk@example.org</p>";
    std::vector<std::string> paths;
    const auto add = [&](const fs::path& path) {
        writeFile(path, page);
        paths.push_back(path.string());
    };
    add(site / "fine.htm");
    add(site / "read-only.htm");
    add(site / "locked" / "in-locked-folder.htm");
    // Listed without add, so the path is in the run but no file is there.
    paths.push_back((site / "missing.htm").string());
    if (root) add(site / "someone-elses.htm");
    // Stands after the failing pages, so the run has to go on past them to reach it.
    add(site / "also-fine.htm");
    ::chmod((site / "read-only.htm").c_str(), 0444);
    ::chmod((site / "locked").c_str(), 0555);
    if (root) {
        ::chmod(dir.path().c_str(), 0755);
        // Everything inside the site goes to the user the runs work as, except the one page that
        // keeps root as its owner. The iterator does not yield the site folder itself, so that is
        // handed over after the loop.
        for (const auto& entry : fs::recursive_directory_iterator(site)) {
            if (entry.path().filename() != "someone-elses.htm") {
                ASSERT_EQ(::lchown(entry.path().c_str(), kNobodyId, kNobodyId), 0);
            }
        }
        ASSERT_EQ(::chown(site.c_str(), kNobodyId, kNobodyId), 0);
        ::chmod((site / "someone-elses.htm").c_str(), 0666);
    }

    // The run goes in a child process, so that as root it can work as the other user while this
    // test keeps its rights. The report comes back as the child's output.
    const auto run = [&](bool testMode) {
        const auto result =
            runInChild([&] { return runReport(paths, testMode); }, {.asNobody = root});
        EXPECT_TRUE(result.finished);
        return result.output;
    };
    // Test mode has to go first: the real run changes the pages, and a test run after it would
    // start from other text and report other records.
    const std::string test = run(true);
    EXPECT_EQ(testing_support::readFile(site / "fine.htm"), page) << "test mode wrote";
    const std::string real = run(false);
    EXPECT_NE(testing_support::readFile(site / "fine.htm"), page) << "the real run wrote nothing";
    EXPECT_EQ(test, real);
    // read-only.htm, in-locked-folder.htm and missing.htm fail in either case; as root
    // someone-elses.htm is the fourth.
    EXPECT_NE(real.find("Failed files: " + std::string(root ? "4" : "3")), std::string::npos)
        << real;
    EXPECT_NE(real.find("read-only.htm: the page is read-only"), std::string::npos) << real;
    EXPECT_NE(real.find("in-locked-folder.htm: the folder is not writable"), std::string::npos)
        << real;
    if (root) {
        // Mode 0666 lets the other user write into this page, so what is left to fail is keeping
        // its owner and group.
        EXPECT_NE(real.find("someone-elses.htm: the page's owner and group cannot be kept"),
                  std::string::npos)
            << real;
    }
}

// Pages in memory, read back up to 1 MiB.
class PagesReadUpTo1MiB : public testing_support::MemoryPageFiles {
public:
    bool exists(const fs::path& path) override { return pages.count(path.string()) > 0; }
    std::uint64_t maxPageBytes() const override { return 1u << 20; }
};

// A page just under the limit whose scramble grows past it: its result could never be read
// again, so it is not written; it fails alone with the reason, and the run goes on to the next
// page. Test mode fails it the same way.
class PageScrambledPastTheLimit : public testing::TestWithParam<bool> {};

TEST_P(PageScrambledPastTheLimit, FailsAloneAndTheRunGoesOn) {
    const bool testMode = GetParam();
    std::string big = "<html><body>\n";
    // Decimal turns each of the 16 characters of the address into a reference of at least five, so
    // every line grows by 64 bytes or more and the 1000 lines by over 64000.
    for (int i = 0; i < 1000; ++i)
        big += "<p>Write to desk@example.org</p>\n";
    const std::string filler = "<p>Lorem ipsum dolor sit amet, consectetur adipiscing.</p>\n";
    // The loop ends about 1 KiB below 1048576 bytes, which leaves room for the closing line but
    // far less than the scramble adds.
    while (big.size() + filler.size() < (1u << 20) - 1024)
        big += filler;
    big += "</body></html>\n";
    // The page as it stands must be within the limit, or it would fail on reading and not on its
    // changed size.
    ASSERT_LT(big.size(), 1u << 20);
    PagesReadUpTo1MiB files;
    files.pages = {{"big.htm", big}, {"small.htm", kLinkPage}};
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{
        .links = {.filter = TagFilter::Email,
                  .method = ScrambleMethod::Decimal,
                  .includeText = true},
        .writing = {.saveMode = SaveMode::OncePerPage, .testMode = testMode},
        .files = &files};
    const RunOutcome outcome =
        RunScramble({"big.htm", "small.htm"}, options, host, kEnglish, random);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].path, "big.htm");
    EXPECT_EQ(host.errors[0].description,
              "the changed page would be larger than 1 MiB, too large to be read again: the page "
              "was left unchanged");
    EXPECT_NE(outcome.message.text.find("Failed files: 1"), std::string::npos)
        << outcome.message.text;
    EXPECT_EQ(files.pages["big.htm"], big);
    // The small page comes second, so its change shows that the run went on. In test mode it must
    // stay as it was, and nothing may be listed as written.
    EXPECT_EQ(files.pages["small.htm"] != kLinkPage, !testMode);
    EXPECT_EQ(host.written,
              testMode ? std::vector<std::string>{} : std::vector<std::string>{"small.htm"});
}

INSTANTIATE_TEST_SUITE_P(Runs, PageScrambledPastTheLimit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // testing::Bool gives false and true; the value is the testMode of
                             // the run, so false is the one that writes.
                             return info.param ? "TestMode" : "Writing";
                         });

} // namespace
} // namespace veilpost
