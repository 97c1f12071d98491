#include "page/DocumentBuffer.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

class RecordingReporter : public DocumentReporter {
public:
    void documentError(const DocumentError& error) override { errors.push_back(error); }
    std::vector<DocumentError> errors;
};

TEST(AtomicWrite, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>old</p>");
    ::chmod((dir / "p.htm").c_str(), 0640);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>new</p>");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "p.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicWrite, SaveThroughSymlinkReplacesTheTarget) {
    TempDir dir;
    writeFile(dir / "real.htm", "<p>old</p>");
    std::filesystem::create_symlink(dir / "real.htm", dir / "link.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "link.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "link.htm"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.htm"));
    EXPECT_EQ(readFile(dir / "real.htm"), "<p>new</p>");
}

TEST(AtomicWrite, SaveKeepsHardLinksTogether) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>old</p>");
    std::filesystem::create_hard_link(dir / "a.htm", dir / "b.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "a.htm"));
    buffer.text() = "<p>new</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "a.htm"));
    EXPECT_EQ(readFile(dir / "b.htm"), "<p>new</p>");
}

TEST(AtomicWrite, WritesInPlaceWhenTheFolderIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    writeFile(dir / "ro" / "p.htm", "<p>old</p>");
    ::chmod((dir / "ro").c_str(), 0555);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "ro" / "p.htm"));
    buffer.text() = "<p>new</p>";
    EXPECT_TRUE(buffer.SaveDocument(dir / "ro" / "p.htm"));
    EXPECT_EQ(readFile(dir / "ro" / "p.htm"), "<p>new</p>");
}

} // namespace
} // namespace veilpost
