/*
 * Runs one replacement at a time on a page held in a string and compares the whole string
 * afterwards, so a stray change anywhere in it fails the test. The link tests pass the target as
 * its page writes it, references included, and read the outcome from the records and statistics
 * the call fills; the fragment tests read it from the returned count.
 */
#include "descramble/Descrambler.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

// One call rewrites both anchors, yet it leaves a single record and counts one replaced tag, so
// the tally follows the target and not its places. The rewrite also puts "HREF" in lower case.
TEST(DescrambleLinkTarget, TurnsQuotedAndUnquotedTargetsBack) {
    std::string page = R"(<a HREF="&#109;&#97;">x</a><a href=&#109;&#97;>y</a>)";
    std::vector<ReplacementRecord> records;
    RunStatistics stats;
    EXPECT_TRUE(DescrambleLinkTarget(page, "p.htm", "/p.htm", "&#109;&#97;", CharsetReach::Unicode,
                                     records, stats));
    EXPECT_EQ(page, R"(<a href="ma">x</a><a href=ma>y</a>)");
    // Stops the test here if no record was added, since the next check reads the first one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (ReplacementRecord{RecordKind::DescrambledLink, "p.htm", "/p.htm",
                                             "&#109;&#97;", "ma"}));
    EXPECT_EQ(stats.replacedTags, 1u);
}

TEST(DescrambleLinkTarget, LeavesScriptsAndStyleSheetsAlone) {
    const std::string script = R"(<script>a.href="&#109;&#97;";</script>)";
    const std::string style = R"(<style>a[href="&#109;&#97;"]{}</style>)";
    std::string page = script + style + R"(<a href="&#109;&#97;">x</a>)";
    std::vector<ReplacementRecord> records;
    RunStatistics stats;
    DescrambleLinkTarget(page, "p", "p", "&#109;&#97;", CharsetReach::Unicode, records, stats);
    EXPECT_EQ(page, script + style + R"(<a href="ma">x</a>)");
}

// A target without references returns false and changes nothing, but still adds a record and
// counts under otherTags.
TEST(DescrambleLinkTarget, OtherTargetsAreLeftAlone) {
    std::string page = R"(<a href="index.htm">x</a>)";
    std::vector<ReplacementRecord> records;
    RunStatistics stats;
    EXPECT_FALSE(DescrambleLinkTarget(page, "p.htm", "/p.htm", "index.htm", CharsetReach::Unicode,
                                      records, stats));
    EXPECT_EQ(page, R"(<a href="index.htm">x</a>)");
    EXPECT_EQ(records.at(0).kind, RecordKind::OtherLink);
    EXPECT_EQ(recordNewTagColumn(records[0], StringTable(Language::English)),
              "Already descrambled, no action!");
    EXPECT_EQ(stats.otherTags, 1u);
}

// Only "&#109;&#97;" turns into "ma". A bare character 34 is the double quote and would end the
// value early, so its reference has to stay.
TEST(DescrambleLinkTarget, KeepsQueryReferencesAndMarkup) {
    std::string page = R"(<a href="&#109;&#97;?a=1&amp;b=&#34;">x</a>)";
    std::vector<ReplacementRecord> records;
    RunStatistics stats;
    DescrambleLinkTarget(page, "p", "p", "&#109;&#97;?a=1&amp;b=&#34;", CharsetReach::Unicode,
                         records, stats);
    EXPECT_EQ(page, R"(<a href="ma?a=1&amp;b=&#34;">x</a>)");
}

TEST(DescrambleFragment, LosesNoTextAroundReferences) {
    std::string page = "<p>Mail:&#109;&#97; x</p><i>MAIL:&#109;&#97;</i>";
    EXPECT_EQ(DescrambleFragment(page, "Mail:&#109;&#97;", CharsetReach::Unicode), 2u);
    EXPECT_EQ(page, "<p>Mail:ma x</p><i>MAIL:ma</i>");
}

// Windows-1252 has no character 8594, so that reference stays, while 228 is turned back and
// written as its two UTF-8 bytes. In the ASCII page neither 228 nor 229 fits, and a match that
// changes nothing counts as 0.
TEST(DescrambleFragment, RespectsThePageEncodingAndScripts) {
    std::string page = "<p>a&#8594;&#228;</p><script>s='a&#8594;&#228;'</script>";
    EXPECT_EQ(DescrambleFragment(page, "a&#8594;&#228;", CharsetReach::Windows1252), 1u);
    EXPECT_EQ(page, "<p>a&#8594;\xC3\xA4</p><script>s='a&#8594;&#228;'</script>");
    std::string asciiPage = "<p>x&#228;&#229;</p>";
    EXPECT_EQ(DescrambleFragment(asciiPage, "x&#228;&#229;", CharsetReach::Ascii), 0u);
    EXPECT_EQ(asciiPage, "<p>x&#228;&#229;</p>");
}

} // namespace
} // namespace veilpost
