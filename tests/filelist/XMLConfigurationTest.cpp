/*
 * Checks a store of named sections with name and value items, kept in an XML file that may be
 * enciphered. A store is loaded first, then read or changed in memory, and reaches the disk
 * through SaveConfigurationFile or a WriteValue whose last argument is true. The tests compare the
 * exact file bytes, the values after a reload and the nested text of errors, and look at what
 * remains in the folder when a save fails. Parameterised suites cover lookups, the whitespace
 * around added items and files that do not parse.
 */
#include "filelist/XMLConfiguration.h"

#include "filelist/KeyCipher.h"
#include "support/FileSizeLimit.h"
#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kOpenMessage = "Error occurred while opening configuration file.";
const std::string kWriteMessage = "Error occurred while writing a value.";
const std::string kSaveMessage = "Error occurred while saving configuration file.";

const std::string kEmptyDocument = "<?xml version=\"1.0\"?>\r\n<configuration/>\r\n";

// The text that writeTwoSections() must produce, so the two have to change together. It is also
// longer than the 127 bytes of the key, which the cipher test needs to see the key start again.
const std::string kTwoSections = "<?xml version=\"1.0\"?>\r\n"
                                 "<configuration>\r\n"
                                 "\t<section name=\"A\">\r\n"
                                 "\t\t<item name=\"x\" value=\"1\"/>\r\n"
                                 "\t\t<item name=\"y\" value=\"2\"/>\r\n"
                                 "\t</section>\r\n"
                                 "\r\n"
                                 "\t<section name=\"B\">\r\n"
                                 "\t\t<item name=\"z\" value=\"3\"/>\r\n"
                                 "\t</section>\r\n"
                                 "</configuration>\r\n";

// Builds the system part of an error description: the error number, a line break, then the
// system's text for it.
std::string systemMessage(int error) {
    return std::to_string(error) + "\r\n" + std::generic_category().message(error);
}

// Runs the operation and hands back the XMLConfigurationError it throws, so that a test can check
// several of its properties. If nothing is thrown, the test is marked as failed and an error with
// number 0 lets the caller go on. Exceptions of other types pass through.
template <typename Operation> XMLConfigurationError errorFrom(Operation&& operation) {
    try {
        operation();
    } catch (const XMLConfigurationError& error) {
        return error;
    }
    ADD_FAILURE() << "no XMLConfigurationError was thrown";
    return XMLConfigurationError(0, "");
}

