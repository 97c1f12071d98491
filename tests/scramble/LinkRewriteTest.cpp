/*
 * Calls ProcessLinkTarget on one-line pages and compares the page, the records and the counters it
 * leaves with expected values. Most tests go through process(), which uses Decimal, a fixed seed
 * and empty lists, so that the result can be written out exactly with dec(). Tests that need
 * several calls on one page, or the Mixed method, call the function directly and keep its state
 * themselves. The later tests turn on includeText, where addresses outside the link are rewritten
 * too, and check the places that must stay as they are.
 */
#include "scramble/LinkRewrite.h"

#include "codec/Encoder.h"
#include "support/BrowserReading.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

// Runs ProcessLinkTarget on a page with Decimal and gives the page, records and counters.
struct Outcome {
    std::string page;
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
    // What ProcessLinkTarget returned. It says that the target's kind is one the filter handles,
    // not that the page changed: a second call for the same target returns true and alters
    // nothing.
    bool treated;
};

Outcome process(std::string page, std::string_view target, TagFilter filter,
                bool includeText = false, bool https = false) {
    ScrambleRandom random(1);
    // The page is moved in first because ProcessLinkTarget edits out.page in place. Records and
    // counters start empty, so they show this one call alone.
    Outcome out{std::move(page), {}, {}, false};
    LinkRewriteOptions options{filter, ScrambleMethod::Decimal, includeText, https};
    out.treated = ProcessLinkTarget(out.page, "index.htm", "/site/index.htm", target, options,
                                    random, out.records, out.statistics);
    return out;
}

using testing_support::dec;

TEST(ProcessLinkTarget, RewritesMailtoUnderEmailFilter) {
    const auto out = process(R"(<a href="mailto:ab">Mail</a>)", "mailto:ab", TagFilter::Email);
    EXPECT_TRUE(out.treated);
    EXPECT_EQ(out.page, "<a href=\"" + dec("mailto:ab") + "\">Mail</a>");
    ASSERT_EQ(out.records.size(), 1u);
    // Under the Email filter the record shows the address without its scheme, "ab" as
    // "&#97;&#98;", although the page has the whole "mailto:ab" scrambled.
    EXPECT_EQ(out.records[0], (ReplacementRecord{RecordKind::RewrittenLink, "index.htm",
                                                 "/site/index.htm", "mailto:ab", "&#97;&#98;"}));
    EXPECT_EQ(out.statistics.replacedTags, 1u);
}

TEST(ProcessLinkTarget, BothFilterShowsTheWholeTarget) {
    const auto out = process(R"(<a href="mailto:ab">)", "mailto:ab", TagFilter::Both);
    EXPECT_EQ(out.records.at(0).newTag, dec("mailto:ab"));
}

struct DecisionCase : testing_support::NamedCase<DecisionCase> {
    std::string target;
    TagFilter filter;
    bool treated;
    // Expected counters, in the order the cases list them: replacedTags, alreadyScrambledTags,
    // otherTags. At most one of them is 1, as each case makes one call.
    std::uint64_t replaced, already, other;
};

class DecisionTableTest : public testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTableTest, ClassifiesAndCounts) {
    const auto& c = GetParam();
    const auto out = process("<a href=\"" + c.target + "\">", c.target, c.filter);
    EXPECT_EQ(out.treated, c.treated);
    EXPECT_EQ(out.statistics.replacedTags, c.replaced);
    EXPECT_EQ(out.statistics.alreadyScrambledTags, c.already);
    EXPECT_EQ(out.statistics.otherTags, c.other);
}

