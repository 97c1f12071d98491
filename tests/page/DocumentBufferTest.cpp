#include "page/DocumentBuffer.h"

#include "support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>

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

TEST(DocumentBuffer, LoadAndSaveRoundTripOnDisk) {
    TempDir dir;
    const std::string bytes = "<p>Gr\xFC\xDF"
                              "e \x80</p>\r\n<a href=\"mailto:x@y\">";
    writeFile(dir / "p.htm", bytes);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    EXPECT_EQ(buffer.text(), "<p>Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC</p>\r\n<a href=\"mailto:x@y\">");
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    EXPECT_EQ(readFile(dir / "p.htm"), bytes);
    EXPECT_TRUE(reporter.errors.empty());
}

TEST(DocumentBuffer, FailedLoadLeavesBufferEmpty) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>first page</p>");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "a.htm"));
    EXPECT_FALSE(buffer.LoadDocument(dir / "missing.htm"));
    EXPECT_EQ(buffer.text(), "");
    ASSERT_EQ(reporter.errors.size(), 1u);
    EXPECT_EQ(reporter.errors[0].messageId, 140);
    EXPECT_EQ(reporter.errors[0].number, ENOENT);
    EXPECT_EQ(reporter.errors[0].path, dir / "missing.htm");
    EXPECT_FALSE(buffer.LoadDocument(dir.path())); // a folder
    EXPECT_EQ(reporter.errors.size(), 2u);
}

TEST(DocumentBuffer, FailedSaveReportsAndKeepsText) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    buffer.text() = "<p>text</p>";
    EXPECT_FALSE(buffer.SaveDocument(dir / "folder.htm"));
    EXPECT_FALSE(buffer.SaveDocument(dir / "no-such-folder" / "p.htm"));
    EXPECT_EQ(reporter.errors.size(), 2u);
    EXPECT_EQ(buffer.text(), "<p>text</p>");
}

} // namespace
} // namespace veilpost
