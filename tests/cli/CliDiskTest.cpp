// The tool on pages that cannot simply be replaced: hard links, read-only pages, a full disk,
// pages of another owner, folders the user may not write. Each page ends either as it was or
// completely rewritten, and the run says which pages failed and why.
#include "cli/CliRunner.h"
#include "support/ChildWork.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::cliProgram;
using testing_support::count;
using testing_support::isolatedEnvironment;
using testing_support::kNobodyId;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runningAsRoot;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::temporariesIn;
using testing_support::writeFile;

// The page most tests here use. A page without "info@" has been rewritten, as its one address can
// no longer be found in plain form; a page equal to kPage was left alone.
const std::string kPage = "<p><a href=\"mailto:info@example.org\">Mail</a></p>\n";

// The return type needs the word "struct", because the function of the same name hides the type. A
// failed call is reported by EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then gets a zeroed struct.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// One whole line of standard error. Tests join several in the order in which the pages are
// processed and compare the result exactly, so an extra line fails them too.
std::string failure(const fs::path& page, const std::string& why) {
    return "veilpost-cli: " + page.string() + ": " + why + "\n";
}

TEST(CliDisk, HardLinkedPageGetsAFileOfItsOwnAndTheReportSaysSo) {
    TempDir dir;
    fs::create_directory(dir / "site");
    writeFile(dir / "site" / "a.html", kPage);
    // The second name lies outside the folder that is scrambled, so the run does not meet it as a
    // page. What it holds afterwards shows whether the shared file was written through.
    fs::create_hard_link(dir / "site" / "a.html", dir / "copy.html");
    const ProcessResult r = cli({"scramble", "--report", "json", (dir / "site").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / "site" / "a.html").find("info@"), std::string::npos);
    EXPECT_EQ(readFile(dir / "copy.html"), kPage);
    // The broken link is a note and not a failure: it is told on standard error and in the json
    // report, but the exit code stays 0 and the page is rewritten.
    EXPECT_EQ(r.err, failure(dir / "site" / "a.html",
                             "hard link broken: the page's other names keep the old content"));
    EXPECT_NE(r.out.find("\"notes\": [{\"path\": \"" + (dir / "site" / "a.html").string() +
                         "\", \"note\": \"hard link broken: the page's other names keep the "
                         "old content\"}]"),
              std::string::npos)
        << r.out;
}

