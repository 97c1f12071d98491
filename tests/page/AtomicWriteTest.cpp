/*
 * Checks writeFileAtomically on real files in temporary folders: after a success the name holds
 * the new bytes with its old mode, owner and attributes, and after a failure the old bytes remain
 * and no temporary is left beside them. Inode numbers and link counts show whether a page was
 * replaced or written in place. A full disk is imitated with a limit on file size. Writes that
 * need another user's rights run through runInChild, which hands the error message back as text
 * for the parent to compare. Some ownership tests are skipped unless run as root.
 */
#include "page/AtomicWrite.h"

#include "support/ChildWork.h"
#include "support/FileSizeLimit.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildLimits;
using testing_support::FileSizeLimit;
using testing_support::kNobodyId;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::runningAsRoot;
using testing_support::TempDir;
using testing_support::writeFile;

// EXPECT is used because ASSERT cannot return from a function with a result; after a failed stat
// the caller gets the zeroed struct.
struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Hidden names count too, so a leftover temporary whose name starts with a dot raises the number.
// Subfolders are not entered.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(AtomicWrite, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>old</p>");
    ::chmod((dir / "p.htm").c_str(), 0640);
    // An error_code is true when it holds an error, so ASSERT_FALSE here means the write
    // succeeded.
    ASSERT_FALSE(writeFileAtomically(dir / "p.htm", "<p>new</p>"));
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>new</p>");
    EXPECT_EQ(statOf(dir / "p.htm").st_mode & 0777, 0640u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(AtomicWrite, ThroughASymlinkReplacesTheTarget) {
    TempDir dir;
    writeFile(dir / "real.htm", "<p>old</p>");
    fs::create_symlink(dir / "real.htm", dir / "link.htm");
    ASSERT_FALSE(writeFileAtomically(dir / "link.htm", "<p>new</p>"));
    // Renaming over the link's own path would turn it into a regular file, so a surviving link
    // shows that the target was found first.
    EXPECT_TRUE(fs::is_symlink(dir / "link.htm"));
    EXPECT_EQ(readFile(dir / "real.htm"), "<p>new</p>");
}

// A page is only ever replaced by a new file renamed over it: its inode changes, and a
// hard-linked page gets a file of its own while its other names keep the old content.
TEST(AtomicWrite, HardLinkedFileIsReplacedAndTheLinkBroken) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>old</p>");
    fs::create_hard_link(dir / "a.htm", dir / "b.htm");
    const ino_t before = statOf(dir / "a.htm").st_ino;
    ASSERT_FALSE(writeFileAtomically(dir / "a.htm", "<p>new</p>"));
    EXPECT_EQ(readFile(dir / "a.htm"), "<p>new</p>");
    EXPECT_EQ(readFile(dir / "b.htm"), "<p>old</p>");
    // b.htm still holds the old inode, so its number cannot have been given to the new file and
    // the comparison is reliable.
    EXPECT_NE(statOf(dir / "a.htm").st_ino, before);
    // The count falls from 2 to 1 once a.htm names a file of its own.
    EXPECT_EQ(statOf(dir / "b.htm").st_nlink, 1u);
}

TEST(AtomicWrite, NameAtNameMaxIsReplacedThroughATemporaryFile) {
    TempDir dir;
    // A temporary name made by lengthening this one would be refused as too long.
    const std::string name = std::string(251, 'p') + ".htm"; // 255 bytes, NAME_MAX on Linux
    writeFile(dir / name, "<p>old</p>");
    const ino_t before = statOf(dir / name).st_ino;
    ASSERT_FALSE(writeFileAtomically(dir / name, "<p>new</p>"));
    EXPECT_EQ(readFile(dir / name), "<p>new</p>");
    // The temporary and the old page exist side by side until the rename, so their inode numbers
    // differ; a write in place would have kept the number.
    EXPECT_NE(statOf(dir / name).st_ino, before);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// Whatever the page is, a disk that fills up during the write leaves it as it was.
struct FullDiskCase : testing_support::NamedCase<FullDiskCase> {
    // Creates the page inside the given folder and returns its path. It may create other entries
    // as well.
    std::function<fs::path(const TempDir&)> makePage;
};

class AtomicWriteFullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(AtomicWriteFullDisk, NeverCutsThePageShort) {
    TempDir dir;
    const fs::path page = GetParam().makePage(dir);
    const std::string old = readFile(page);
    // 65536 bytes against a limit of 4096, so the write breaks off partway and not at its first
    // byte.
    const std::string replacement(64 * 1024, 'x');
    // Declared outside the block so that it outlives the limit, which covers nothing but the write
    // itself.
    std::error_code error;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        error = writeFileAtomically(page, replacement);
    }
    EXPECT_EQ(error.default_error_condition(), std::errc::file_too_large) << error.message();
    EXPECT_EQ(error.message(), "File too large: the page was left unchanged");
    const std::string after = readFile(page);
    // Compared as a bool so that a failure prints a size and not up to 64 KiB of text.
    EXPECT_TRUE(after == old) << "the page now holds " << after.size() << " bytes";
    // Looks for the temporary's name and doesn't count entries, because the hard-linked case
    // rightly has two files here.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".veilpost-"), std::string::npos)
            << "temporary left: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    FullDisk, AtomicWriteFullDisk,
    testing::Values(FullDiskCase{"Plain",
                                 [](const TempDir& dir) {
                                     writeFile(dir / "p.htm", "<p>old page</p>");
                                     return dir / "p.htm";
                                 }},
                    FullDiskCase{"HardLinked",
                                 [](const TempDir& dir) {
                                     writeFile(dir / "a.htm", "<p>old page</p>");
                                     fs::create_hard_link(dir / "a.htm", dir / "b.htm");
                                     return dir / "a.htm";
                                 }},
                    FullDiskCase{"NameAtNameMax",
                                 [](const TempDir& dir) {
                                     // 250 + 5 = 255 bytes, again the longest name allowed.
                                     const fs::path page = dir / (std::string(250, 'n') + ".html");
                                     writeFile(page, "<p>old page</p>");
                                     return page;
                                 }}),
    testing_support::caseName);

