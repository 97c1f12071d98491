// Scramble and descramble runs with allLinks: every link a browser follows, in place and in its
// own quoting; nothing inside comments, scripts or style sheets; counted once per link.
#include "descramble/BrowserLinkDescramble.h"
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::dec;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kEnglish;
// "{M}" in an expected page stands for the scrambled target (filled in when the test runs,
// as the codec's tables are not ready while the case tables are built).
std::string withTarget(std::string page) {
    const std::string scrambled = dec("mailto:a@b.de");
    // The search resumes where the text was just put in. That ends, because the decimal references
    // contain no "{M}" to be found again.
    for (std::size_t p = page.find("{M}"); p != std::string::npos; p = page.find("{M}", p))
        page.replace(p, 3, scrambled);
    return page;
}

// Outlives the temporary directory of the run: the page is read back as text, and the host keeps
// the records and the outcome for the checks.
struct PageAfterRun {
    std::string page;
    ScriptedHost host;
};

// Runs a real scramble over one file. The method is fixed to Decimal so that the result can be
// predicted with dec(), and the plain-text step is off unless asked for, so that a changed page is
// the work of the link steps alone.
PageAfterRun scramble(const std::string& page, TagFilter filter = TagFilter::Email,
                      bool includeText = false) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    PageAfterRun outcome;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{.links = {.filter = filter,
                                               .method = ScrambleMethod::Decimal,
                                               .includeText = includeText,
                                               .allLinks = true}};
    RunScramble({(dir / "p.html").string()}, options, outcome.host, kEnglish, random);
    // Must be read before the function returns, as the directory lives only as long as `dir`.
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

// The way back, also with allLinks. It takes neither filter nor method: the run has to recognise
// scrambled links from the page alone.
PageAfterRun descramble(const std::string& page) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    PageAfterRun outcome;
    RunDescramble({(dir / "p.html").string()}, {.allLinks = true}, outcome.host, kEnglish);
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

// A row whose two pages are equal says that the link is to be left alone; otherwise "{M}" marks
// the one place that changes.
struct ShapeCase : testing_support::NamedCase<ShapeCase> {
    std::string page;
    std::string scrambled;
};

class AllLinksShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(AllLinksShapes, ScramblesInPlaceAndDescramblesBack) {
    const PageAfterRun s = scramble(GetParam().page);
    const std::string expected = withTarget(GetParam().scrambled);
    EXPECT_EQ(s.page, expected);
    // The expected count is derived from the row, not stored in it, so a row may hold at most one
    // link that gets rewritten. "SingleQuoted" changes and expects 1; "InComment" stays the same
    // and expects 0.
    const bool changed = expected != GetParam().page;
    EXPECT_EQ(s.host.outcome->statistics.replacedTags, changed ? 1u : 0u);
    // The round trip must give back the page byte for byte, with its letter case, quotes and line
    // breaks. For the rows left alone it also shows that a descramble run does not touch them.
    EXPECT_EQ(descramble(s.page).page, GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Reached, AllLinksShapes,
    testing::Values(
        ShapeCase{"DoubleQuoted", R"(<a href="mailto:a@b.de">x</a>)", "<a href=\"{M}\">x</a>"},
        ShapeCase{"UpperCaseKeptAsWritten", R"(<A HREF="mailto:a@b.de">)", "<A HREF=\"{M}\">"},
        ShapeCase{"SingleQuoted", "<a href='mailto:a@b.de'>", "<a href='{M}'>"},
        ShapeCase{"Unquoted", "<a href=mailto:a@b.de class=m>", "<a href={M} class=m>"},
        ShapeCase{"BlanksAroundEquals", "<a href = \"mailto:a@b.de\">", "<a href = \"{M}\">"},
        ShapeCase{"LineBreaksAroundEquals", "<a href\r\n=\r\n'mailto:a@b.de'>",
                  "<a href\r\n=\r\n'{M}'>"},
        ShapeCase{"LineBreakAfterA", "<a\r\nhref=\"mailto:a@b.de\">", "<a\r\nhref=\"{M}\">"},
        ShapeCase{"TabAfterA", "<a\thref=mailto:a@b.de>", "<a\thref={M}>"},
        ShapeCase{"Area", R"(<area shape="rect" href="mailto:a@b.de">)",
                  "<area shape=\"rect\" href=\"{M}\">"},
        ShapeCase{"Link", "<link rel=\"author\" href='mailto:a@b.de'>",
                  "<link rel=\"author\" href='{M}'>"},
        ShapeCase{"FormAction", "<form method=post action=mailto:a@b.de>",
                  "<form method=post action={M}>"},
        ShapeCase{"OtherAttributeSpelledHref", R"(<a data-href="#" href="mailto:a@b.de">)",
                  "<a data-href=\"#\" href=\"{M}\">"}),
    testing_support::caseName);

// Both pages of a row are the same, so the test expects a count of 0 and an untouched file.
// "OtherScheme" is a link a browser follows, but the default filter of scramble() is Email, which
// passes over web addresses.
INSTANTIATE_TEST_SUITE_P(
    LeftAlone, AllLinksShapes,
    testing::Values(
        ShapeCase{"InComment", "<!-- <a href='mailto:a@b.de'> -->",
                  "<!-- <a href='mailto:a@b.de'> -->"},
        ShapeCase{"InScript", "<script>w('<a href=\\'mailto:a@b.de\\'>')</script>",
                  "<script>w('<a href=\\'mailto:a@b.de\\'>')</script>"},
        ShapeCase{"InStyle", "<style>a[href='mailto:a@b.de']{}</style>",
                  "<style>a[href='mailto:a@b.de']{}</style>"},
        ShapeCase{"NotALinkAttribute", "<img href='mailto:a@b.de' title='mailto:a@b.de'>",
                  "<img href='mailto:a@b.de' title='mailto:a@b.de'>"},
        ShapeCase{"OtherScheme", "<a href='https://b.de/'>", "<a href='https://b.de/'>"}),
    testing_support::caseName);

// Five anchors: the first two are rewritten, the third arrives scrambled, and the last two count
// as other links. Only the first three leave a record, in page order.
TEST(AllLinks, EachLinkIsCountedOnceWithItsRecord) {
    const PageAfterRun s = scramble("<a href='mailto:a@b.de'>1</a><a href=\"mailto:c@d.de\">2</a>"
                                    "<a href='" +
                                    withTarget("{M}") +
                                    "'>3</a><a href='/x'>4</a>"
                                    "<!-- <a href='mailto:e@f.de'> -->");
    const RunStatistics& st = s.host.outcome->statistics;
    EXPECT_EQ(st.replacedTags, 2u);
    EXPECT_EQ(st.alreadyScrambledTags, 1u);
    EXPECT_EQ(st.otherTags, 2u); // "/x" and the commented-out anchor, which the anchor scan sees
    ASSERT_EQ(s.host.records.size(), 3u);
    EXPECT_EQ(s.host.records[0].kind, RecordKind::RewrittenLink);
    EXPECT_EQ(s.host.records[0].oldTag, "mailto:a@b.de");
    // The record shows the scrambled address without "mailto:", although the page itself gets the
    // whole target scrambled, as withTarget expects.
    EXPECT_EQ(s.host.records[0].newTag, dec("a@b.de"));
    EXPECT_EQ(s.host.records[2].kind, RecordKind::AlreadyScrambledLink);
}

// The same address stands once in a link and once in the text. The link step takes the first and
// the plain-text step the second, so replacedTexts is 1: the link's value is not counted again as
// text.
TEST(AllLinks, WebLinksAndThePlainTextUrlStepAsWithoutIt) {
    const PageAfterRun s =
        scramble("<link href='http://b.de/s.css'> see http://b.de/s.css", TagFilter::Urls, true);
    EXPECT_EQ(s.page,
              "<link href='" + dec("http://b.de/s.css") + "'> see " + dec("http://b.de/s.css"));
    EXPECT_EQ(s.host.outcome->statistics.replacedTexts, 1u);
}

TEST(AllLinks, TheSameTargetElsewhereIsReachedAsWithoutIt) {
    // The anchor scan's rewrite reaches href="target" in escaped example text too.
    const std::string page = R"(<a href="mailto:a@b.de">x</a> &lt;a href="mailto:a@b.de"&gt;)";
    // The escaped anchor is no link to a browser; it changes only because it repeats the target of
    // the real one.
    EXPECT_EQ(scramble(page).page, withTarget("<a href=\"{M}\">x</a> &lt;a href=\"{M}\"&gt;"));
}

// The value decodes to "m b". Without quotes the blank would end the value after "m" and turn "b"
// into an attribute of its own, so the link keeps its references and counts as an other link.
TEST(AllLinks, ADescrambledValueThatWouldBreakItsQuotingStays) {
    std::string page = "<a href=&#109;&#32;b>";
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
    // Called directly and not through a run, so that the return value can be checked too: false
    // goes with a page that was not changed.
    EXPECT_FALSE(DescrambleBrowserLinks(page, "p.html", "p.html", CharsetReach::Unicode, records,
                                        statistics));
    EXPECT_EQ(page, "<a href=&#109;&#32;b>");
    EXPECT_EQ(statistics.otherTags, 1u);
}

} // namespace
} // namespace veilpost
