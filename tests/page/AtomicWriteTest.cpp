#include "page/AtomicWrite.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(AtomicWrite, KeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>old</p>");
    ::chmod((dir / "p.htm").c_str(), 0640);
    ASSERT_FALSE(writeFileAtomically(dir / "p.htm", "<p>new</p>"));
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>new</p>");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "p.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicWrite, ThroughASymlinkReplacesTheTarget) {
    TempDir dir;
    writeFile(dir / "real.htm", "<p>old</p>");
    fs::create_symlink(dir / "real.htm", dir / "link.htm");
    ASSERT_FALSE(writeFileAtomically(dir / "link.htm", "<p>new</p>"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.htm"));
    EXPECT_EQ(readFile(dir / "real.htm"), "<p>new</p>");
}

TEST(AtomicWrite, KeepsHardLinksTogether) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>old</p>");
    fs::create_hard_link(dir / "a.htm", dir / "b.htm");
    ASSERT_FALSE(writeFileAtomically(dir / "a.htm", "<p>new</p>"));
    EXPECT_EQ(readFile(dir / "b.htm"), "<p>new</p>");
}

TEST(AtomicWrite, WritesInPlaceWhenTheFolderIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    TempDir dir;
    fs::create_directory(dir / "ro");
    writeFile(dir / "ro" / "p.htm", "<p>old</p>");
    ::chmod((dir / "ro").c_str(), 0555);
    EXPECT_FALSE(writeFileAtomically(dir / "ro" / "p.htm", "<p>new</p>"));
    EXPECT_EQ(readFile(dir / "ro" / "p.htm"), "<p>new</p>");
}

} // namespace
} // namespace veilpost
