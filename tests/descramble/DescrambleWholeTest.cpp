// A descramble turns every scrambled stretch back whole, and a browser reads the page after it
// as it read the page before: no reference is made of the text around one that is turned back.
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "descramble/DescrambleRun.h"
#include "support/BrowserReading.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::withReferencesResolved;
using testing_support::writeFile;

struct WholeCase : testing_support::NamedCase<WholeCase> {
    std::string page, descrambled;
    bool allLinks = false;
    bool readsAsText = true; // the whole page is text a browser reads references in
};

class DescrambleWhole : public testing::TestWithParam<WholeCase> {};

TEST_P(DescrambleWhole, TurnsBackWhatWasScrambledAndNothingElse) {
    TempDir dir;
    writeFile(dir / "p.htm", GetParam().page);
    ScriptedHost host;
    RunDescramble({(dir / "p.htm").string()}, {.allLinks = GetParam().allLinks}, host, kEnglish);
    const std::string descrambled = readFile(dir / "p.htm");
    EXPECT_EQ(descrambled, GetParam().descrambled);
    if (GetParam().readsAsText) {
        EXPECT_EQ(withReferencesResolved(descrambled), withReferencesResolved(GetParam().page));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, DescrambleWhole,
    testing::Values(
        // "b@x.de" scrambled, then "ab@x.de": the first must not take the tail of the second.
        WholeCase{"AddressThatIsTheTailOfAnother",
                  "<p>&#98;&#64;&#120;&#46;&#100;&#101;</p>"
                  "<p>&#97;&#98;&#64;&#120;&#46;&#100;&#101;</p>",
                  "<p>b@x.de</p><p>ab@x.de</p>"},
        WholeCase{"AddressThatIsTheHeadOfAnother",
                  "<p>&#97;&#64;&#98;</p><p>&#97;&#64;&#98;&#99;</p>", "<p>a@b</p><p>a@bc</p>"},
        // Addresses joined by ";", both scrambled (every address, whatever stands before it).
        WholeCase{"AddressThatBeginsAJoinedPair",
                  "<p>&#97;&#64;&#98;</p><p>&#97;&#64;&#98;;&#99;&#64;&#100;</p>",
                  "<p>a@b</p><p>a@b;c@d</p>"},
        // A title's run goes on past its quote into the element's text.
        WholeCase{"RunThatIsTheTailOfAnAttributeRun",
                  "<p>&#97;&#98;</p><span title=\"&#120;&#121;\">&#97;&#98;</span>",
                  "<p>ab</p><span title=\"xy\">ab</span>", false, false},
        // A "<" that begins no tag ends a run, and the next run takes the text before it in.
        WholeCase{"RunsAroundALoneAngleBracket", "<p>a&#97;&#98;</p><p>a&#97;&#98;<&#99;&#100;</p>",
                  "<p>aab</p><p>aab<cd</p>", false, false}),
    testing_support::caseName);

INSTANTIATE_TEST_SUITE_P(
    NoNewReferences, DescrambleWhole,
    testing::Values(
        WholeCase{"NoNamedReferenceFromTextBefore", "<p>&l&#116;; &c&#111;&#112;&#121; x</p>",
                  "<p>&l&#116;; &c&#111;py x</p>"},
        WholeCase{"NoNumberFromTextBefore", "<p>&#&#54;&#53;; x&#38;&#35;&#54;&#53;;</p>",
                  "<p>&#&#54;5; x&#38;#65;</p>"},
        WholeCase{"NothingAfterALegacyNameWithoutSemicolon", "<p>&amp&#98;&#99;</p>",
                  "<p>&amp&#98;c</p>"},
        WholeCase{"AmpersandOnlyWhereNoReferenceFollows",
                  "<p>&#65;&#38;&#66; &#65;&#38;&#108;&#116;&#59;</p>", "<p>A&B A&#38;lt;</p>"}),
    testing_support::caseName);

INSTANTIATE_TEST_SUITE_P(
    MarkupInLinks, DescrambleWhole,
    testing::Values(
        WholeCase{"QueryStringAmpersands",
                  "<a href=\"&#63;&#97;&#61;&#49;&#38;&#98;&#61;&#50;&#38;&#112;&#97;&#114;&#97;"
                  "&#109;&#61;&#51;\">x</a>",
                  "<a href=\"?a=1&b=2&param=3\">x</a>", false, false},
        WholeCase{"AmpersandBeforeANameStays", "<a href=\"&#63;&#38;&#108;&#116;&#59;\">x</a>",
                  "<a href=\"?&#38;lt;\">x</a>"},
        WholeCase{"AngleBracketsInAQuotedValue",
                  "<a href=\"&#109;&#58;&#65;&#32;&#60;&#97;&#64;&#98;&#62;\">x</a>",
                  "<a href=\"m:A <a@b>\">x</a>", false, false},
        WholeCase{"QuotesWhereTheyDoNotEndTheValue",
                  "<a href='&#109;&#58;&#34;&#65;&#34;&#39;'>x</a>"
                  "<a href=\"&#109;&#58;&#34;&#39;\">y</a>",
                  "<a href='m:\"A\"&#39;'>x</a><a href=\"m:&#34;'\">y</a>", true, false},
        WholeCase{"UnquotedValueKeepsItsMarkup", "<a href=&#109;&#58;&#60;&#38;&#97;>x</a>",
                  "<a href=m:&#60;&a>x</a>", false, false}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