// A folder where no temporary file can be made: the page fails and keeps its bytes, even
// though the page itself could be written in place. As root (who may write anywhere) the
// write runs as another user who owns the page but not the folder.
TEST(AtomicWrite, UnwritableFolderLeavesThePageUnchanged) {
    TempDir dir;
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    const fs::path page = folder / "p.htm";
    writeFile(page, "<p>old</p>");
    ChildLimits limits;
    // Mode bits don't stop root, hence the two setups. As root, 0755 on the top folder lets the
    // other user pass through it to the page; otherwise 0555 on the inner folder bars new files
    // there.
    if (runningAsRoot()) {
        ::chmod(dir.path().c_str(), 0755);
        ASSERT_EQ(::chown(page.c_str(), kNobodyId, kNobodyId), 0);
        limits.asNobody = true;
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    const auto result =
        runInChild([&] { return writeFileAtomically(page, "<p>new</p>").message(); }, limits);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, "the folder is not writable: the page was left unchanged");
    EXPECT_EQ(readFile(page), "<p>old</p>");
}

TEST(AtomicWrite, ReadOnlyPageFailsAndStaysAsItIs) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>old</p>");
    ::chmod((dir / "p.htm").c_str(), 0444);
    // A rename needs write permission on the folder, not on the page, so the refusal has to come
    // from looking at the page itself. The test isn't skipped for root, who could write to a 0444
    // file.
    const std::error_code error = writeFileAtomically(dir / "p.htm", "<p>new</p>");
    EXPECT_EQ(error.message(), "the page is read-only");
    EXPECT_EQ(error.default_error_condition(), std::errc::permission_denied);
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>old</p>");
    EXPECT_EQ(statOf(dir / "p.htm").st_mode & 0777, 0444u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// The POSIX ACL "user::rw- user:4323:r-- group::r-- mask::r-- other::---" in the form the
// kernel keeps it as the extended attribute system.posix_acl_access.
std::string aclGivingUserRead(std::uint32_t uid) {
    std::string acl;
    // Least significant byte first: 4323 is 0x10E3 and becomes E3 10 00 00.
    const auto put32 = [&acl](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            acl.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&acl](std::uint16_t v) {
        acl.push_back(static_cast<char>(v & 0xFF));
        acl.push_back(static_cast<char>(v >> 8));
    };
    // Eight bytes per entry, so the finished value has 4 + 5 * 8 = 44 bytes.
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put16(tag);
        put16(perm);
        put32(id);
    };
    put32(2); // version
    // The entries follow the order of the ACL above, with 6 for rw- and 4 for r--; 0xFFFFFFFF
    // fills the id where no user is named.
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 4, uid);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return acl;
}

std::string xattrOf(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

TEST(AtomicWrite, KeepsOwnerGroupAndExtendedAttributes) {
    if (!runningAsRoot()) GTEST_SKIP() << "only root can give a page to another owner";
    TempDir dir;
    const fs::path page = dir / "p.htm";
    writeFile(page, "<p>old</p>");
    ASSERT_EQ(::chown(page.c_str(), 4321, 4322), 0);
    ::chmod(page.c_str(), 0640);
    if (::setxattr(page.c_str(), "user.veilpost.test", "kept", 4, 0) != 0)
        GTEST_SKIP() << "no extended attributes here";
    const std::string acl = aclGivingUserRead(4323);
    // A file system may take user attributes and still refuse ACLs; the other checks then run
    // without this one.
    const bool withAcl =
        ::setxattr(page.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;

    ASSERT_FALSE(writeFileAtomically(page, "<p>new</p>"));
    EXPECT_EQ(readFile(page), "<p>new</p>");
    const struct stat info = statOf(page);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    // With an ACL the group bits show its mask, here r--, so 0640 is expected with or without it.
    // The mask 07777 also catches stray setuid, setgid or sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(xattrOf(page, "user.veilpost.test"), "kept");
    if (withAcl) {
        EXPECT_EQ(xattrOf(page, "system.posix_acl_access"), acl);
    }
}

// A user who may write the page and its folder but not give a file to the page's owner: the
// page fails rather than changing hands.
TEST(AtomicWrite, PageThatWouldChangeHandsFails) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to set up another user's page";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const fs::path page = dir / "p.htm";
    writeFile(page, "<p>old</p>");
    // The folder is 0777 and the page 0666, so permissions allow the write and the foreign owner
    // is the one obstacle left.
    ASSERT_EQ(::chown(page.c_str(), 4321, 4321), 0);
    ::chmod(page.c_str(), 0666);
    const auto result = runInChild(
        [&] { return writeFileAtomically(page, "<p>new</p>").message(); }, {.asNobody = true});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output,
              "the page's owner and group cannot be kept: the page was left unchanged");
    EXPECT_EQ(readFile(page), "<p>old</p>");
    EXPECT_EQ(statOf(page).st_uid, 4321u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

} // namespace
} // namespace veilpost
