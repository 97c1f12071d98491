/*
 * Checks how a list of file names is stored as an enciphered XML document and read back. The
 * fixture gives a test its own folder; SaveFileListDocument and LoadFileListDocument work on one
 * path in it, and plainText() undoes the cipher so that the stored text itself can be compared.
 * Documents that a save would not produce, such as those with gaps or a huge count, are built
 * through XMLConfiguration directly. Separate tests cover the version text and the reading of the
 * stored count, which need no file.
 */
#include "filelist/FileListDocument.h"

#include "Version.h"
#include "filelist/KeyCipher.h"
#include "filelist/XMLConfiguration.h"
#include "support/FileSizeLimit.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

using Entries = std::vector<std::string>;

struct VersionCase {
    int major;
    int minor;
    int revision;
    const char* expected;
};

// Minor and revision are run together without padding, so 11 and 3 give "113" and 0 and 8 give
// "08". The parts cannot be told apart again from the text alone.
TEST(FileListVersion, HasNoDotBetweenMinorAndRevision) {
    const std::vector<VersionCase> cases = {
        {1, 0, 8, "v1.08"}, {1, 0, 0, "v1.00"}, {2, 11, 3, "v2.113"}, {10, 2, 15, "v10.215"}};
    for (const auto& c : cases)
        EXPECT_EQ(fileListVersionText(c.major, c.minor, c.revision), c.expected) << c.expected;
}

struct CountCase : testing_support::NamedCase<CountCase> {
    std::string text;
    // Number of items the document really holds. It limits the result: a stored count may exceed
    // it only by kFileListMissingEntrySlack.
    std::size_t itemsPresent;
    std::size_t expected;
};

class FileListEntryCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(FileListEntryCountTest, ReadsTheLeadingNumber) {
    EXPECT_EQ(fileListEntryCount(GetParam().text, GetParam().itemsPresent), GetParam().expected);
}

// The largest count accepted when one item is present. The cases that ask for far more, such as
// "4000000000", must end exactly here.
constexpr std::size_t kOneItemBound = 1 + kFileListMissingEntrySlack;

// The text is read as a decimal number up to the first character that does not fit, so "0x10"
// gives 0 and "2,6" gives 2. Halves go to the even neighbour: "2.5" becomes 2 and "3.5" becomes 4.
// Text without a leading number and negative numbers give 0. Numbers too large for a double are
// cut to the bound like other large ones, and those too small for it give 0, so neither counts as
// unreadable.
INSTANTIATE_TEST_SUITE_P(
    FileListDocument, FileListEntryCountTest,
    ::testing::Values(
        CountCase{"Plain", "3", 3, 3}, CountCase{"LeadingBlanks", " \t 3", 3, 3},
        CountCase{"TrailingText", "3 files", 3, 3}, CountCase{"PlusSign", "+4", 4, 4},
        CountCase{"Empty", "", 0, 0}, CountCase{"NotANumber", "three", 3, 0},
        CountCase{"Negative", "-2", 2, 0}, CountCase{"RoundsDown", "2.4", 2, 2},
        CountCase{"RoundsUp", "2.6", 3, 3}, CountCase{"HalfGoesToEvenDown", "2.5", 3, 2},
        CountCase{"HalfGoesToEvenUp", "3.5", 4, 4}, CountCase{"FractionOnly", ".6", 1, 1},
        CountCase{"CommaIsNoDecimalPoint", "2,6", 3, 2}, CountCase{"Exponent", "1e2", 100, 100},
        CountCase{"HexIsJustALeadingZero", "0x10", 16, 0},
        CountCase{"MoreThanPresentGivesEmptyEntries", "3", 2, 3},
        CountCase{"Hostile", "4000000000", 1, kOneItemBound},
        CountCase{"HostileExponent", "1e12", 1, kOneItemBound},
        CountCase{"BeyondADouble", "1e400", 1, kOneItemBound},
        CountCase{"ManyDigits", std::string(400, '9'), 1, kOneItemBound},
        CountCase{"TinyExponent", "1e-400", 1, 0},
        CountCase{"TinyFraction", "0." + std::string(400, '0') + "7", 1, 0}),
    testing_support::caseName);

