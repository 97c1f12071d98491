// Pages that say they are UTF-8 but hold a few bytes that are not (a Latin-1 "é" in an old
// page): the run keeps those bytes as they are, scrambles the addresses around them, and leaves
// alone whatever address or link holds one.
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/BrowserReading.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::asBrowserReadsIt;
using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

struct StrayBytesCase : testing_support::NamedCase<StrayBytesCase> {
    std::string page;
    std::vector<std::string> scrambled; // what the scramble records, in order
    std::vector<std::string> kept;      // byte strings the scrambled page still holds
};

class StrayBytesTest : public testing::TestWithParam<StrayBytesCase> {};

TEST_P(StrayBytesTest, ScrambleKeepsThemAndDescrambleGivesThePageBack) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = (dir / "p.htm").string();
    writeFile(path, c.page);
    ScriptedHost scrambleHost;
    ScrambleRandom random(7);
    const ScrambleRunOptions options{
        .links = {.filter = TagFilter::Both, .method = ScrambleMethod::Mixed, .includeText = true}};
    const RunOutcome scrambled = RunScramble({path}, options, scrambleHost, kEnglish, random);
    EXPECT_EQ(scrambled.statistics.failedFiles, 0u);
    EXPECT_TRUE(scrambleHost.errors.empty());
    std::vector<std::string> recorded;
    for (const ReplacementRecord& record : scrambleHost.records)
        recorded.push_back(record.oldTag);
    EXPECT_EQ(recorded, c.scrambled);
    const std::string after = readFile(path);
    for (const std::string& bytes : c.kept)
        EXPECT_NE(after.find(bytes), std::string::npos) << bytes;
    // The browser reads the same page: the same characters, and U+FFFD where it did before.
    EXPECT_EQ(asBrowserReadsIt(after), asBrowserReadsIt(c.page));

    ScriptedHost descrambleHost;
    RunDescramble({path}, {}, descrambleHost, kEnglish);
    EXPECT_TRUE(descrambleHost.errors.empty());
    EXPECT_EQ(readFile(path), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StrayBytesTest,
    testing::Values(
        StrayBytesCase{"AddressesAroundTheByte",
                       "<meta charset=utf-8><p>Caf\xE9</p>\n"
                       "<a href=\"mailto:info@example.org\">Mail</a> or desk@example.org\n",
                       {"mailto:info@example.org", "desk@example.org"},
                       {"Caf\xE9</p>"}},
        StrayBytesCase{"ByteOrderMarkThenLatin1",
                       "\xEF\xBB\xBF<p>\xE4 desk@example.org \xFC</p>",
                       {"desk@example.org"},
                       {"\xE4 ", " \xFC"}},
        StrayBytesCase{"LinkTargetWithTheByteStays",
                       "<meta charset=utf-8><a href=\"mailto:jos\xE9@example.org\">J</a>",
                       {},
                       {"mailto:jos\xE9@example.org"}},
        StrayBytesCase{"AddressWithTheByteStays",
                       "<meta charset=utf-8><p>to jos\xE9@example.org</p>",
                       {},
                       {"jos\xE9@example.org"}},
        // The byte reads as U+FFFD, not as the "é" of the well-formed address: that one is
        // scrambled, the other stays.
        StrayBytesCase{
            "OnlyTheWellFormedTwinIsScrambled",
            "<meta charset=utf-8><p>to jos\xC3\xA9@example.org or jos\xE9@example.org</p>",
            {"jos\xC3\xA9@example.org"},
            {"jos\xE9@example.org"}}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
