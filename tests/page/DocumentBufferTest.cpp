/*
 * Checks DocumentBuffer's load, edit and save cycle on real files, with failures observed through
 * a reporter that collects them. Loading turns the page's bytes into UTF-8 text, the tests change
 * that text through text(), and saving encodes it back. A save after a load also depends on the
 * page still being the file that was read, so several tests alter it in between. Parameterized
 * suites cover special files, changes by others and the size limit; each case brings its own setup
 * and, where messages differ, the message expected.
 */
#include "page/DocumentBuffer.h"

#include "page/DiskPageFiles.h"
#include "support/ChildWork.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildLimits;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::TempDir;
using testing_support::writeFile;

// Keeps errors in the order reported, so a test can check both their number and their content. It
// must be declared before the buffer that refers to it, so that it is destroyed later.
class RecordingReporter : public DocumentReporter {
public:
    void documentError(const DocumentError& error) override { errors.push_back(error); }
    std::vector<DocumentError> errors;
};

TEST(DocumentBuffer, LoadAndSaveRoundTripOnDisk) {
    TempDir dir;
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    const std::string bytes = "<p>Gr\xFC\xDF"
                              "e \x80</p>\r\n<a href=\"mailto:x@y\">";
    writeFile(dir / "p.htm", bytes);
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    // Windows-1252 bytes as UTF-8: FC becomes C3 BC, DF becomes C3 9F, and 80, the euro sign,
    // becomes E2 82 AC. The CRLF stays as it is.
    EXPECT_EQ(buffer.text(), "<p>Gr\xC3\xBC\xC3\x9F"
                             "e \xE2\x82\xAC</p>\r\n<a href=\"mailto:x@y\">");
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    // Byte equality shows that decoding and encoding undo each other, line ending included.
    EXPECT_EQ(readFile(dir / "p.htm"), bytes);
    EXPECT_TRUE(reporter.errors.empty());
}

TEST(DocumentBuffer, FailedLoadLeavesBufferEmpty) {
    TempDir dir;
    writeFile(dir / "a.htm", "<p>first page</p>");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    // A successful load comes first so that the buffer has text to lose; otherwise the check for
    // an empty buffer would prove nothing.
    ASSERT_TRUE(buffer.LoadDocument(dir / "a.htm"));
    EXPECT_FALSE(buffer.LoadDocument(dir / "missing.htm"));
    EXPECT_EQ(buffer.text(), "");
    ASSERT_EQ(reporter.errors.size(), 1u);
    EXPECT_EQ(reporter.errors[0].messageId, 140);
    EXPECT_EQ(reporter.errors[0].number, ENOENT);
    EXPECT_EQ(reporter.errors[0].path, dir / "missing.htm");
    // The path exists but cannot be read as a page, which adds a second error to the one for the
    // missing file.
    EXPECT_FALSE(buffer.LoadDocument(dir.path())); // a folder
    EXPECT_EQ(reporter.errors.size(), 2u);
}

TEST(DocumentBuffer, FailedSaveReportsAndKeepsText) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.htm");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    // text() gives a reference that can be assigned to, so a buffer can be filled and saved with
    // no load before it.
    buffer.text() = "<p>text</p>";
    EXPECT_FALSE(buffer.SaveDocument(dir / "folder.htm"));
    EXPECT_FALSE(buffer.SaveDocument(dir / "no-such-folder" / "p.htm"));
    EXPECT_EQ(reporter.errors.size(), 2u);
    // The text survives both failures, so a caller could still save it elsewhere.
    EXPECT_EQ(buffer.text(), "<p>text</p>");
}

// Anything but a regular file fails at once with its own message: a named pipe would block the
// run forever, a device such as /dev/zero would be read until memory runs out. The load runs in
// a child process with a time limit (and, outside sanitizer builds, a bounded address space), so
// a reader that blocks or reads without end fails the test instead of hanging it.
struct SpecialFileCase : testing_support::NamedCase<SpecialFileCase> {
    // Creates the special file in the folder and returns the path to load.
    std::function<fs::path(const TempDir&)> make;
    std::string message;
};

class DocumentBufferSpecialFile : public testing::TestWithParam<SpecialFileCase> {};

