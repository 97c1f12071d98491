/*
 * Checks which addresses and mailto: links AuditPage finds in small HTML pages, and which reason
 * it gives for each. A table row pairs a page with the findings it must give; the parameterized
 * test turns the real findings into lines of text with describe() and compares the two lists.
 * Three tables feed that one test: the reasons, addresses hidden by character references, and
 * texts that only look like addresses. Two plain tests at the end check what such a line leaves
 * out: the offset of a finding, and the sentence that auditReasonText builds for a reader in
 * either language.
 */
#include "audit/PageAudit.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using Findings = std::vector<std::string>;

// Each finding as "line:column text reason", with the character for after-character.
Findings describe(std::string_view page) {
    Findings out;
    // The order of the findings is kept, so a table row must list them in the order AuditPage
    // returns them.
    for (const AuditFinding& f : AuditPage(page)) {
        std::string row = std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.text +
                          " " + auditReasonName(f.reason);
        if (!f.character.empty()) row += " " + f.character;
        out.push_back(row);
    }
    return out;
}

// The first value of a row goes to the base and serves as the case's name; page and expected
// follow in the order they are declared, so reordering the fields breaks every row.
struct AuditCase : testing_support::NamedCase<AuditCase> {
    std::string page;
    Findings expected;
};

// Adds nothing to the fixture: it ties the suite name to the row type, so that each table below
// can be instantiated on its own.
class PageAuditTest : public testing::TestWithParam<AuditCase> {};