// Gives bare names without the folder. A directory iterator promises no order, which does not
// matter here as the callers expect at most one entry.
std::vector<fs::path> folderContents(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// Built with append: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
std::string valueName(std::size_t i) {
    return std::string("v").append(std::to_string(i));
}

class XMLConfigurationTest : public ::testing::Test {
protected:
    // A store with the document of m_file, which is created when missing.
    XMLConfiguration load(bool encryption = false) {
        // The encryption setting must come before the load, because the load already reads the
        // file or writes a new one with it.
        XMLConfiguration store;
        store.setEncryption(encryption);
        store.LoadConfigurationFile(m_file, true);
        return store;
    }

    // Writes A/x = 1, A/y = 2 and B/z = 3 into a new file and saves it.
    void writeTwoSections(XMLConfiguration& store) {
        // The load returns true only when it creates the file, so m_file must not exist yet. The
        // first two writes stay in memory, and the third saves them along with its own.
        ASSERT_TRUE(store.LoadConfigurationFile(m_file, true));
        store.WriteValue("A", "x", "1", false);
        store.WriteValue("A", "y", "2", false);
        store.WriteValue("B", "z", "3", true);
    }

    // Must stay declared before m_file, which is built from it.
    TempDir m_dir;
    fs::path m_file = m_dir / "settings.xml";
};

TEST_F(XMLConfigurationTest, CreatesAFileWithOnlyTheDeclarationAndAnEmptyRoot) {
    XMLConfiguration store;
    EXPECT_TRUE(store.LoadConfigurationFile(m_file, true));
    EXPECT_EQ(readFile(m_file), kEmptyDocument);
    EXPECT_EQ(store.ReadValue("A", "x"), "");

    // Only the call that creates the file returns true; an existing file stays as it is.
    XMLConfiguration again;
    EXPECT_FALSE(again.LoadConfigurationFile(m_file, true));
    EXPECT_FALSE(again.LoadConfigurationFile(m_file, false));
    EXPECT_EQ(readFile(m_file), kEmptyDocument);
}

TEST_F(XMLConfigurationTest, MissingFileWithoutCreateLeavesTheStoreWithoutDocument) {
    XMLConfiguration store;
    EXPECT_FALSE(store.LoadConfigurationFile(m_file, false));
    EXPECT_EQ(store.ReadValue("A", "x"), "");
    // Without a document a write is refused with false, even when a save is asked for. The save
    // after it neither throws nor creates a file, as the empty folder shows.
    EXPECT_FALSE(store.WriteValue("A", "x", "1", true));
    store.SaveConfigurationFile();
    EXPECT_TRUE(folderContents(m_dir.path()).empty());
}

TEST_F(XMLConfigurationTest, EnciphersTheWholeFileFromItsFirstByte) {
    XMLConfiguration store;
    store.setEncryption(true);
    writeTwoSections(store);

    const std::string bytes = readFile(m_file);
    // An ASSERT, because byte 127 is read below. That byte is the 128th and uses key byte 0 again,
    // since 127 mod 127 is 0.
    ASSERT_GT(bytes.size(), 127u);
    EXPECT_EQ(bytes[0], static_cast<char>('<' ^ kBuiltInCipherKey[0]));
    EXPECT_EQ(bytes[127], static_cast<char>(kTwoSections[127] ^ kBuiltInCipherKey[0]));
    EXPECT_EQ(applyKeyCipher(bytes, kBuiltInCipherKey), kTwoSections);
    EXPECT_EQ(load(true).ReadValue("B", "z"), "3");
}

TEST_F(XMLConfigurationTest, ANewEncipheredFileIsTheEncipheredEmptyDocument) {
    // The returned store is not needed: loading a missing file already writes it, and this must
    // happen with the cipher on.
    load(true);
    EXPECT_EQ(readFile(m_file), applyKeyCipher(kEmptyDocument, kBuiltInCipherKey));
}

TEST_F(XMLConfigurationTest, FilesWrittenWithOneKeyNeedTheSameKey) {
    const std::string otherKey(127, '7');
    XMLConfiguration writer(otherKey);
    writer.setEncryption(true);
    writeTwoSections(writer);
    EXPECT_EQ(applyKeyCipher(readFile(m_file), otherKey), kTwoSections);

    // load(true) uses the built-in key. Deciphering with the wrong key gives text that does not
    // parse, so the mismatch shows up as an open error.
    EXPECT_EQ(errorFrom([&] { load(true); }).number(), kXMLConfigurationOpenError);
    XMLConfiguration reader(otherKey);
    reader.setEncryption(true);
    // False means here that the file already existed, not that loading failed; a failure would
    // throw.
    EXPECT_FALSE(reader.LoadConfigurationFile(m_file, false));
    EXPECT_EQ(reader.ReadValue("A", "y"), "2");
}

TEST_F(XMLConfigurationTest, ValuesComeBackUnchangedAndTheFileHasOneBytePerCharacter) {
    // The values cover characters with and without a Windows-1252 byte, markup, control characters
    // and text that looks like a reference. The last one is longer than 32,767 characters. The
    // first literal is split because the "e" would otherwise be read as part of the hex escape
    // before it.
    const std::vector<std::string> values = {
        "/tmp/Gr\xC3\xBC\xC3\x9F"
        "e/\xC3\xA4.htm",                                                  // Windows-1252 has these
        "C:\\Web\\\xE2\x86\x92 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80", // it has none of these
        "<&>\"'",
        "tab\tcr\rlf\nend",
        "&#8594; is text here",
        "",
        std::string(40'000, 'Z'),
    };
    {
        // The block ends this store before the file is loaded again, so the values compared below
        // can only come from the disk.
        XMLConfiguration store = load(true);
        for (std::size_t i = 0; i < values.size(); ++i)
            store.WriteValue("Values", valueName(i), values[i], false);
        store.SaveConfigurationFile();
    }

    XMLConfiguration store = load(true);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(store.ReadValue("Values", valueName(i)), values[i]) << "value " << i;

    const std::string plain = applyKeyCipher(readFile(m_file), kBuiltInCipherKey);
    EXPECT_NE(plain.find("value=\"/tmp/Gr\xFC\xDF"
                         "e/\xE4.htm\""),
              std::string::npos);
    // A character beyond 16 bits gets one reference for its whole code point: U+1F600 is 128512,
    // not a pair of surrogates.
    EXPECT_NE(plain.find("C:\\Web\\&#8594; &#28450;&#23383; &#128512;"), std::string::npos);
    // The ampersand of the original text is escaped. Otherwise the value would come back as an
    // arrow instead of the characters that were written.
    EXPECT_NE(plain.find("&amp;#8594; is text here"), std::string::npos);
}

TEST_F(XMLConfigurationTest, NamesWithQuotesAreJustNames) {
    // Pasted unescaped into a quoted path query, this name would close the quote and also match
    // the item "y". It must be treated as plain text and find only its own item.
    const std::string queryLike = "x\"] | //item[@name=\"y";
    {
        XMLConfiguration store = load();
        EXPECT_TRUE(store.WriteValue("A", "y", "plain y", false));
        EXPECT_TRUE(store.WriteValue("A", queryLike, "query-like", false));
        EXPECT_TRUE(store.WriteValue("sec\"tion", "it'em", "quoted", false));
        EXPECT_TRUE(store.WriteValue("A", "it's \"both\"", "both", true));
        // Three items: "y", the query-like name and the name with both kinds of quotes. The fourth
        // write went to another section.
        EXPECT_EQ(store.ItemCount("A"), 3u);
    }
    const XMLConfiguration store = load();
    EXPECT_EQ(store.ReadValue("A", "y"), "plain y");
    EXPECT_EQ(store.ReadValue("A", queryLike), "query-like");
    EXPECT_EQ(store.ReadValue("sec\"tion", "it'em"), "quoted");
    EXPECT_EQ(store.ReadValue("A", "it's \"both\""), "both");
    EXPECT_EQ(store.ReadValue("A\"] | //section[@name=\"sec\"tion", "it'em"), "");
}

// WriteValue adds to the first section of a name; the new item then comes first in document
// order, before the item of the same name in the later section.
TEST_F(XMLConfigurationTest, ANewItemInTheFirstOfTwoSectionsIsFoundFirst) {
    writeFile(m_file, "<?xml version=\"1.0\"?>\r\n<configuration>"
                      "<section name=\"A\"><item name=\"x\" value=\"1\"/></section>"
                      "<section name=\"A\"><item name=\"late\" value=\"old\"/></section>"
                      "</configuration>\r\n");
    XMLConfiguration store = load();
    EXPECT_EQ(store.ReadValue("A", "late"), "old");
    // "late" exists only in the second section A, yet the write leaves that item alone and adds a
    // new one to the first. Reading now meets the new item first, in memory and after a reload.
    store.WriteValue("A", "late", "new", true);
    EXPECT_EQ(store.ReadValue("A", "late"), "new");
    EXPECT_EQ(load().ReadValue("A", "late"), "new");
    // The count runs over both sections named A: "x", the new "late" and the old "late".
    EXPECT_EQ(store.ItemCount("A"), 3u);
}

TEST_F(XMLConfigurationTest, CreatingAFileInAMissingFolderNestsTheSaveError) {
    const fs::path file = m_dir / "missing" / "settings.xml";
    XMLConfiguration store;
    // Loading tries to create the file, and that save fails because the folder is missing. The
    // caller sees open error 3010, whose description carries the number and text of save error
    // 3040 after its own message.
    const XMLConfigurationError error = errorFrom([&] { store.LoadConfigurationFile(file, true); });
    EXPECT_EQ(error.number(), 3010);
    EXPECT_EQ(error.source(), "XMLReadConfiguration");
    EXPECT_EQ(error.description(), kOpenMessage + "\r\n3040\r\n" + kSaveMessage + "\r\n" +
                                       systemMessage(ENOENT) +
                                       ": the file list was left unchanged");
    EXPECT_STREQ(error.what(), error.description().c_str());
    // A missing folder is not created on the way.
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

TEST_F(XMLConfigurationTest, SaveErrorsReachTheCallerAndLeaveWhatWasThere) {
    XMLConfiguration store = load();
    store.WriteValue("A", "x", "1", false);
    fs::remove(m_file);
    // A folder now stands where the file was, so the save cannot put a file there and fails with
    // EISDIR. The file inside it shows afterwards that the folder was not cleared away.
    fs::create_directory(m_file);
    writeFile(m_file / "inside.txt", "kept");

    const XMLConfigurationError saveError = errorFrom([&] { store.SaveConfigurationFile(); });
    EXPECT_EQ(saveError.number(), 3040);
    EXPECT_EQ(saveError.description(), kSaveMessage + "\r\n" + systemMessage(EISDIR));

    // The same failure through WriteValue is wrapped once more: number 3030 with its own message,
    // then 3040 and the description of the save error.
    const XMLConfigurationError writeError =
        errorFrom([&] { store.WriteValue("A", "y", "2", true); });
    EXPECT_EQ(writeError.number(), 3030);
    EXPECT_EQ(writeError.description(), kWriteMessage + "\r\n3040\r\n" + saveError.description());

    EXPECT_EQ(readFile(m_file / "inside.txt"), "kept");
    EXPECT_EQ(folderContents(m_dir.path()), std::vector<fs::path>{"settings.xml"});
}

TEST_F(XMLConfigurationTest, AFailedSaveKeepsTheOldFile) {
    XMLConfiguration store = load(true);
    store.WriteValue("A", "x", "old", true);
    const std::string before = readFile(m_file);
    // Larger than the limit of 4096 set below, so the save must fail partway. Only memory changes
    // here; the file still holds "old".
    store.WriteValue("A", "x", std::string(8000, 'n'), false);

    std::optional<XMLConfigurationError> error;
    {
        // The block ends the limit's life before the checks; the error is kept outside it.
        const FileSizeLimit limit(4096);
        if (!limit.active()) GTEST_SKIP() << "cannot limit the file size here";
        try {
            store.SaveConfigurationFile();
        } catch (const XMLConfigurationError& e) {
            error = e;
        }
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(),
              kSaveMessage + "\r\n" + systemMessage(EFBIG) + ": the file list was left unchanged");
    EXPECT_EQ(readFile(m_file), before);
    // No partly written file may remain beside the old one.
    EXPECT_EQ(folderContents(m_dir.path()), std::vector<fs::path>{"settings.xml"});
}

TEST_F(XMLConfigurationTest, SavingThroughASymbolicLinkReplacesTheFileItPointsTo) {
    XMLConfiguration original;
    writeTwoSections(original);
    const fs::path link = m_dir / "link.xml";
    // The target is a bare file name, which the system resolves from the folder of the link.
    fs::create_symlink(m_file.filename(), link);

    XMLConfiguration store;
    EXPECT_FALSE(store.LoadConfigurationFile(link, false));
    store.WriteValue("B", "z", "changed", true);
    // Replacing the path as given would turn the link into an ordinary file and leave the original
    // unchanged. The link must survive, and the new value must be readable through the original
    // path.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(load().ReadValue("B", "z"), "changed");
}

// Lookups compare names exactly and take the first match in document order.
struct ReadCase : testing_support::NamedCase<ReadCase> {
    std::string section;
    std::string item;
    std::string expected;
};

class ReadValueTest : public ::testing::TestWithParam<ReadCase> {
protected:
    TempDir m_dir;
};

TEST_P(ReadValueTest, FindsTheFirstExactMatch) {
    const fs::path file = m_dir / "read.xml";
    // The text holds the doubtful cases side by side: "x" twice in one section, an item without a
    // value, an empty name, an item without a name, names with quotes and two sections named A.
    writeFile(file, "<?xml version=\"1.0\"?>\r\n"
                    "<configuration>\r\n"
                    "\t<section name=\"A\"><item name=\"x\" value=\"1\"/><item name=\"bare\"/>"
                    "<item name=\"x\" value=\"second\"/><item name=\"q&quot;uote\" value=\"dq\"/>"
                    "<item name=\"apo's\" value=\"ap\"/><item name=\"\" value=\"unnamed\"/>"
                    "</section>\r\n"
                    "\t<section name=\"A\"><item name=\"late\" value=\"found\"/></section>\r\n"
                    "\t<section name=\"B\"><item name=\"y\" value=\"2\"/><item value=\"3\"/>"
                    "</section>\r\n"
                    "</configuration>\r\n");
    XMLConfiguration store;
    ASSERT_FALSE(store.LoadConfigurationFile(file, false));
    EXPECT_EQ(store.ReadValue(GetParam().section, GetParam().item), GetParam().expected);
}

// Of the two "x" items the first wins, giving "1". A lookup goes on into a later section of the
// same name, so "late" is found in the second A. An empty name matches only an item whose name
// attribute is present and empty, so the nameless item in B is not found. What is not found gives
// an empty string, just like an item without a value.
INSTANTIATE_TEST_SUITE_P(
    XMLConfiguration, ReadValueTest,
    ::testing::Values(
        ReadCase{"Value", "A", "x", "1"}, ReadCase{"OtherSection", "B", "y", "2"},
        ReadCase{"ItemWithoutValue", "A", "bare", ""}, ReadCase{"MissingItem", "A", "nope", ""},
        ReadCase{"MissingSection", "C", "x", ""},
        ReadCase{"ItemOnlyInAnotherSection", "B", "x", ""}, ReadCase{"CaseMatters", "a", "X", ""},
        ReadCase{"LaterSectionOfTheSameName", "A", "late", "found"},
        ReadCase{"DoubleQuoteInName", "A", "q\"uote", "dq"},
        ReadCase{"ApostropheInName", "A", "apo's", "ap"}, ReadCase{"EmptyName", "A", "", "unnamed"},
        ReadCase{"EmptyNameNeedsTheAttribute", "B", "", ""},
        ReadCase{"QueryLikeItem", "A", "x\"] | //item[@name=\"y", ""},
        ReadCase{"QueryLikeSection", "B\"] | //section[@name=\"A", "x", ""}),
    testing_support::caseName);

// The whitespace text nodes that WriteValue adds, on a new document and on a loaded one.
struct Write {
    std::string section;
    std::string item;
    std::string value;
};

struct LayoutCase : testing_support::NamedCase<LayoutCase> {
    std::optional<std::string> start; // file text before loading; none: a new file
    std::vector<Write> writes;
    std::string expected;
};

class WriteValueLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    TempDir m_dir;
};

TEST_P(WriteValueLayoutTest, SavesTheExactText) {
    const fs::path file = m_dir / "layout.xml";
    // Without a start text the file stays missing, and the load below creates it.
    if (GetParam().start) writeFile(file, *GetParam().start);
    XMLConfiguration store;
    store.LoadConfigurationFile(file, true);
    for (const Write& write : GetParam().writes)
        EXPECT_TRUE(store.WriteValue(write.section, write.item, write.value, false));
    store.SaveConfigurationFile();
    EXPECT_EQ(readFile(file), GetParam().expected);
}

// Replaces the first occurrence only. The text must contain it: otherwise find gives npos and
// replace throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// An added item gets a tab before it and a line break with a tab after it; in an empty section a
// line break and tab come first. The tab after one item and the one before the next make the
// indent of two. Sections work alike: a line break stands on both sides, and two meeting give the
// blank line. After loading, the old layout whitespace is gone, so "w" follows "y" with one tab
// only.
INSTANTIATE_TEST_SUITE_P(
    XMLConfiguration, WriteValueLayoutTest,
    ::testing::Values(
        LayoutCase{"TwoSectionsInANewFile",
                   std::nullopt,
                   {{"A", "x", "1"}, {"A", "y", "2"}, {"B", "z", "3"}},
                   kTwoSections},
        LayoutCase{"NewValueChangesOnlyTheValue",
                   std::nullopt,
                   {{"A", "x", "1"}, {"A", "y", "2"}, {"B", "z", "3"}, {"A", "x", "9"}},
                   replaced(kTwoSections, "value=\"1\"", "value=\"9\"")},
        LayoutCase{"LoadingDropsTheLayoutWhitespace",
                   kTwoSections,
                   {{"A", "w", "4"}, {"C", "v", "5"}},
                   "<?xml version=\"1.0\"?>\r\n"
                   "<configuration><section name=\"A\"><item name=\"x\" value=\"1\"/>"
                   "<item name=\"y\" value=\"2\"/>\t<item name=\"w\" value=\"4\"/>\r\n\t"
                   "</section><section name=\"B\"><item name=\"z\" value=\"3\"/></section>\r\n"
                   "\t<section name=\"C\">\r\n"
                   "\t\t<item name=\"v\" value=\"5\"/>\r\n"
                   "\t</section>\r\n"
                   "</configuration>\r\n"},
        LayoutCase{
            "FirstItemOfALoadedEmptySection",
            "<?xml version=\"1.0\"?>\r\n<configuration><section name=\"A\"/></configuration>",
            {{"A", "x", "1"}},
            "<?xml version=\"1.0\"?>\r\n"
            "<configuration><section name=\"A\">\r\n"
            "\t\t<item name=\"x\" value=\"1\"/>\r\n"
            "\t</section></configuration>\r\n"},
        LayoutCase{"ValueGoesRightAfterTheName",
                   "<?xml version=\"1.0\"?>\r\n<configuration><section name=\"A\">"
                   "<item name=\"x\" note=\"n\"/></section></configuration>",
                   {{"A", "x", "1"}},
                   "<?xml version=\"1.0\"?>\r\n<configuration><section name=\"A\">"
                   "<item name=\"x\" value=\"1\" note=\"n\"/></section></configuration>\r\n"},
        LayoutCase{"MarkupCharactersAreEscaped",
                   std::nullopt,
                   {{"A", "q\"a'b", "<&>\"'\t"}},
                   "<?xml version=\"1.0\"?>\r\n"
                   "<configuration>\r\n"
                   "\t<section name=\"A\">\r\n"
                   "\t\t<item name=\"q&quot;a'b\" value=\"&lt;&amp;>&quot;'&#09;\"/>\r\n"
                   "\t</section>\r\n"
                   "</configuration>\r\n"}),
    testing_support::caseName);

// Text that does not parse raises 3010 with the parser's code and reason at the end, and the
// store keeps nothing of what the parser read before the error.
struct BadFileCase : testing_support::NamedCase<BadFileCase> {
    // The content of the file exactly as stored, so an enciphered case holds enciphered bytes.
    std::string bytes;
    bool encryption;
    int code;           // 0: any parser error
    std::string reason; // empty: any reason
};

class BadFileTest : public ::testing::TestWithParam<BadFileCase> {
protected:
    TempDir m_dir;
};

TEST_P(BadFileTest, Raises3010WithTheParserDetails) {
    const BadFileCase& c = GetParam();
    const fs::path file = m_dir / "bad.xml";
    writeFile(file, c.bytes);
    XMLConfiguration store;
    store.setEncryption(c.encryption);
    const XMLConfigurationError error =
        errorFrom([&] { store.LoadConfigurationFile(file, false); });

    EXPECT_EQ(error.number(), 3010);
    ASSERT_TRUE(error.description().starts_with(kOpenMessage + "\r\n")) << error.description();
    // Cuts off the open message and its two-character line break. What is left is the parser's
    // code, a line break and the reason.
    const std::string details = error.description().substr(kOpenMessage.size() + 2);
    const auto lineBreak = details.find("\r\n");
    // An ASSERT, because the two cuts below rely on the position of the line break.
    ASSERT_NE(lineBreak, std::string::npos) << details;
    const std::string code = details.substr(0, lineBreak);
    const std::string reason = details.substr(lineBreak + 2);
    if (c.code != 0)
        EXPECT_EQ(code, std::to_string(c.code));
    else
        EXPECT_GT(std::stoi(code), 0);
    if (!c.reason.empty())
        EXPECT_EQ(reason, c.reason);
    else
        EXPECT_FALSE(reason.empty());

    // The text of CutShort has A/x = 1 before the point of the error, so a store that kept the
    // part already read would return "1" here. The refused write shows that the store has no
    // document.
    EXPECT_EQ(store.ReadValue("A", "x"), "");
    EXPECT_FALSE(store.WriteValue("A", "x", "2", false));
}

// Text without any element, empty or not, gives code 16, and a missing end tag gives 14. Where
// cipher setting and file do not match, the parser meets scrambled bytes, so those two cases ask
// only for some positive code and some reason.
INSTANTIATE_TEST_SUITE_P(
    XMLConfiguration, BadFileTest,
    ::testing::Values(BadFileCase{"EmptyFile", "", false, 16, "No document element found"},
                      BadFileCase{"EmptyEncipheredFile", "", true, 16, "No document element found"},
                      BadFileCase{"PlainText", "just some words", false, 16,
                                  "No document element found"},
                      BadFileCase{"CutShort",
                                  "<?xml version=\"1.0\"?>\r\n<configuration><section name=\"A\">"
                                  "<item name=\"x\" value=\"1\"/>",
                                  false, 14, "Start-end tags mismatch"},
                      BadFileCase{"PlainXmlReadWithEncryption", kTwoSections, true, 0, ""},
                      BadFileCase{"EncipheredFileReadWithoutEncryption",
                                  applyKeyCipher(kTwoSections, kBuiltInCipherKey), false, 0, ""}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