class FileListDocumentTest : public ::testing::Test {
protected:
    // Applying the cipher a second time with the same key gives back the plain text, so this is
    // right only for a list stored with the built-in key.
    [[nodiscard]] std::string plainText() const {
        return applyKeyCipher(readFile(m_list), kBuiltInCipherKey);
    }

    TempDir m_dir;
    // Initialised from m_dir, so it must stay declared after it. The file itself does not exist
    // until a test saves or loads.
    fs::path m_list = m_dir / "pages.vpl";
};

TEST_F(FileListDocumentTest, EntriesComeBackInOrderWhateverTheirCharacters) {
    // The literals are split after \x9F because a hex escape takes in as many hex digits as
    // follow, and the "e" of the name would be read as one of them.
    const Entries entries = {
        "/tmp/Gr\xC3\xBC\xC3\x9F"
        "e/\xC3\xA4.htm",
        "/srv/www/\xE2\x86\x92/index.html",
        "/srv/\xE6\xBC\xA2\xE5\xAD\x97/b & \"c\".htm",
    };
    SaveFileListDocument(m_list, entries, "05.03.2024 09:07:41", kBuiltInCipherKey);
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), entries);

    const std::string plain = plainText();
    EXPECT_NE(plain.find("<item name=\"Count\" value=\"3\"/>"), std::string::npos);
    // Characters that Windows-1252 has are stored as its single bytes: the UTF-8 pair C3 BC
    // becomes FC, and C3 9F becomes DF. The arrow U+2192 is not among them and becomes the
    // reference &#8594; checked next.
    EXPECT_NE(plain.find("value=\"/tmp/Gr\xFC\xDF"
                         "e/\xE4.htm\""),
              std::string::npos);
    EXPECT_NE(plain.find("value=\"/srv/www/&#8594;/index.html\""), std::string::npos);
}

// File names are bytes: a name in another encoding than UTF-8 must come back byte for byte, or
// a run over the list would look for (and could find) a different file.
TEST_F(FileListDocumentTest, NamesThatAreNotUtf8ComeBackByteForByte) {
    // Holds the byte values 1 to 255 in one name. NUL is left out because it cannot occur in a
    // file name, and the slash because it separates folders.
    std::string everyByte = "/srv/";
    for (int b = 1; b < 256; ++b)
        if (b != '/') everyByte.push_back(static_cast<char>(b));
    // The third name contains the UTF-8 form of U+DCFF, the very code that stands for a stray byte
    // FF in the stored text. Its three bytes ED B3 BF must come back as three bytes and not be
    // folded into that one.
    const Entries entries = {
        "/srv/caf\xFF\xFE.html",      // Windows-1252 bytes that are no UTF-8
        "/srv/\xC3\xA9t\xE9.htm",     // valid UTF-8 next to a stray byte
        "/srv/\xED\xB3\xBF.htm",      // the UTF-8 form of a lone surrogate
        "/srv/\xC0\x80 overlong.htm", // an overlong NUL
        "/srv/line\nbreak\ttab\r.htm", everyByte,
    };
    SaveFileListDocument(m_list, entries, "now", kBuiltInCipherKey);
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), entries);
    // Stored as references to the lone surrogates U+DC80 to U+DCFF, one per stray byte.
    EXPECT_NE(plainText().find("value=\"/srv/caf&#56575;&#56574;.html\""), std::string::npos);
}