TEST_P(PageAuditTest, ListsWhatAHarvesterReadsAndWhy) {
    // Compares whole lists, so a surplus finding fails as well as a lacking one, and an empty list
    // demands that the page has none.
    EXPECT_EQ(describe(GetParam().page), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PageAuditTest,
    testing::Values(
        AuditCase{"Empty", "", {}},
        AuditCase{"LinkAndItsText",
                  R"(<a href="mailto:a@b.de">a@b.de</a>)",
                  {"1:10 mailto:a@b.de link-not-scrambled", "1:25 a@b.de text-not-scrambled"}},
        AuditCase{
            "TextAfterBlank", "<p>Write to a@b.de today</p>", {"1:13 a@b.de text-not-scrambled"}},
        AuditCase{"LinkWrittenByAScript",
                  R"(<script>document.write('<a href="mailto:a@b.de">x</a>')</script>)",
                  {"1:34 mailto:a@b.de script"}},
        AuditCase{"Script", R"(<script>var m = "a@b.de";</script>)", {"1:18 a@b.de script"}},
        AuditCase{
            "MailtoAloneInScriptOrStyleIsNoAddress",
            R"(<script>location = 'mailto:' + u;</script><style>a[href^="mailto:"]{}</style>)",
            {}},
        AuditCase{"JsonLd",
                  "<script type=\"application/ld+json\">\n{\"email\": \"a@b.de\"}</script>",
                  {"2:12 a@b.de json-ld"}},
        AuditCase{"Style", "<style>/* a@b.de */</style>", {"1:11 a@b.de style"}},
        AuditCase{"Xmp",
                  "<xmp><a href=\"mailto:a@b.de\">x</a></xmp> x@y.de",
                  {"1:15 mailto:a@b.de literal-text", "1:42 x@y.de text-not-scrambled"}},
        AuditCase{"Plaintext",
                  "<plaintext>\n a@b.de</plaintext> c@d.de",
                  {"2:2 a@b.de literal-text", "2:21 c@d.de literal-text"}},
        AuditCase{"ScriptGoesOnPastAnInnerEndTagAfterCommentStart",
                  "<script><!--\nw('<script></script>'); location.href='mailto:a@b.de';\n"
                  "--></script> x@y.de",
                  {"2:40 mailto:a@b.de script", "3:14 x@y.de text-not-scrambled"}},
        AuditCase{
            "CommentAfterBlankIsReplaced", "<!-- a@b.de -->", {"1:6 a@b.de text-not-scrambled"}},
        AuditCase{"CommentOtherwise", "<!--(a@b.de)-->", {"1:6 a@b.de comment"}},
        AuditCase{
            "LinkInComment", "<!-- <a href='mailto:a@b.de'> -->", {"1:15 mailto:a@b.de comment"}},
        AuditCase{"AnchorLineBreak",
                  "<a\r\nhref=\"mailto:a@b.de\">",
                  {"2:7 mailto:a@b.de anchor-line-break"}},
        AuditCase{"AnchorTab", "<a\thref=mailto:a@b.de>", {"1:9 mailto:a@b.de anchor-line-break"}},
        AuditCase{"BlanksAroundEquals",
                  R"(<a href = "mailto:a@b.de">)",
                  {"1:12 mailto:a@b.de blanks-around-equals"}},
        AuditCase{"SingleQuoted", "<a href='mailto:a@b.de'>", {"1:10 mailto:a@b.de single-quoted"}},
        AuditCase{"SingleQuotedAfterAScramble",
                  "<a href='mailto:&#97;&#64;&#98;&#46;&#100;&#101;'>",
                  {"1:10 mailto: single-quoted"}},
        AuditCase{"LinkElement",
                  R"(<link rel="author" href="mailto:a@b.de">)",
                  {"1:26 mailto:a@b.de link-element"}},
        AuditCase{"AreaElement",
                  R"(<area shape=rect href="mailto:a@b.de">)",
                  {"1:24 mailto:a@b.de area-element"}},
        AuditCase{
            "FormAction", R"(<form action="mailto:a@b.de">)", {"1:15 mailto:a@b.de form-action"}},
        AuditCase{"OtherLinkShape",
                  R"(<a data-href="x" href="mailto:a@b.de">)",
                  {"1:24 mailto:a@b.de other-link-shape"}},
        AuditCase{"MailtoInText", "<p>mailto:a@b.de</p>", {"1:4 mailto:a@b.de mailto-only"}},
        AuditCase{"MailtoAsAWord", "<p>Why \"mailto:\" forms fail</p>", {}},
        AuditCase{"MailtoBeforeReferences",
                  "<p>mailto:&#97;&#64;&#98;&#46;&#100;&#101;</p>",
                  {"1:4 mailto: mailto-only"}},
        AuditCase{"AfterBracket", "<p>(a@b.de)</p>", {"1:5 a@b.de after-character ("}},
        AuditCase{"AfterQuote", R"(<span title="a@b.de">)", {"1:14 a@b.de after-character \""}},
        AuditCase{"AfterPlus", "<p>john+x@b.de</p>", {"1:4 john+x@b.de after-character +"}},
        AuditCase{"PageStart", "a@b.de is ours", {"1:1 a@b.de page-start"}},
        AuditCase{"FormValue", R"(<input value="a@b.de">)", {"1:15 a@b.de form-value"}},
        // A byte that is no UTF-8 in an address or a link target keeps the scramble away.
        AuditCase{"TextWithByteNotUtf8",
                  "<p>jos\xE9@b.de and a@b.de</p>",
                  {"1:4 jos\xE9@b.de not-utf-8", "1:18 a@b.de text-not-scrambled"}},
        AuditCase{"LinkWithByteNotUtf8",
                  "<a href=\"mailto:a@b.de?subject=Caf\xE9\">x</a>",
                  {"1:10 mailto:a@b.de not-utf-8"}},
        AuditCase{"LinesAndColumnsCountCharacters",
                  "\xC3\xA4\r\n\xC3\xB6 x a@b.de",
                  {"2:5 a@b.de text-not-scrambled"}}),
    testing_support::caseName);

INSTANTIATE_TEST_SUITE_P(
    Hidden, PageAuditTest,
    testing::Values(
        AuditCase{"AllReferences",
                  "<a href=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#64;&#98;&#46;&#100;"
                  "&#101;\">&#97;&#64;&#98;&#46;&#100;&#101;</a>",
                  {}},
        AuditCase{"ReferenceStartsTheAddress", "<p>&#105;nfo@b.de</p>", {}},
        AuditCase{"ReferenceEndsTheDomain", "<p>info@b.d&#101;</p>", {}},
        AuditCase{"ReferenceDotInsideTheDomain", "<p>info@b&#46;de</p>", {}},
        AuditCase{"AtAsReference", "<p>info&#64;b.de</p>", {}},
        AuditCase{"ReferenceForAnotherCharacterHidesNothing",
                  "<p>&#40;a@b.de&#41;</p>",
                  {"1:9 a@b.de after-character &#40;"}},
        // A reference for a lead character leads like the character.
        AuditCase{
            "AfterNamedReference", "<p>&lt;a@b.de&gt;</p>", {"1:8 a@b.de text-not-scrambled"}},
        AuditCase{"AfterNumericBlank", "<p>x&#32;a@b.de</p>", {"1:10 a@b.de text-not-scrambled"}},
        AuditCase{"AfterNoBreakSpace",
                  "<p>x&nbsp;a@b.de y\xC2\xA0"
                  "c@d.de</p>",
                  {"1:11 a@b.de text-not-scrambled", "1:20 c@d.de text-not-scrambled"}},
        AuditCase{"AfterReferenceInsideTheRun",
                  "<p>x&amp;a@b.de</p>",
                  {"1:10 a@b.de after-character &amp;"}}),
    testing_support::caseName);

// Near misses that must stay silent: image names with a density suffix, in either letter case, a
// CSS at-rule, and an "@" with nothing before it, no dot after it, an empty first domain label, or
// a last label that is one letter or holds a digit.
INSTANTIATE_TEST_SUITE_P(
    NotAddresses, PageAuditTest,
    testing::Values(AuditCase{"RetinaImage", R"(<img srcset="logo@2x.png 2x, a@3x.WEBP 3x">)", {}},
                    AuditCase{"CssRule", "<style>@media print { }</style>", {}},
                    AuditCase{"NoDot", "<p>user@localhost</p>", {}},
                    AuditCase{"ShortOrNumericTld", "<p>a@b.c a@b.d3 @b.de a@.de</p>", {}},
                    AuditCase{"Handle", "<p>follow @veilpost</p>", {}}),
    testing_support::caseName);

TEST(PageAudit, TrailingDotsAndDashesAreNotPartOfTheAddress) {
    const auto findings = AuditPage("<p>Mail a@b.de. Or c.d@e-f.org-</p>");
    // Stops the test here on a wrong count, since the lines below index both findings.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].text, "a@b.de");
    EXPECT_EQ(findings[1].text, "c.d@e-f.org");
    // Counts from 0 over the source, tags included: "<p>" is 0 to 2, "Mail " 3 to 7, the first
    // address 8 to 13, ". Or " 14 to 18, so the second starts at 19.
    EXPECT_EQ(findings[1].offset, 19u);
}

TEST(PageAudit, ReasonsReadInBothLanguagesWithTheirAdvice) {
    const StringTable en(Language::English), de(Language::German);
    // The one finding is reused to the end of the test; only its reason and character change, and
    // the character is still empty here.
    AuditFinding finding{.text = "a@b.de", .reason = AuditReason::AnchorLineBreak};
    // The advice kind picks the remedy's wording: a switch for the command line, the label of an
    // option for the window.
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "link written as `<a` + line break: use --all-links");
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::Window),
              "link written as `<a` + line break: tick \"Every link a browser follows\" in the "
              "options");
    EXPECT_EQ(auditReasonText(finding, de, AuditAdvice::Window),
              "Link als `<a` + Zeilenumbruch geschrieben: in den Optionen \"Jeder Link, dem ein "
              "Browser folgt\" ankreuzen");
    finding.reason = AuditReason::AfterCharacter;
    finding.character = "(";
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "after '(': not one of the characters after which plain addresses are replaced");
    // The character is still "(" from the step before, but the text for a script does not show it.
    finding.reason = AuditReason::Script;
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "inside a script: left as it is, browsers read scripts literally");
    // Every reason has a name and a text in both languages.
    for (int r = 0; r <= static_cast<int>(AuditReason::FormValue); ++r) {
        // Relies on the reasons having consecutive values from 0; one placed after FormValue would
        // not be reached by this loop.
        finding.reason = static_cast<AuditReason>(r);
        // Compares the characters; EXPECT_NE on C strings would compare pointers.
        EXPECT_STRNE(auditReasonName(finding.reason), "");
        EXPECT_NE(auditReasonText(finding, en, AuditAdvice::CommandLine), "");
        // Pairing German with the window and English with the command line touches both languages
        // and both kinds of advice, though not all four combinations.
        EXPECT_NE(auditReasonText(finding, de, AuditAdvice::Window), "");
    }
}

} // namespace
} // namespace veilpost