TEST_P(DocumentBufferSpecialFile, FailsAtOnce) {
    TempDir dir;
    const fs::path path = GetParam().make(dir);
    // The address space is capped at 4 GiB, far above the 256 MiB page limit, so a load that
    // respects the limit has ample room.
    const ChildLimits limits{.addressSpace = 4ull << 30, .timeoutSeconds = 10};
    const auto result = runInChild(
        [&] {
            // Reporter and buffer are created inside the child, since errors collected there would
            // not show up in the parent's memory.
            RecordingReporter reporter;
            DocumentBuffer buffer(reporter);
            const bool loaded = buffer.LoadDocument(path);
            // Outcome and first description are joined into one string, for example "failed: the
            // page is not a regular file". A load that wrongly succeeds gives "loaded: " and fails
            // the comparison.
            return std::string(loaded ? "loaded" : "failed") + ": " +
                   (reporter.errors.empty() ? "" : reporter.errors[0].description);
        },
        limits);
    ASSERT_TRUE(result.finished) << "the load blocked, crashed or ran out of memory";
    EXPECT_EQ(result.output, "failed: " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DocumentBufferSpecialFile,
    testing::Values(SpecialFileCase{"NamedPipe",
                                    [](const TempDir& dir) {
                                        ::mkfifo((dir / "x.html").c_str(), 0600);
                                        return dir / "x.html";
                                    },
                                    "the page is not a regular file"},
                    SpecialFileCase{"LinkToDevZero",
                                    [](const TempDir& dir) {
                                        // The link itself is harmless; the file type has to be
                                        // judged on what it points to.
                                        fs::create_symlink("/dev/zero", dir / "zero.html");
                                        return dir / "zero.html";
                                    },
                                    "the page is not a regular file"},
                    SpecialFileCase{"Folder",
                                    [](const TempDir& dir) {
                                        fs::create_directory(dir / "folder.html");
                                        return dir / "folder.html";
                                    },
                                    "Is a directory: the page was left unchanged"},
                    SpecialFileCase{"TooLarge",
                                    [](const TempDir& dir) {
                                        // Sparse: takes no room on the disk.
                                        const fs::path page = dir / "big.html";
                                        writeFile(page, "<p>");
                                        // 256 * 1048576 + 1 = 268435457 bytes, one more than the
                                        // limit.
                                        fs::resize_file(page, (256u << 20) + 1);
                                        return page;
                                    },
                                    "the page is larger than 256 MiB"}),
    testing_support::caseName);

// A page that someone else changes between the load and the save keeps their change.
struct ForeignChangeCase : testing_support::NamedCase<ForeignChangeCase> {
    // Plays the other person: it alters, replaces or removes the page at the given path after the
    // load.
    std::function<void(const fs::path&)> change;
};

class DocumentBufferForeignChange : public testing::TestWithParam<ForeignChangeCase> {};

TEST_P(DocumentBufferForeignChange, IsNotOverwritten) {
    TempDir dir;
    const fs::path page = dir / "p.htm";
    writeFile(page, "<p>old text</p>");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(page));
    GetParam().change(page);
    // Taken after the change and before the save, as the state the save must preserve. "<removed>"
    // stands for a missing page, so a save that creates the file anew fails too.
    const std::string theirs = fs::exists(page) ? readFile(page) : "<removed>";
    buffer.text() = "<p>new text</p>";
    EXPECT_FALSE(buffer.SaveDocument(page));
    EXPECT_EQ(fs::exists(page) ? readFile(page) : "<removed>", theirs);
    ASSERT_EQ(reporter.errors.size(), 1u);
    EXPECT_EQ(reporter.errors[0].description,
              "the page was changed by someone else after it was read: the page was left "
              "unchanged");
    // One entry if the page exists and none if it was removed; a leftover temporary would raise
    // either count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), fs::exists(page) ? 1 : 0);
}

// UTIME_OMIT leaves the access time alone; the modification time becomes a whole number of seconds
// since the epoch.
void setModified(const fs::path& path, long seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DocumentBufferForeignChange,
    testing::Values(ForeignChangeCase{"EditedInPlaceSameSize",
                                      [](const fs::path& page) {
                                          // Both texts are 15 bytes long, so the size gives
                                          // nothing away. The time is set explicitly because an
                                          // edit this soon after the load could otherwise carry
                                          // the same timestamp.
                                          writeFile(page, "<p>OLD TEXT</p>");
                                          setModified(page, 1000000000);
                                      }},
                    ForeignChangeCase{
                        "Grew",
                        [](const fs::path& page) { writeFile(page, "<p>old text, and more</p>"); }},
                    ForeignChangeCase{"Removed", [](const fs::path& page) { fs::remove(page); }},
                    ForeignChangeCase{"ReplacedByAnotherFile",
                                      [](const fs::path& page) {
                                          const fs::path other = page.parent_path() / "o";
                                          // The bytes equal those that were loaded, so comparing
                                          // content would miss this change; the file's identity
                                          // and time differ. The rename also removes the name "o",
                                          // leaving one entry.
                                          writeFile(other, "<p>old text</p>");
                                          setModified(other, 1000000000);
                                          fs::rename(other, page);
                                      }}),
    testing_support::caseName);