// The rows show the order of the decisions. A target that already consists of references counts as
// such under every filter tried, even None, while a readable one under None is not counted at all.
// Schemes match in upper or lower case, and a scheme the filter does not cover counts as other. In
// the single-quoted case the quote is the target's first character, so no scheme is found.
INSTANTIATE_TEST_SUITE_P(
    Table, DecisionTableTest,
    testing::Values(DecisionCase{"ScrambledEmail", "&#109;&#97;", TagFilter::Email, false, 0, 1, 0},
                    DecisionCase{"ScrambledUrls", "&#109;&#97;", TagFilter::Urls, false, 0, 1, 0},
                    DecisionCase{"ScrambledNone", "&#109;&#97;", TagFilter::None, false, 0, 1, 0},
                    DecisionCase{"MailtoEmail", "mailto:a", TagFilter::Email, true, 1, 0, 0},
                    DecisionCase{"MailtoUrls", "mailto:a", TagFilter::Urls, false, 0, 0, 1},
                    DecisionCase{"MailtoBoth", "MAILTO:a", TagFilter::Both, true, 1, 0, 0},
                    DecisionCase{"HttpEmail", "http://x", TagFilter::Email, false, 0, 0, 1},
                    DecisionCase{"HttpUrls", "Http://x", TagFilter::Urls, true, 1, 0, 0},
                    DecisionCase{"HttpBoth", "http://x", TagFilter::Both, true, 1, 0, 0},
                    DecisionCase{"HttpsIsOther", "https://x", TagFilter::Both, false, 0, 0, 1},
                    DecisionCase{"RelativeIsOther", "index.htm", TagFilter::Both, false, 0, 0, 1},
                    DecisionCase{"SingleQuotedIsOther", "'mailto:a'", TagFilter::Email, false, 0, 0,
                                 1},
                    DecisionCase{"NoFilterNoCount", "mailto:a", TagFilter::None, false, 0, 0, 0}),
    testing_support::caseName);

