// What each reader of the audit finds in a page and what it does not: the raw source, the
// source with its references decoded, and what an HTML parser gives. Each row holds the
// findings of all three, so that a row shows what the readers that decode references add and
// what the protections take away from them.
#include "audit/PageAudit.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using Findings = std::vector<std::string>;

// Each finding as "line:column text reason", with the character where there is one.
Findings describe(std::string_view page, AuditReader reader) {
    Findings out;
    for (const AuditFinding& f : AuditPage(page, reader)) {
        std::string row = std::to_string(f.line) + ":" + std::to_string(f.column) + " " + f.text +
                          " " + auditReasonName(f.reason);
        if (!f.character.empty()) row += " " + f.character;
        out.push_back(row);
    }
    return out;
}

struct ReaderCase : testing_support::NamedCase<ReaderCase> {
    std::string page;
    Findings raw, decoded, parser;
};

class ReaderAuditTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderAuditTest, EachReaderFindsWhatItReads) {
    const ReaderCase& c = GetParam();
    EXPECT_EQ(describe(c.page, AuditReader::Raw), c.raw);
    EXPECT_EQ(describe(c.page, AuditReader::Decoded), c.decoded);
    EXPECT_EQ(describe(c.page, AuditReader::Parser), c.parser);
}

// References hide an address from the raw reader only.
INSTANTIATE_TEST_SUITE_P(
    References, ReaderAuditTest,
    testing::Values(
        ReaderCase{"PlainText",
                   "<p>ann@example.org</p>",
                   {"1:4 ann@example.org text-not-scrambled"},
                   {"1:4 ann@example.org text-not-protected"},
                   {"1:4 ann@example.org text-not-protected"}},
        ReaderCase{"ScrambledText",
                   "<p>&#97;&#110;&#110;&#64;example.org</p>",
                   {},
                   {"1:4 ann@example.org text-not-protected"},
                   {"1:4 ann@example.org text-not-protected"}},
        // Named, hexadecimal and numbers without ";" decode alike; each finding stands where
        // its first character is written.
        ReaderCase{"EveryKindOfReference",
                   "<p>ann&commat;example&period;org, b&#x40;c&#46de</p>",
                   {},
                   {"1:4 ann@example.org text-not-protected", "1:35 b@c.de text-not-protected"},
                   {"1:4 ann@example.org text-not-protected", "1:35 b@c.de text-not-protected"}},
        ReaderCase{"ScrambledLink",
                   "<a href=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#64;b.de\">x</a>",
                   {},
                   {"1:10 mailto:a@b.de link-not-protected"},
                   {"1:10 mailto:a@b.de link-not-protected"}},
        // A link that only --all-links reaches needs it with --protect links.
        ReaderCase{"SingleQuotedLink",
                   "<a href='mailto:&#97;&#64;b.de'>x</a>",
                   {"1:10 mailto: single-quoted"},
                   {"1:10 mailto:a@b.de link-shape-not-protected"},
                   {"1:10 mailto:a@b.de link-shape-not-protected"}},
        ReaderCase{
            "AfterACharacterNoScrambleReplacesAfter",
            "<p>(&#97;&#64;b.de) &lt;c&#64;d.de&gt;</p>",
            {},
            {"1:5 a@b.de text-after-character-not-protected (", "1:25 c@d.de text-not-protected"},
            {"1:5 a@b.de text-after-character-not-protected (", "1:25 c@d.de text-not-protected"}},
        ReaderCase{"PageStart",
                   "a&#64;b.de",
                   {},
                   {"1:1 a@b.de text-after-character-not-protected"},
                   {"1:1 a@b.de text-after-character-not-protected"}},
        ReaderCase{"NotUtf8",
                   "<p>jos\xE9&#64;b.de</p>",
                   {},
                   {"1:4 jos\xE9@b.de not-utf-8"},
                   {"1:4 jos\xE9@b.de not-utf-8"}},
        ReaderCase{"LinesAndColumnsCountCharactersOfTheSource",
                   "\xC3\xA4\r\n\xC3\xB6 &#97;&#64;b.de",
                   {},
                   {"2:3 a@b.de text-not-protected"},
                   {"2:3 a@b.de text-not-protected"}}),
    testing_support::caseName);