TEST(DocumentBuffer, SavesAgainAfterItsOwnSave) {
    TempDir dir;
    writeFile(dir / "p.htm", "<p>one</p>");
    RecordingReporter reporter;
    DocumentBuffer buffer(reporter);
    ASSERT_TRUE(buffer.LoadDocument(dir / "p.htm"));
    buffer.text() = "<p>two</p>";
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    buffer.text() = "<p>three, longer</p>";
    // The first save changed the page on disk itself. This one succeeds only if the buffer
    // compares with the state its own save left, not with the one it loaded.
    ASSERT_TRUE(buffer.SaveDocument(dir / "p.htm"));
    EXPECT_EQ(readFile(dir / "p.htm"), "<p>three, longer</p>");
    EXPECT_TRUE(reporter.errors.empty());
}

// A page whose changed text would make a file too large to be loaded again is not written, and
// a check (test mode, --dry-run) fails it the same way. What counts is the bytes in the page's
// encoding, not the text. The disk's pages here are read back up to 1 MiB.
class PagesReadUpTo1MiB : public DiskPageFiles {
public:
    // 1048576 bytes, which keeps the test pages small. The limit reaches the buffer through the
    // files object given to its constructor.
    std::uint64_t maxPageBytes() const override { return 1u << 20; }
};

struct SizeLimitCase : testing_support::NamedCase<SizeLimitCase> {
    std::string page; // as it is on the disk
    // A function, so the large text is built when the test asks for it and the case itself stays
    // small.
    std::function<std::string()> changedText;
    bool check;           // CheckSaveDocument instead of SaveDocument
    std::string expected; // the message, or "saved"
};

class DocumentBufferSizeLimit : public testing::TestWithParam<SizeLimitCase> {};

TEST_P(DocumentBufferSizeLimit, ChangedPageMustBeReadableAgain) {
    TempDir dir;
    const fs::path page = dir / "p.htm";
    writeFile(page, GetParam().page);
    RecordingReporter reporter;
    PagesReadUpTo1MiB files;
    DocumentBuffer buffer(reporter, files);
    ASSERT_TRUE(buffer.LoadDocument(page));
    // A copy kept apart from the buffer, to show below that a refused save leaves the edited text
    // whole.
    const std::string text = GetParam().changedText();
    buffer.text() = text;
    const bool saved =
        GetParam().check ? buffer.CheckSaveDocument(page) : buffer.SaveDocument(page);
    // at(0) throws if a save failed without reporting anything, so the test fails and doesn't read
    // past the end of an empty vector.
    EXPECT_EQ(saved ? "saved" : reporter.errors.at(0).description, GetParam().expected);
    if (!saved) {
        EXPECT_EQ(reporter.errors.size(), 1u);
        EXPECT_EQ(reporter.errors[0].number, EFBIG);
        EXPECT_EQ(buffer.text(), text);
    }
    // A check that passes still writes nothing, so the page may differ from its original only
    // after a real, successful save.
    const bool written = saved && !GetParam().check;
    EXPECT_EQ(readFile(page) == GetParam().page, !written) << "the page changed: " << !written;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// The "1 MiB" here comes from PagesReadUpTo1MiB; a different limit there needs a different text
// here.
const std::string kTooLarge = "the changed page would be larger than 1 MiB, too large to be read "
                              "again: the page was left unchanged";

// The tags take 3 + 4 = 7 bytes, so asciiText(1048576) holds 1048569 x's. The size must be at
// least 7, or the unsigned subtraction wraps around.
std::string asciiText(std::size_t bytes) {
    return "<p>" + std::string(bytes - 7, 'x') + "</p>";
}

// The limit is inclusive: 1048576 bytes are saved and 1048577 are refused, by a save and by a
// check alike.
INSTANTIATE_TEST_SUITE_P(
    Sizes, DocumentBufferSizeLimit,
    testing::Values(SizeLimitCase{"AtTheLimit", "<p>old</p>", [] { return asciiText(1u << 20); },
                                  false, "saved"},
                    SizeLimitCase{"OneByteOver", "<p>old</p>",
                                  [] { return asciiText((1u << 20) + 1); }, false, kTooLarge},
                    SizeLimitCase{"OneByteOverChecked", "<p>old</p>",
                                  [] { return asciiText((1u << 20) + 1); }, true, kTooLarge},
                    // windows-1252: two bytes of text for each "\xFC" of the page.
                    SizeLimitCase{"OverAsTextUnderAsBytes", "<p>\xFC</p>",
                                  [] {
                                      // The text comes to 2 * 600000 + 7 = 1200007 bytes, over the
                                      // limit, but the encoded page to 600007, under it. Measuring
                                      // the text would refuse this page wrongly.
                                      std::string text = "<p>";
                                      for (int i = 0; i < 600000; ++i)
                                          text += "\xC3\xBC";
                                      return text + "</p>";
                                  },
                                  false, "saved"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
