// Plain-text addresses whatever stands before them (allAddresses): replaced where the audit
// reads them, never in scripts, style sheets, JSON-LD or form field values, read by a browser
// as before and turned back by a descramble run.
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "scramble/TextAddressPass.h"
#include "support/BrowserReading.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::asBrowserReadsIt;
using testing_support::dec;
using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

std::string passWithLeads(std::string page, AddressLeads leads) {
    ScrambleRandom random(1);
    TextAddressPass pass(page, ScrambleMethod::Decimal, random, leads);
    for (std::size_t i = 0; i < pass.count(); ++i)
        (void)pass.replaceAddress(i, "p.htm", "/p.htm");
    pass.finish();
    return page;
}

struct AddressRun {
    std::string page;
    ScriptedHost host;
};

AddressRun scrambleRun(const std::string& page, LinkRewriteOptions links) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    AddressRun outcome;
    ScrambleRandom random(3);
    RunScramble({(dir / "p.html").string()}, {.links = links}, outcome.host, kEnglish, random);
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

AddressRun descrambleRun(const std::string& page) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    AddressRun outcome;
    RunDescramble({(dir / "p.html").string()}, {}, outcome.host, kEnglish);
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

constexpr LinkRewriteOptions kAllAddresses{.method = ScrambleMethod::Decimal, .allAddresses = true};

// "{A}" in an expected page stands for the row's address in decimal references.
struct LeadCase : testing_support::NamedCase<LeadCase> {
    std::string page;
    std::string address;
    std::string withLeadsOnly; // as the pass has always replaced
    std::string withAnyLead;   // with allAddresses
    bool descramblesBack = true;
};

std::string withAddress(std::string page, const std::string& address) {
    const std::string scrambled = dec(address);
    for (std::size_t p = page.find("{A}"); p != std::string::npos; p = page.find("{A}", p))
        page.replace(p, 3, scrambled);
    return page;
}

class AllAddressesLeads : public testing::TestWithParam<LeadCase> {};

TEST_P(AllAddressesLeads, ReplacedWhateverStandsBefore) {
    const LeadCase& row = GetParam();
    EXPECT_EQ(passWithLeads(row.page, AddressLeads::LeadCharacters),
              withAddress(row.withLeadsOnly, row.address));
    const std::string scrambled = passWithLeads(row.page, AddressLeads::AnyCharacter);
    EXPECT_EQ(scrambled, withAddress(row.withAnyLead, row.address));
    EXPECT_EQ(asBrowserReadsIt(scrambled), asBrowserReadsIt(row.page));
    if (row.descramblesBack) {
        EXPECT_EQ(descrambleRun(scrambled).page, row.page);
    }
}