// What --protect writes hides the address from every reader; a percent escape hides it from
// the readers that do not percent-decode.
INSTANTIATE_TEST_SUITE_P(
    Protected, ReaderAuditTest,
    testing::Values(
        ReaderCase{"HiddenBreakInTheText",
                   "<p>ann<span hidden> (remove this) </span>&#64;example.org</p>",
                   {},
                   {},
                   {}},
        ReaderCase{"PercentEncodedLinkAsReferences",
                   "<a href=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#37;&#54;&#49;nn&#64;&#37;"
                   "&#54;&#53;xample.org\">x</a>",
                   {},
                   {},
                   {}},
        ReaderCase{"PercentEncodedLink",
                   "<a href=\"mailto:%61nn@example.org\">x</a> <a href=mailto:ann@example.or%67>",
                   {"1:10 mailto:%61nn@example.org link-not-scrambled",
                    "1:50 mailto:ann@example.or link-not-scrambled"},
                   {},
                   {}},
        // The raw reader reads "mailto:" in a link; the others only the address after it.
        ReaderCase{"MailtoAloneIsNoFinding",
                   "<a href='mailto:%61%62@%63.de'>x</a>",
                   {"1:10 mailto: single-quoted"},
                   {},
                   {}}),
    testing_support::caseName);

// A parser joins the text and reads attribute values apart; scripts and style sheets are texts
// of their own, and it decodes no reference there.
INSTANTIATE_TEST_SUITE_P(
    Structure, ReaderAuditTest,
    testing::Values(
        ReaderCase{"SplitOverElements",
                   "<p>ann<b></b>@example.org</p>",
                   {},
                   {},
                   {"1:4 ann@example.org joined-text"}},
        ReaderCase{"SplitByAComment",
                   "<p>ann<!-- -->&#64;example.org</p>",
                   {},
                   {},
                   {"1:4 ann@example.org joined-text"}},
        // "a@b.deFax" as the nodes run together: the node's own address is the one listed.
        ReaderCase{"NodesRunTogether",
                   "<li>a@b.de</li><li>Fax</li>",
                   {"1:5 a@b.de text-not-scrambled"},
                   {"1:5 a@b.de text-not-protected"},
                   {"1:5 a@b.de text-not-protected"}},
        ReaderCase{"HiddenElementsAreRead",
                   "<div hidden>a&#64;b.de</div>",
                   {},
                   {"1:13 a@b.de text-not-protected"},
                   {"1:13 a@b.de text-not-protected"}},
        // A parser keeps the first of two attributes of one name.
        ReaderCase{"AttributeValues",
                   "<img alt=\"a&#64;b.de\" title=\"c@d.de\" title='e@f.de'>",
                   {"1:30 c@d.de after-character \"", "1:45 e@f.de after-character '"},
                   {"1:11 a@b.de attribute-value", "1:30 c@d.de attribute-value",
                    "1:45 e@f.de attribute-value"},
                   {"1:11 a@b.de attribute-value", "1:30 c@d.de attribute-value"}},
        ReaderCase{"FormValue",
                   "<input value=\"a&#64;b.de\">",
                   {},
                   {"1:15 a@b.de form-value"},
                   {"1:15 a@b.de form-value"}},
        ReaderCase{"ScriptAndStyle",
                   "<script>m='a@b.de'; n='c&#64;d.de'</script><style>/*e@f.de*/</style>",
                   {"1:12 a@b.de script", "1:53 e@f.de style"},
                   {"1:12 a@b.de script", "1:24 c@d.de script", "1:53 e@f.de style"},
                   {"1:12 a@b.de script", "1:53 e@f.de style"}},
        ReaderCase{"JsonLd",
                   "<script type=\"application/ld+json\">{\"email\": \"a&#64;b.de\"}</script>",
                   {},
                   {"1:47 a@b.de json-ld"},
                   {}},
        ReaderCase{"CommentsAreNoText", "<!-- a&#64;b.de -->", {}, {"1:6 a@b.de comment"}, {}},
        // Title and textarea decode references; xmp shows them as written.
        // Where the break of --protect text cannot stand, only leaving the address out helps.
        ReaderCase{"TitleAndXmp",
                   "<title>a&#64;b.de</title><xmp>c&#64;d.de</xmp>",
                   {},
                   {"1:8 a@b.de text-without-break-place", "1:31 c@d.de literal-text"},
                   {"1:8 a@b.de text-without-break-place"}},
        ReaderCase{
            "ChoiceAndDrawing",
            "<select><option>a&#64;b.de</select><svg><text>c&#64;d.de</text></svg>",
            {},
            {"1:17 a@b.de text-without-break-place", "1:47 c@d.de text-without-break-place"},
            {"1:17 a@b.de text-without-break-place", "1:47 c@d.de text-without-break-place"}},
        // A tag left open at the end of the page is dropped, with what follows it.
        ReaderCase{"TagOpenAtTheEnd",
                   "<p>a@b.de <a href=\"mailto:c@d.de",
                   {"1:4 a@b.de text-not-scrambled", "1:20 mailto:c@d.de mailto-only"},
                   {"1:4 a@b.de text-not-protected", "1:20 mailto:c@d.de text-not-protected"},
                   {"1:4 a@b.de text-not-protected"}}),
    testing_support::caseName);