// Not skipped for root, whom mode 0444 would not keep from writing: the refusal has to come from
// the page's mode, not from a write that fails.
TEST(CliDisk, ReadOnlyPageFailsAndTheOthersAreWritten) {
    TempDir dir;
    writeFile(dir / "a.html", kPage);
    writeFile(dir / "b.html", kPage);
    ::chmod((dir / "a.html").c_str(), 0444);
    const ProcessResult r = cli({"scramble", dir.path().string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, failure(dir / "a.html", "the page is read-only"));
    EXPECT_EQ(readFile(dir / "a.html"), kPage);
    // The mask drops the file type, which st_mode holds next to the permission bits.
    EXPECT_EQ(statOf(dir / "a.html").st_mode & 0777, 0444u);
    EXPECT_EQ(readFile(dir / "b.html").find("info@"), std::string::npos);
    // The failed page still counts among the 2 pages looked at, but not among those written.
    EXPECT_NE(r.out.find("2 pages, 1 written"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("failed files: 1"), std::string::npos) << r.out;
}

// A file-size limit (ulimit -f) stands for a full disk where no test may fill one: the page
// that does not fit fails with its reason, the smaller one is written, nothing is cut short.
TEST(CliDisk, PageThatDoesNotFitFailsAloneUnderAFileSizeLimit) {
    TempDir dir;
    // Already 8893 bytes before the scramble: 3 for "<p>", then 10 lines of 43, 90 of 44 and 100
    // of 45, as the number grows from one digit to three. Decimal references make it several times
    // longer.
    std::string big = "<p>";
    for (int i = 0; i < 200; ++i)
        big += "<a href=\"mailto:person" + std::to_string(i) + "@example.org\">x</a>\n";
    writeFile(dir / "big.html", big);
    writeFile(dir / "small.html", kPage);
    // POSIX counts the limit in blocks of 512 bytes, so 16 stand for 8192. The shell sets it for
    // itself and then becomes the tool through exec, which keeps the limit; "$0" is the program
    // and "$1" the folder. Going over it also raises SIGXFSZ, which by default ends a process, so
    // exit code 1 with a message shows that the run went on after the error.
    const ProcessResult r =
        runProgram("/bin/sh",
                   {"-c", "ulimit -f 16 && exec \"$0\" scramble --method decimal \"$1\"",
                    cliProgram(), dir.path().string()},
                   {}, isolatedEnvironment());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, failure(dir / "big.html", "File too large: the page was left unchanged"));
    EXPECT_EQ(readFile(dir / "big.html"), big);
    EXPECT_EQ(readFile(dir / "small.html").find("info@"), std::string::npos);
    // The attempt that did not fit must not leave its half-written file next to the pages.
    EXPECT_TRUE(temporariesIn(dir.path()).empty());
}

// A real full file system: a small tmpfs, filled up (root only, where mounting works).
class FullFileSystem : public testing::Test {
protected:
    // Has to stay above mountPoint, whose initializer uses it: members are set up in the order of
    // their declaration.
    TempDir dir;
    fs::path mountPoint = dir / "small";

    // Returns false where the system refuses the mount, for example in a container without the
    // right to do so, and the tests then skip. The options set the limit under test, in bytes or
    // in inodes.
    bool mountSmall(const char* options) {
        fs::create_directory(mountPoint);
        return ::mount("veilpost-test", mountPoint.c_str(), "tmpfs", 0, options) == 0;
    }
    // Runs before the members are destroyed, so the file system is gone before dir is. It also
    // runs after a skip, when nothing is mounted; the call then just fails and its result is not
    // used. MNT_DETACH lets the unmount succeed even if something still uses the folder.
    void TearDown() override { ::umount2(mountPoint.c_str(), MNT_DETACH); }
};

TEST_F(FullFileSystem, NoRoomLeavesEveryPageWhole) {
    // The order matters: the mount is tried just when the test runs as root.
    if (!runningAsRoot() || !mountSmall("size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here";
    writeFile(mountPoint / "a.html", kPage);
    // The loop ends at exactly 12000 bytes, 3 for "<p>" and 279 lines of 43. Even a copy without
    // any reference would not fit into the 8192 bytes left free below.
    std::string big = "<p>";
    while (big.size() < 12000)
        big += "<a href=\"mailto:someone@example.org\">x</a>\n";
    writeFile(mountPoint / "b.html", big);
    // Fill what is left but for two pages of room: enough for a.html's rewrite, not for
    // b.html's.
    struct statvfs space {};
    ASSERT_EQ(::statvfs(mountPoint.c_str(), &space), 0);
    // Free blocks times the block size gives bytes. The check that follows guards the subtraction:
    // both numbers are unsigned, so with 4096 bytes free the filler's length would wrap round to a
    // huge value.
    const std::size_t free = space.f_bavail * space.f_frsize;
    ASSERT_GT(free, 8192u);
    writeFile(mountPoint / "filler", std::string(free - 8192, 'f'));

    // The rewrite of a.html is a few hundred bytes and fits. That of b.html runs out of room on
    // the way, so its old content has to survive until the new one is complete.
    const ProcessResult r = cli({"scramble", "--method", "decimal", mountPoint.string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err, failure(mountPoint / "b.html",
                             "No space left on device: the page was left unchanged"));
    EXPECT_EQ(readFile(mountPoint / "b.html"), big);
    EXPECT_EQ(readFile(mountPoint / "a.html").find("info@"), std::string::npos);
    EXPECT_TRUE(temporariesIn(mountPoint).empty());
}

TEST_F(FullFileSystem, NoFreeInodeLeavesThePagesAsTheyAre) {
    // Three inodes: the root folder and the two pages; none left for a temporary file.
    if (!runningAsRoot() || !mountSmall("size=1m,nr_inodes=3"))
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Space is plentiful at 1 MB, so what runs out is the number of files. Both pages fail, small
    // as they are, because a rewrite needs a new file before it can replace the old one.
    writeFile(mountPoint / "a.html", kPage);
    writeFile(mountPoint / "b.html", kPage);
    const ProcessResult r = cli({"scramble", mountPoint.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.err,
        failure(mountPoint / "a.html", "No space left on device: the page was left unchanged") +
            failure(mountPoint / "b.html", "No space left on device: the page was left unchanged"));
    EXPECT_EQ(readFile(mountPoint / "a.html"), kPage);
    EXPECT_EQ(readFile(mountPoint / "b.html"), kPage);
}

TEST(CliDisk, PagesKeepTheirOwnerGroupAndMode) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give a page to another owner";
    TempDir dir;
    writeFile(dir / "a.html", kPage);
    // Two different numbers, so that an owner and group that were swapped would show. A rewritten
    // page is a new file, which would belong to root if the tool did not hand it over.
    ASSERT_EQ(::chown((dir / "a.html").c_str(), 4321, 4322), 0);
    ::chmod((dir / "a.html").c_str(), 0640);
    const ProcessResult r = cli({"scramble", dir.path().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / "a.html").find("info@"), std::string::npos);
    const struct stat info = statOf(dir / "a.html");
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    // The wider mask also takes in the setuid, setgid and sticky bits, none of which may appear.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The tool run as the unprivileged user "nobody" (root sets the scene).
ProcessResult cliAsNobody(const std::vector<std::string>& args) {
    // setpriv changes the user and group and then runs the program named after its own options.
    // Without --clear-groups the tool would keep root's supplementary groups and the access they
    // give. Callers first check that they are root and that setpriv exists.
    std::vector<std::string> full = {"--reuid=" + std::to_string(kNobodyId),
                                     "--regid=" + std::to_string(kNobodyId), "--clear-groups",
                                     cliProgram()};
    full.insert(full.end(), args.begin(), args.end());
    return runProgram("/usr/bin/setpriv", full, {}, isolatedEnvironment());
}

TEST(CliDisk, AsAnotherUserPagesFailRatherThanChangeHandsOrBeWrittenInPlace) {
    if (!runningAsRoot() || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    // Mode 0755 lets "nobody" pass through this folder to the pages below it; without that the
    // tool would not reach them and would fail for another reason.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    // nobody's own page in root's folder: writable in place, but no temporary file can be made.
    fs::create_directory(dir / "locked");
    writeFile(dir / "locked" / "mine.html", kPage);
    ::chown((dir / "locked" / "mine.html").c_str(), kNobodyId, kNobodyId);
    // Someone else's page, writable by all, in a folder writable by all.
    fs::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 0777);
    // Here a new file could be made and put in the page's place, but it would belong to "nobody",
    // who cannot give it to user 4321. The tool has to refuse, though the mode would allow
    // writing.
    writeFile(dir / "shared" / "theirs.html", kPage);
    ::chown((dir / "shared" / "theirs.html").c_str(), 4321, 4321);
    ::chmod((dir / "shared" / "theirs.html").c_str(), 0666);

    const ProcessResult r =
        cliAsNobody({"scramble", "-q", (dir / "locked").string(), (dir / "shared").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, failure(dir / "locked" / "mine.html",
                             "the folder is not writable: the page was left unchanged") +
                         failure(dir / "shared" / "theirs.html",
                                 "the page's owner and group cannot be kept: the page was left "
                                 "unchanged"));
    EXPECT_EQ(readFile(dir / "locked" / "mine.html"), kPage);
    EXPECT_EQ(readFile(dir / "shared" / "theirs.html"), kPage);
    EXPECT_EQ(statOf(dir / "shared" / "theirs.html").st_uid, 4321u);
    // Checked in "shared", the one of the two folders in which "nobody" can create a file.
    EXPECT_TRUE(temporariesIn(dir / "shared").empty());
    EXPECT_EQ(count(r.out, "\n"), 0u);
}

// A dry run fails the pages that the real run fails, with the same lines and exit code: a
// read-only page, a folder that takes no new file, an owner that cannot be kept, a missing page.
TEST(CliDisk, ADryRunFailsWhereTheRealRunFails) {
    if (!runningAsRoot() || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to act as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    fs::create_directory(dir / "site");
    fs::create_directory(dir / "site" / "locked");
    for (const char* name : {"fine.html", "read-only.html", "theirs.html", "locked/mine.html"})
        writeFile(dir / "site" / name, kPage);
    // The empty name stands for the folder "site" itself. What is not in this list stays root's:
    // theirs.html, whose owner cannot be kept, and the folder "locked", which takes no new file
    // although the page in it belongs to "nobody".
    for (const char* name : {"", "fine.html", "read-only.html", "locked/mine.html"})
        ASSERT_EQ(::chown((dir / "site" / name).c_str(), kNobodyId, kNobodyId), 0);
    ::chmod((dir / "site" / "read-only.html").c_str(), 0444);
    ::chmod((dir / "site" / "theirs.html").c_str(), 0666);
    // Four of the five must fail, each for a reason of its own; missing.html is not created
    // anywhere above.
    const std::vector<std::string> pages = {
        (dir / "site" / "fine.html").string(), (dir / "site" / "read-only.html").string(),
        (dir / "site" / "theirs.html").string(), (dir / "site" / "locked" / "mine.html").string(),
        (dir / "site" / "missing.html").string()};

    // With several jobs pages may finish in another order, but the messages must still be equal
    // line by line.
    for (const std::string jobs : {"1", "3"}) {
        std::vector<std::string> args = {"scramble", "--jobs", jobs};
        args.insert(args.end(), pages.begin(), pages.end());
        std::vector<std::string> dryArgs = args;
        // Goes in right after the command, at index 1; all else is the same in both runs.
        dryArgs.insert(dryArgs.begin() + 1, "--dry-run");
        // The dry run has to come first, as the real one changes fine.html. That page is put back
        // at the end of the round, or the check after the next dry run would fail.
        const ProcessResult dry = cliAsNobody(dryArgs);
        EXPECT_EQ(readFile(dir / "site" / "fine.html"), kPage) << "the dry run wrote";
        const ProcessResult real = cliAsNobody(args);
        EXPECT_NE(readFile(dir / "site" / "fine.html"), kPage) << "the real run wrote nothing";
        writeFile(dir / "site" / "fine.html", kPage);
        EXPECT_EQ(real.exitCode, 1) << real.err;
        EXPECT_EQ(dry.exitCode, real.exitCode) << "jobs " << jobs;
        EXPECT_EQ(dry.err, real.err) << "jobs " << jobs;
        EXPECT_EQ(count(real.err, "\n"), 4u) << real.err;
        EXPECT_NE(dry.out.find("failed files: 4"), std::string::npos) << dry.out;
        EXPECT_NE(real.out.find("failed files: 4"), std::string::npos) << real.out;
    }
}

// A read-only page and a page in a read-only folder are not written: the summary and the
// reports count and list none of their replacements, and each has its failure row with the
// reason, with one job and with several. As root, the tool runs as another user, so that the
// folder's permissions apply.
TEST(CliDisk, PagesThatFailAreNotCountedOrListedAsReplaced) {
    const bool root = runningAsRoot();
    if (root && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs setpriv to act as another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const fs::path site = dir / "site";
    fs::create_directories(site / "locked");
    // One link to replace, one link that already starts with a reference, and one address in the
    // text, so each kind of count in the summary can be told apart.
    const std::string page = "<p><a href=\"mailto:info@example.org\">Mail</a> "
                             "<a href=\"&#97;\">old</a> or desk@example.org</p>\n";
    for (const char* name : {"fine.html", "read-only.html", "locked/page.html"})
        writeFile(site / name, page);
    // Without root the test's own user already owns the files and is bound by their permissions,
    // so nothing needs to change hands.
    if (root) {
        for (const char* name : {"", "fine.html", "read-only.html", "locked", "locked/page.html"})
            ASSERT_EQ(::chown((site / name).c_str(), kNobodyId, kNobodyId), 0);
    }
    ::chmod((site / "read-only.html").c_str(), 0444);
    ::chmod((site / "locked").c_str(), 0555);
    const std::string readOnly = (site / "read-only.html").string();
    const std::string locked = (site / "locked" / "page.html").string();
    // Takes its arguments by value, as it adds the seed and the three pages to them, the two that
    // fail first. Restoring fine.html, and its owner when run as root, gives each run the same
    // start.
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"--seed", "1", readOnly, locked, (site / "fine.html").string()});
        const ProcessResult r = root ? cliAsNobody(args) : cli(args);
        writeFile(site / "fine.html", page); // the next run finds it as before
        if (root) ::chown((site / "fine.html").c_str(), kNobodyId, kNobodyId);
        return r;
    };

    for (const std::string jobs : {"1", "3"}) {
        const ProcessResult summary = run({"scramble", "--jobs", jobs});
        EXPECT_EQ(summary.exitCode, 1) << summary.err;
        // Just fine.html adds to the replaced tags and texts. The 3 scrambled tags come from all
        // three pages: what was found and needed no change is counted even where the page failed.
        EXPECT_EQ(summary.out, "Some files could not be processed!\n"
                               "Scrambled 3 pages, 1 written\n"
                               "  replaced tags: 1, replaced texts: 1, already scrambled tags: 3, "
                               "other tags: 0, failed files: 2\n")
            << "jobs " << jobs;

        const ProcessResult json = run({"scramble", "--jobs", jobs, "--report", "json"});
        EXPECT_NE(json.out.find("\"statistics\": {\"searchedFiles\": 3, \"replacedTags\": 1, "
                                "\"replacedTexts\": 1, \"alreadyScrambledTags\": 3, "
                                "\"otherTags\": 0, \"failedFiles\": 2"),
                  std::string::npos)
            << json.out;
        // A failure is a row like the others, with "old" empty and the reason in "new".
        EXPECT_NE(json.out.find("{\"file\": \"read-only.html\", \"path\": \"" + readOnly +
                                "\", \"old\": \"\", \"new\": \"the page is read-only\", "
                                "\"kind\": \"failed-file\"}"),
                  std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("{\"file\": \"page.html\", \"path\": \"" + locked +
                                "\", \"old\": \"\", \"new\": \"the folder is not writable: the "
                                "page was left unchanged\", \"kind\": \"failed-file\"}"),
                  std::string::npos)
            << json.out;
        EXPECT_EQ(count(json.out, "\"kind\": \"rewritten-link\""), 1u) << json.out;
        EXPECT_EQ(count(json.out, "\"kind\": \"replaced-text\""), 1u) << json.out;

        const ProcessResult tsv = run({"scramble", "--jobs", jobs, "--report", "tsv"});
        // Seven lines add up as 3 links already scrambled, 2 failures, and the link and the text
        // replaced in fine.html.
        EXPECT_EQ(count(tsv.out, "\n"), 7u) << tsv.out;
        // The failure follows directly on the row for the link already scrambled in the same page,
        // so a page's rows stay together with 3 jobs as well.
        EXPECT_NE(tsv.out.find("read-only.html\t&#97;\tAlready scrambled, no action!\n"
                               "Failed file: '" + readOnly + "'\t\tthe page is read-only\n"),
                  std::string::npos)
            << tsv.out;
        EXPECT_NE(tsv.out.find("Failed file: '" + locked +
                               "'\t\tthe folder is not writable: the page was left unchanged\n"),
                  std::string::npos)
            << tsv.out;
        EXPECT_EQ(tsv.out.find("read-only.html\tmailto:"), std::string::npos) << tsv.out;
        EXPECT_EQ(tsv.out.find("page.html\tmailto:"), std::string::npos) << tsv.out;
    }
    // Checked after all runs of both rounds, so none of them may have touched the pages that fail.
    EXPECT_EQ(readFile(site / "read-only.html"), page);
    EXPECT_EQ(readFile(site / "locked" / "page.html"), page);

    // A dry run lists them the same way: the real run would not replace them either.
    const ProcessResult dry = run({"scramble", "--dry-run"});
    EXPECT_NE(dry.out.find("replaced tags: 1, replaced texts: 1, already scrambled tags: 3, "
                           "other tags: 0, failed files: 2"),
              std::string::npos)
        << dry.out;
}

} // namespace
} // namespace veilpost