TEST_F(FileListDocumentTest, SavedPlainTextHasTheDocumentLayout) {
    SaveFileListDocument(m_list, {"/srv/a.htm", "C:\\Web\\b.html"}, "05.03.2024 09:07:41",
                         kBuiltInCipherKey);
    // Taken from the program's version constants, so the expected text follows a version change
    // without an edit here.
    const std::string version = fileListVersionText(kVersionMajor, kVersionMinor, kVersionRevision);
    // The whole text is compared, which fixes the order of the sections, the tabs, the CR LF line
    // ends and the numbering of the items from File1. The backslashes of the second name are
    // stored as they are.
    const std::string expected =
        std::string(
            "<?xml version=\"1.0\"?>\r\n"
            "<configuration>\r\n"
            "\t<section name=\"Warnings\">\r\n"
            "\t\t<item name=\"Attention\" value=\"PLEASE DO NOT ALTER THESE FILE!!!!\"/>\r\n"
            "\t</section>\r\n"
            "\r\n"
            "\t<section name=\"Copyright\">\r\n"
            "\t\t<item name=\"by\" value=\"") +
        std::string(kFileListCopyright) +
        "\"/>\r\n"
        "\t</section>\r\n"
        "\r\n"
        "\t<section name=\"Veilpost\">\r\n"
        "\t\t<item name=\"Version\" value=\"" +
        version +
        "\"/>\r\n"
        "\t</section>\r\n"
        "\r\n"
        "\t<section name=\"File\">\r\n"
        "\t\t<item name=\"LastModified\" value=\"05.03.2024 09:07:41\"/>\r\n"
        "\t\t<item name=\"Count\" value=\"2\"/>\r\n"
        "\t</section>\r\n"
        "\r\n"
        "\t<section name=\"Files\">\r\n"
        "\t\t<item name=\"File1\" value=\"/srv/a.htm\"/>\r\n"
        "\t\t<item name=\"File2\" value=\"C:\\Web\\b.html\"/>\r\n"
        "\t</section>\r\n"
        "</configuration>\r\n";
    EXPECT_EQ(plainText(), expected);
}

TEST_F(FileListDocumentTest, AMissingFileBecomesAnEmptyDocument) {
    // The first load writes the empty document, which is why plainText() has a file to read. The
    // last load then meets an existing file and must give the same empty result.
    EXPECT_TRUE(LoadFileListDocument(m_list, kBuiltInCipherKey).empty());
    EXPECT_EQ(plainText(), "<?xml version=\"1.0\"?>\r\n<configuration/>\r\n");
    EXPECT_TRUE(LoadFileListDocument(m_list, kBuiltInCipherKey).empty());
}

// Writes a document by hand: File/Count = count, and the given Files items.
void writeDocument(const fs::path& path, const std::string& count,
                   const std::vector<std::pair<std::string, std::string>>& files) {
    // Encryption has to be on before the load, which creates a missing file and reads an existing
    // one. With a path that already exists, the values would be added to the document found there.
    // The writes pass false and so stay in memory until the single save at the end.
    XMLConfiguration store;
    store.setEncryption(true);
    store.LoadConfigurationFile(path, true);
    store.WriteValue("File", "Count", count, false);
    for (const auto& [name, value] : files)
        store.WriteValue("Files", name, value, false);
    store.SaveConfigurationFile();
}

TEST_F(FileListDocumentTest, MissingItemsGiveEmptyEntries) {
    writeDocument(m_list, "3", {{"File1", "a.htm"}, {"File2", "b.htm"}});
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), (Entries{"a.htm", "b.htm", ""}));

    // An item's place comes from the number in its name, not from its position in the document:
    // File3 is stored first and still lands in the third entry, with the absent File2 left empty.
    // A second path keeps the first document out of this one.
    writeDocument(m_dir / "gap.vpl", "3", {{"File3", "c.htm"}, {"File1", "a.htm"}});
    EXPECT_EQ(LoadFileListDocument(m_dir / "gap.vpl", kBuiltInCipherKey),
              (Entries{"a.htm", "", "c.htm"}));
}