TEST(ReaderAudit, ReasonsPointToTheProtectionsInBothLanguages) {
    const StringTable en(Language::English), de(Language::German);
    AuditFinding finding{.text = "a@b.de", .reason = AuditReason::LinkNotProtected};
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "mailto: link readable once references are decoded: use --protect links");
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::Window),
              "mailto: link readable once references are decoded: tick \"Protect mailto: links "
              "from parsing harvesters (percent-encode the address)\" in the options");
    finding.reason = AuditReason::LinkShapeNotProtected;
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "mailto: link readable once references are decoded: use --protect links with "
              "--all-links");
    EXPECT_EQ(auditReasonText(finding, de, AuditAdvice::Window),
              "mailto:-Link, lesbar, sobald Referenzen dekodiert werden: in den Optionen "
              "\"mailto:-Links vor parsenden Adresssammlern sch\xC3\xBCtzen (Adresse "
              "prozentkodieren)\" und \"Jeder Link, dem ein Browser folgt (<a>, <area>, <link>, "
              "<form>)\" ankreuzen");
    finding.reason = AuditReason::TextAfterCharacterNotProtected;
    finding.character = "&lt;";
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "address after '&lt;' readable once references are decoded: use --protect text "
              "with --all-addresses");
    finding.character.clear();
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::Window),
              "address at the very start of the page readable once references are decoded: tick "
              "\"Protect addresses in the text from parsing harvesters (hidden break)\" and "
              "\"Every address in the text, whatever stands before it\" in the options");
    finding.reason = AuditReason::JoinedText;
    EXPECT_EQ(auditReasonText(finding, en, AuditAdvice::CommandLine),
              "address split over elements or comments, which an HTML parser joins: write it in "
              "one piece and use --protect text");
    // Every reason has a name and a text in both languages.
    for (int r = 0; r <= static_cast<int>(AuditReason::TextWithoutBreakPlace); ++r) {
        finding.reason = static_cast<AuditReason>(r);
        EXPECT_STRNE(auditReasonName(finding.reason), "") << r;
        EXPECT_NE(auditReasonText(finding, en, AuditAdvice::Window), "") << r;
        EXPECT_NE(auditReasonText(finding, de, AuditAdvice::CommandLine), "") << r;
    }
    EXPECT_STREQ(auditReaderName(AuditReader::Parser), "parser");
}

} // namespace
} // namespace veilpost