// An address is the run of address characters around its "@", as the audit reads it too: a
// letter, digit, "/", "-", "." or "&" right before it is part of it, so an address glued to a
// word is replaced with the word. What stands before the run is any other character, or a
// character reference.
INSTANTIATE_TEST_SUITE_P(
    Characters, AllAddressesLeads,
    testing::Values(
        LeadCase{"Blank", "<p>Mail me@x.de</p>", "me@x.de", "<p>Mail {A}</p>", "<p>Mail {A}</p>"},
        LeadCase{"Colon", "<p>Mail:me@x.de</p>", "me@x.de", "<p>Mail:{A}</p>", "<p>Mail:{A}</p>"},
        LeadCase{"Parenthesis", "<p>(me@x.de)</p>", "me@x.de", "<p>(me@x.de)</p>", "<p>({A})</p>"},
        LeadCase{"Semicolon", "<p>a;me@x.de;b</p>", "me@x.de", "<p>a;me@x.de;b</p>",
                 "<p>a;{A};b</p>"},
        LeadCase{"DoubleQuote", "<p>\"me@x.de\"</p>", "me@x.de", "<p>\"me@x.de\"</p>",
                 "<p>\"{A}\"</p>"},
        LeadCase{"Bracket", "<p>[me@x.de]</p>", "me@x.de", "<p>[me@x.de]</p>", "<p>[{A}]</p>"},
        LeadCase{"SingleQuotedAttribute", "<span title='me@x.de'>t</span>", "me@x.de",
                 "<span title='me@x.de'>t</span>", "<span title='{A}'>t</span>"},
        LeadCase{"DoubleQuotedAttribute", "<img alt=\"me@x.de\">", "me@x.de",
                 "<img alt=\"me@x.de\">", "<img alt=\"{A}\">"},
        LeadCase{"Guillemet", "<p>\xC2\xABme@x.de\xC2\xBB</p>", "me@x.de",
                 "<p>\xC2\xABme@x.de\xC2\xBB</p>", "<p>\xC2\xAB{A}\xC2\xBB</p>"},
        LeadCase{"NamedReference", "<p>&quot;me@x.de&quot;</p>", "me@x.de",
                 "<p>&quot;me@x.de&quot;</p>", "<p>&quot;{A}&quot;</p>"},
        LeadCase{"AmpersandReference", "<p>R&amp;me@x.de</p>", "me@x.de", "<p>R&amp;me@x.de</p>",
                 "<p>R&amp;{A}</p>"},
        // A number for an address character continues the address (as a scrambled one does):
        // the harvester reads another address than the browser shows, and nothing is replaced.
        LeadCase{"NumberOfALetter", "<p>&#97;me@x.de</p>", "me@x.de", "<p>&#97;me@x.de</p>",
                 "<p>&#97;me@x.de</p>"},
        LeadCase{"StartOfThePage", "me@x.de wrote", "me@x.de", "me@x.de wrote", "{A} wrote"},
        LeadCase{"GluedToAWord", "<p>(Mailme@x.de)</p>", "Mailme@x.de", "<p>(Mailme@x.de)</p>",
                 "<p>({A})</p>"},
        LeadCase{"GluedToAPath", "<p>(see/me@x.de)</p>", "see/me@x.de", "<p>(see/me@x.de)</p>",
                 "<p>({A})</p>"},
        LeadCase{"GluedToJapanese", "<meta charset=utf-8><p>(\xE9\x80\xA3\xE7\xB5\xA1me@x.de)</p>",
                 "\xE9\x80\xA3\xE7\xB5\xA1me@x.de",
                 "<meta charset=utf-8><p>(\xE9\x80\xA3\xE7\xB5\xA1me@x.de)</p>",
                 "<meta charset=utf-8><p>({A})</p>"},
        LeadCase{"InsideAComment", "<!--me@x.de--><p>t</p>", "me@x.de", "<!--me@x.de--><p>t</p>",
                 "<!--{A}--><p>t</p>"},
        LeadCase{"FormFieldValue", "<input value=\"me@x.de\"> (me@x.de)", "me@x.de",
                 "<input value=\"me@x.de\"> (me@x.de)", "<input value=\"me@x.de\"> ({A})"},
        // "38me@x.de" must not be replaced inside "&#38me@x.de", where "&#38" reads as "&".
        LeadCase{"NeverCutsAReference", "<p>(38me@x.de) &#38me@x.de</p>", "38me@x.de",
                 "<p>(38me@x.de) &#38me@x.de</p>", "<p>({A}) &#38me@x.de</p>"}),
    testing_support::caseName);

TEST(AllAddresses, ScriptsStyleSheetsAndJsonLdStayByteForByte) {
    const std::string raw = "<script>u=\"(me@x.de)\";v='mailto:'+'me@x.de'</script>"
                            "<style>/*[me@x.de]*/a[href$=\"me@x.de\"]{}</style>"
                            "<script type=\"application/ld+json\">{\"email\":\"me@x.de\"}"
                            "</script>";
    const std::string scrambled =
        passWithLeads(raw + "<p>(me@x.de)</p>", AddressLeads::AnyCharacter);
    EXPECT_EQ(scrambled, raw + "<p>(" + dec("me@x.de") + ")</p>");
}

TEST(AllAddresses, ARunCountsRecordsAndDescramblesBack) {
    const std::string page = "<p>(a@b.de); \"c@d.de\" [e@f.de]</p>\n<p title='a@b.de'>x</p>\n";
    const AddressRun off = scrambleRun(page, {.method = ScrambleMethod::Decimal});
    EXPECT_EQ(off.page, page);
    EXPECT_EQ(off.host.outcome->statistics.replacedTexts, 0u);

    const AddressRun on = scrambleRun(page, kAllAddresses);
    EXPECT_EQ(on.page, "<p>(" + dec("a@b.de") + "); \"" + dec("c@d.de") + "\" [" + dec("e@f.de") +
                           "]</p>\n<p title='" + dec("a@b.de") + "'>x</p>\n");
    // One record and count per address found, the duplicate's as ever.
    EXPECT_EQ(on.host.outcome->statistics.replacedTexts, 4u);
    ASSERT_EQ(on.host.records.size(), 4u);
    EXPECT_EQ(on.host.records[1].oldTag, "c@d.de");
    EXPECT_EQ(on.host.records[1].kind, RecordKind::ReplacedTextFragment);

    EXPECT_EQ(descrambleRun(on.page).page, page);
}

TEST(AllAddresses, OnlyWithPlainTextAndMailAddressesTreated) {
    const std::string page = "<p>(a@b.de)</p>";
    LinkRewriteOptions noText = kAllAddresses;
    noText.includeText = false;
    EXPECT_EQ(scrambleRun(page, noText).page, page);
    LinkRewriteOptions urls = kAllAddresses;
    urls.filter = TagFilter::Urls;
    EXPECT_EQ(scrambleRun(page, urls).page, page);
    LinkRewriteOptions both = kAllAddresses;
    both.filter = TagFilter::Both;
    EXPECT_EQ(scrambleRun(page, both).page, "<p>(" + dec("a@b.de") + ")</p>");
}

} // namespace
} // namespace veilpost