TEST_F(FileListDocumentTest, AHostileCountIsBounded) {
    for (const std::string count : {"4000000000", "1e12", "1e400"}) {
        SCOPED_TRACE(count);
        writeDocument(m_list, count, {{"File1", "a.htm"}});
        const Entries entries = LoadFileListDocument(m_list, kBuiltInCipherKey);
        // An ASSERT, because front() and back() below need a vector that is not empty. One item is
        // present, so the size is one plus the slack however large the stored count is.
        ASSERT_EQ(entries.size(), 1 + kFileListMissingEntrySlack);
        EXPECT_EQ(entries.front(), "a.htm");
        EXPECT_EQ(entries.back(), "");
        // Lets the next round start from a new document instead of adding to this one.
        fs::remove(m_list);
    }
}

TEST_F(FileListDocumentTest, FilesNotWrittenWithTheKeyAreRejected) {
    // The first text is a well-formed document that merely lacks the cipher; deciphering it turns
    // it into something that does not parse. The empty text shows that an existing empty file is
    // an error, unlike a missing one, which becomes an empty document.
    const std::vector<std::string> contents = {
        "<?xml version=\"1.0\"?>\r\n<configuration>\r\n\t<section name=\"File\">\r\n"
        "\t\t<item name=\"Count\" value=\"1\"/>\r\n\t</section>\r\n</configuration>\r\n",
        "/srv/a.htm\r\n/srv/b.htm\r\n",
        "",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        writeFile(m_list, content);
        try {
            (void)LoadFileListDocument(m_list, kBuiltInCipherKey);
            // Reached only when the load did not throw. Without it the test would pass silently in
            // that case.
            ADD_FAILURE() << "loaded";
        } catch (const XMLConfigurationError& error) {
            EXPECT_EQ(error.number(), 3010);
        }
    }
}

TEST_F(FileListDocumentTest, OnlyTheSameKeyReadsTheList) {
    // A run of digits in the full key length is a valid key, so it is used as given and not
    // replaced by the built-in one.
    const std::string otherKey(kCipherKeyLength, '7');
    SaveFileListDocument(m_list, {"a.htm"}, "now", otherKey);
    EXPECT_THROW((void)LoadFileListDocument(m_list, kBuiltInCipherKey), XMLConfigurationError);
    EXPECT_EQ(LoadFileListDocument(m_list, otherKey), Entries{"a.htm"});

    // A damaged key falls back to the built-in one on both sides.
    SaveFileListDocument(m_list, {"b.htm"}, "now", "not a key");
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), Entries{"b.htm"});
}

TEST_F(FileListDocumentTest, AReadOnlyOldListIsReplaced) {
    SaveFileListDocument(m_list, {"old.htm"}, "then", kBuiltInCipherKey);
    // Nobody may write to the old file now, so an ordinary user's save could not open it for
    // writing. It can still be replaced by another file, as that needs write access only to the
    // folder.
    fs::permissions(m_list, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SaveFileListDocument(m_list, {"new.htm"}, "now", kBuiltInCipherKey);
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), Entries{"new.htm"});
}

TEST_F(FileListDocumentTest, AFailedSaveKeepsTheListStoredBefore) {
    SaveFileListDocument(m_list, {"old.htm"}, "then", kBuiltInCipherKey);
    const std::string before = readFile(m_list);

    // About 20,000 bytes of names, well above the limit of 4096 set below, so the save fails while
    // writing.
    const Entries many(200, std::string(100, 'p'));
    std::optional<XMLConfigurationError> error;
    {
        // The block ends the life of the limit before the checks run; the error is kept in the
        // optional outside so that it outlives the block.
        const FileSizeLimit limit(4096);
        if (!limit.active()) GTEST_SKIP() << "cannot limit the file size here";
        try {
            SaveFileListDocument(m_list, many, "now", kBuiltInCipherKey);
        } catch (const XMLConfigurationError& e) {
            error = e;
        }
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number(), 3040);
    EXPECT_EQ(readFile(m_list), before);
    EXPECT_EQ(LoadFileListDocument(m_list, kBuiltInCipherKey), Entries{"old.htm"});
    // The list must be the only entry in the folder, so a failed save may not leave a partly
    // written file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1);
}

} // namespace
} // namespace veilpost