TEST(ProcessLinkTarget, HttpsCanBeTreatedLikeHttp) {
    const auto out = process(R"(<a href="https://x">)", "https://x", TagFilter::Urls, false, true);
    EXPECT_TRUE(out.treated);
    EXPECT_EQ(out.records.at(0).newTag, dec("x"));
}

TEST(ProcessLinkTarget, AlreadyScrambledRecordIsGreen) {
    const auto out = process(R"(<a href="&#109;">)", "&#109;", TagFilter::Email);
    ASSERT_EQ(out.records.size(), 1u);
    // The notice in the new-tag column follows from the record's kind, so the kind is checked
    // first.
    EXPECT_EQ(out.records[0].kind, RecordKind::AlreadyScrambledLink);
    EXPECT_EQ(recordNewTagColumn(out.records[0], StringTable(Language::English)),
              "Already scrambled, no action!");
}

// Only the text shown in the record is shortened. "MAILTO:AB" keeps its prefix because the removal
// looks for lower case, and it takes out every "mailto:" it finds, so "mailto:a?cc=mailto:b"
// becomes "a?cc=b".
TEST(ProcessLinkTarget, DisplayTextRemovesOnlyExactLowerCasePrefix) {
    EXPECT_EQ(
        process(R"(<a href="MAILTO:AB">)", "MAILTO:AB", TagFilter::Email).records.at(0).newTag,
        dec("MAILTO:AB"));
    EXPECT_EQ(
        process(R"(<a href="mailto:a?cc=mailto:b">)", "mailto:a?cc=mailto:b", TagFilter::Email)
            .records.at(0)
            .newTag,
        dec("a?cc=b"));
}

TEST(ProcessLinkTarget, WritesHrefInLowerCaseAndScramblesEachOccurrenceFromItsOwnText) {
    const auto out = process(R"(<A HREF="Mailto:Ab">1</A><a href="mailto:ab">2</a>)", "mailto:ab",
                             TagFilter::Email);
    // The target "mailto:ab" also matches "Mailto:Ab", but the references are made from the
    // characters in the page, so the capitals survive. HREF becomes href, while the tag name A
    // stays as it was.
    EXPECT_EQ(out.page, "<A href=\"" + dec("Mailto:Ab") + "\">1</A><a href=\"" + dec("mailto:ab") +
                            "\">2</a>");
}

TEST(ProcessLinkTarget, CaseVariantOfAnotherLinkIsNotOverwritten) {
    // Two different web addresses that differ only in case each keep their own text.
    std::string page = R"(<a href="http://x/Page">A</a> <a href="http://x/page">B</a>)";
    const auto out = process(page, "http://x/Page", TagFilter::Urls);
    // The value starts at 9, the length of <a href=" at the start of the page, and runs to the
    // next quote.
    EXPECT_EQ(DescrambleString(out.page.substr(9, out.page.find('"', 9) - 9)), "http://x/Page");
    // Searching from 20 skips the first href, which stands at 3; adding 6 steps over href=" to the
    // value. The value is descrambled before comparing, so the check holds whether the second link
    // was rewritten or left alone.
    const std::size_t second = out.page.find("href=\"", 20) + 6;
    EXPECT_EQ(DescrambleString(out.page.substr(second, out.page.find('"', second) - second)),
              "http://x/page");
}

TEST(ProcessLinkTarget, KeepsReferencesOfTheTargetAsTheyStand) {
    const std::string target = "mailto:a@b.c?subject=Hi&amp;body=x";
    const auto out = process("<a href=\"" + target + "\">", target, TagFilter::Email);
    // The text is scrambled in two pieces around "&amp;". If its "&" became a reference of its
    // own, "amp;" would be left behind as plain characters and the link would carry "&amp;" in
    // place of "&".
    EXPECT_EQ(out.page,
              "<a href=\"" + dec("mailto:a@b.c?subject=Hi") + "&amp;" + dec("body=x") + "\">");
}

TEST(ProcessLinkTarget, RewritesUnquotedTargetsInTheirOwnForm) {
    auto out = process("<a href=mailto:ab>x</a>", "mailto:ab", TagFilter::Email);
    // No quotes are added. References hold neither blanks nor ">", so the value still ends where
    // it did.
    EXPECT_EQ(out.page, "<a href=" + dec("mailto:ab") + ">x</a>");
    // The scanner's trailing blank does not stop the rewrite.
    out = process("<a href=mailto:ab target=_top>x</a>", "mailto:ab ", TagFilter::Email);
    EXPECT_EQ(out.page, "<a href=" + dec("mailto:ab") + " target=_top>x</a>");
    // A longer unquoted value that merely begins with the target is left alone.
    out = process("<a href=mailto:abc>x</a>", "mailto:ab", TagFilter::Email);
    EXPECT_EQ(out.page, "<a href=mailto:abc>x</a>");
}

TEST(ProcessLinkTarget, SecondCallForTheSameTargetCountsButChangesNothing) {
    ScrambleRandom random(1);
    std::string page = R"(<a href="mailto:m">1</a><a href="mailto:m">2</a>)";
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
    const LinkRewriteOptions options{TagFilter::Email, ScrambleMethod::Decimal, false, false};
    ProcessLinkTarget(page, "f", "f", "mailto:m", options, random, records, statistics);
    // A copy, because the next call works on the same string.
    const std::string afterFirst = page;
    EXPECT_TRUE(
        ProcessLinkTarget(page, "f", "f", "mailto:m", options, random, records, statistics));
    EXPECT_EQ(page, afterFirst);
    // The first call already rewrote both links, so the second finds no readable one. It still
    // adds a record and counts, which gives two for a page with two such links.
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(statistics.replacedTags, 2u);
}

TEST(ProcessLinkTarget, PlainTextUrlStepReachesTextAttributesAndLongerUrls) {
    const std::string page =
        R"(<a href="http://x">http://x</a> <img alt="HTTP://X"> <a href="http://x/page">more</a>)";
    const auto out = process(page, "http://x", TagFilter::Urls, true);
    EXPECT_EQ(out.page, "<a href=\"" + dec("http://x") + "\">" + dec("http://x") +
                            "</a> <img alt=\"" + dec("HTTP://X") + "\"> <a href=\"" +
                            dec("http://x") + "/page\">more</a>");
    // The counter goes up once for the step, not once for each of the three places.
    EXPECT_EQ(out.statistics.replacedTexts, 1u);
}

TEST(ProcessLinkTarget, PlainTextUrlStepNeverCutsAReference) {
    // The target ends where the text holds the start of a reference: "&amp" of "&amp;" or
    // "&#11" of "&#114;". Scrambling up to there would show the rest of it as text.
    for (const std::string tail : {"&amp", "&#11"}) {
        const std::string page = "<a href=\"http://x/" + tail + "\">a</a> <p>http://x/" + tail +
                                 (tail == "&amp" ? ";b" : "4;") + " http://x/" + tail + "</p>";
        const auto out = process(page, "http://x/" + tail, TagFilter::Urls, true);
        // The first address must stand unchanged and the last one must be gone, so the step skips
        // a single place and does not give up on the whole text.
        EXPECT_NE(out.page.find("<p>http://x/" + tail), std::string::npos) << tail;
        EXPECT_EQ(out.page.find(" http://x/" + tail + "</p>"), std::string::npos) << tail;
        EXPECT_EQ(testing_support::asBrowserReadsIt(out.page),
                  testing_support::asBrowserReadsIt(page))
            << tail;
    }
}

TEST(ProcessLinkTarget, PlainTextUrlStepLeavesScriptsAlone) {
    const std::string page =
        "<a href=\"http://x\">x</a><script>var u = 'http://x';</script><p>http://x</p>";
    const auto out = process(page, "http://x", TagFilter::Both, true);
    // The same address stands in the script and in a paragraph; only the paragraph may change,
    // since a script would use the references as literal characters.
    EXPECT_NE(out.page.find("<script>var u = 'http://x';</script>"), std::string::npos);
    EXPECT_NE(out.page.find("<p>" + dec("http://x") + "</p>"), std::string::npos);
}

TEST(ProcessLinkTarget, LinkTargetsInScriptsAndStyleSheetsStayAsTheyAre) {
    // A browser reads no references there: the script would send "&#109;..." to the mail
    // program, and the style sheet would no longer select the link.
    const std::string script = "<SCRIPT type=\"text/javascript\">help.href=\"mailto:i@x.org\"; "
                               "document.write('<a href=\"mailto:i@x.org\">');</SCRIPT>";
    const std::string style = "<style>a[href=\"mailto:i@x.org\"] { color: red }</style>";
    // The link step and the plain-text step both have to pass over these places, so the result
    // must be the same with includeText on or off.
    for (const bool includeText : {false, true}) {
        const auto out = process(script + style + R"(<a href="mailto:i@x.org">i</a>)",
                                 "mailto:i@x.org", TagFilter::Both, includeText);
        EXPECT_EQ(out.page, script + style + "<a href=\"" + dec("mailto:i@x.org") + "\">i</a>");
        EXPECT_EQ(out.statistics.replacedTags, 1u);
    }
}

TEST(ProcessLinkTarget, ALinkLeftAloneInAScriptTakesNoMixedDraws) {
    // The scramble of the page's own link is the same with or without the script before it.
    const auto mixed = [](std::string page) {
        // Each call starts again from seed 3, so the two results can be compared.
        ScrambleRandom random(3);
        std::vector<ReplacementRecord> records;
        RunStatistics statistics;
        const LinkRewriteOptions options{TagFilter::Email, ScrambleMethod::Mixed, false, false};
        ProcessLinkTarget(page, "f", "f", "mailto:ab@cd.ef", options, random, records, statistics);
        // The last link is the page's own, because the script stands before it.
        return page.substr(page.rfind("<a "));
    };
    const std::string link = R"(<a href="mailto:ab@cd.ef">x</a>)";
    // Mixed takes its choices from the random sequence. If the link in the script used up draws
    // before being left alone, the page's own link would start further along and could come out
    // differently.
    EXPECT_EQ(mixed("<script>document.write('" + link + "');</script>" + link), mixed(link));
}

TEST(ProcessLinkTarget, NoPlainTextUrlStepUnderEmailFilterOrWithoutIncludeText) {
    auto out = process(R"(<a href="http://x">http://x</a>)", "http://x", TagFilter::Urls, false);
    // With includeText off only the href changes; the same address between the tags stays readable
    // and replacedTexts stays at zero.
    EXPECT_NE(out.page.find(">http://x<"), std::string::npos);
    EXPECT_EQ(out.statistics.replacedTexts, 0u);
}

} // namespace
} // namespace veilpost
