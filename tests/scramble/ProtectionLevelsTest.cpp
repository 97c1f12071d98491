// The protection against harvesters that parse the page: a browser and the mail program read the
// page as before, a parser that decodes references but neither hides hidden elements nor
// percent-decodes reads no address, and a descramble gives the page back.
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/BrowserReading.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>

namespace veilpost {
namespace {

using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::withReferencesResolved;
using testing_support::writeFile;

constexpr std::string_view kBreak = "<span hidden> (remove this) </span>";

struct RunResult {
    std::string page;
    ScriptedHost host;
};

RunResult scramble(const std::string& page, const LinkRewriteOptions& links,
                   bool testMode = false) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    RunResult result;
    ScrambleRandom random(5);
    RunScramble({(dir / "p.html").string()}, {.links = links, .writing = {.testMode = testMode}},
                result.host, kEnglish, random);
    result.page = readFile(dir / "p.html");
    return result;
}

RunResult descramble(const std::string& page, bool allLinks) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    RunResult result;
    RunDescramble({(dir / "p.html").string()}, {.allLinks = allLinks}, result.host, kEnglish);
    result.page = readFile(dir / "p.html");
    return result;
}

// Every percent escape decoded, as the mail program decodes a mailto: target.
std::string percentDecoded(std::string text) {
    for (std::size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + 1))
        if (p + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[p + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[p + 2])))
            text.replace(p, 3, 1, static_cast<char>(std::stoi(text.substr(p + 1, 2), nullptr, 16)));
    return text;
}

// What a person gets: the text a browser shows (hidden elements left out) and the targets the
// mail program receives.
std::string asPersonGetsIt(std::string page) {
    for (std::size_t p = page.find(kBreak); p != std::string::npos; p = page.find(kBreak, p))
        page.erase(p, kBreak.size());
    return percentDecoded(withReferencesResolved(page));
}

// The addresses a harvester finds that reads the page through a parser: references decoded,
// hidden elements read like any other, tags taken out of the text, no percent-decoding.
std::vector<std::string> parserHarvest(const std::string& page) {
    const std::string decoded = withReferencesResolved(page);
    std::string text; // the text nodes joined
    bool inTag = false;
    for (const char c : decoded) {
        if (c == '<') inTag = true;
        if (!inTag) text += c;
        if (c == '>') inTag = false;
    }
    std::vector<std::string> found;
    static const std::regex kAddress(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})");
    for (const std::string& source : {text, decoded})
        for (auto it = std::sregex_iterator(source.begin(), source.end(), kAddress);
             it != std::sregex_iterator(); ++it)
            if (it->str().find('%') == std::string::npos) found.push_back(it->str());
    return found;
}

struct LevelCase : testing_support::NamedCase<LevelCase> {
    std::string page;
};

class ProtectionLevelsTest : public testing::TestWithParam<LevelCase> {};

constexpr LinkRewriteOptions kStrongest{.filter = TagFilter::Both,
                                        .allLinks = true,
                                        .allAddresses = true,
                                        .protect = {.links = true, .text = true}};

TEST_P(ProtectionLevelsTest, ParsersReadNothingAndPeopleReadTheSame) {
    const std::string& page = GetParam().page;
    ASSERT_FALSE(parserHarvest(page).empty());
    const RunResult scrambled = scramble(page, kStrongest);
    EXPECT_EQ(parserHarvest(scrambled.page), std::vector<std::string>{}) << scrambled.page;
    EXPECT_EQ(asPersonGetsIt(scrambled.page), asPersonGetsIt(page)) << scrambled.page;
    EXPECT_EQ(descramble(scrambled.page, true).page, page) << scrambled.page;
}

// With links found as they always were and addresses only after a lead character, the levels
// still read the same to a person and come back whole.
TEST_P(ProtectionLevelsTest, ComposeWithTheAnchorScanAndTheLeadCharacters) {
    const std::string& page = GetParam().page;
    LinkRewriteOptions links = kStrongest;
    links.allLinks = links.allAddresses = false;
    const RunResult scrambled = scramble(page, links);
    EXPECT_EQ(asPersonGetsIt(scrambled.page), asPersonGetsIt(page)) << scrambled.page;
    EXPECT_EQ(descramble(scrambled.page, false).page, page) << scrambled.page;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtectionLevelsTest,
    testing::Values(
        LevelCase{"TextAddress", "<p>Write to ann@example.org today.</p>"},
        LevelCase{"LinkWithOwnLabel", "<p><a href=\"mailto:ann@example.org\">Ann</a></p>"},
        LevelCase{"LinkLabelledWithTheAddress",
                  "<p><a href=\"mailto:ann@example.org\">ann@example.org</a></p>"},
        LevelCase{"SubjectAndCc",
                  "<a href=\"mailto:ann@example.org?subject=Hello%20there&amp;cc=bob@example.net"
                  "&body=Hi\">Mail</a>"},
        LevelCase{"SeveralInOneLine",
                  "<li>ann@example.org, bob@example.net; (cy@example.com)</li>\r\n"
                  "<td>Dee.2@example.org</td>"},
        LevelCase{"UpperCaseScheme", "<A href=\"MAILTO:Ann@Example.org\">Ann</A>"},
        LevelCase{"GermanPage", "<meta charset=\"utf-8\"><p lang=\"de\">Schreiben Sie an "
                                "m\xC3\xBCller@example.de.</p>"}),
    testing_support::caseName);

// Only the places where an element can stand get the break: elsewhere the address is scrambled
// as it always was.
TEST(ProtectTextLevel, BreaksOnlyTheTextOfOrdinaryElements) {
    const LinkRewriteOptions links{.method = ScrambleMethod::Decimal, .protect = {.text = true}};
    struct Place {
        const char* name;
        std::string page;
        bool broken;
    };
    for (const Place& place : std::vector<Place>{
             {"paragraph", "<p>Mail: a@b.org</p>", true},
             {"preformatted", "<pre>\nMail: a@b.org\n</pre>", true},
             {"attribute", "<img alt=\" a@b.org\" src=x>", false},
             {"title", "<title>Mail: a@b.org</title>", false},
             {"textarea", "<textarea>Mail: a@b.org</textarea>", false},
             {"option", "<select><option>Mail: a@b.org</option></select>", false},
             {"svg", "<svg><text>Mail: a@b.org</text></svg>", false},
             {"datalist", "<datalist><option>Mail: a@b.org<option>x</datalist>", false},
             {"nested svg", "<svg><svg></svg><text> a@b.org</text></svg>", false},
             {"after svg", "<svg><text>x</text></svg><p> a@b.org</p>", true},
             {"after option", "<select><option>x</select><p> a@b.org</p>", true},
             {"comment", "<!-- Mail: a@b.org -->", false},
             // Only what looks like a mail address: a domain with a top-level part.
             {"full stop after it", "<p>Mail: a@b.org.</p>", true},
             {"FidoNet node", "<p>Node: 2:5047/999@fidonet</p>", false},
             {"no top-level part", "<p> x@index_page</p>", false},
             {"digits at the end", "<p> x@host.12</p>", false},
         }) {
        SCOPED_TRACE(place.name);
        const RunResult scrambled = scramble(place.page, links);
        EXPECT_EQ(scrambled.page.find(kBreak) != std::string::npos, place.broken) << scrambled.page;
        EXPECT_EQ(descramble(scrambled.page, false).page, place.page);
    }
}

// A page scrambled without the protection gets it from a scramble with it: its scrambled
// mailto: links and the addresses its text holds as references (some authors write them so:
// "list&#x40;w3.org"), and a descramble gives what it gives of the page scrambled without.
TEST_P(ProtectionLevelsTest, APageScrambledWithoutTheProtectionGetsIt) {
    const std::string& page = GetParam().page;
    const std::string once =
        scramble(page, {.filter = TagFilter::Both, .allLinks = true, .allAddresses = true}).page;
    const RunResult twice = scramble(once, kStrongest);
    EXPECT_EQ(parserHarvest(twice.page), std::vector<std::string>{}) << twice.page;
    EXPECT_EQ(asPersonGetsIt(twice.page), asPersonGetsIt(page)) << twice.page;
    EXPECT_EQ(descramble(twice.page, true).page, page) << twice.page;
    // Once protected, a page is scrambled: nothing more to do.
    EXPECT_EQ(scramble(twice.page, kStrongest).page, twice.page);
}

// A target scrambled before is scrambled again only where it is a link a browser follows and
// reads as before: elsewhere, or with a byte that is no UTF-8, it stays already scrambled.
TEST(ProtectLinksLevel, ATargetScrambledBeforeStaysWhereNoLinkTakesIt) {
    const std::string scrambled =
        "&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#97;&#64;&#98;&#46;&#100;&#101;";
    const LinkRewriteOptions links{.method = ScrambleMethod::Decimal, .protect = {.links = true}};
    for (const std::string& page :
         {"<!-- <a href=\"" + scrambled + "\">old</a> -->",
          "<meta charset=\"utf-8\"><a href=\"" + scrambled + "\xC3x\">Mail</a>"}) {
        const RunResult run = scramble(page, links);
        EXPECT_EQ(run.page, page);
        ASSERT_FALSE(run.host.records.empty());
        EXPECT_EQ(run.host.records[0].kind, RecordKind::AlreadyScrambledLink);
    }
    const RunResult link = scramble("<a href=\"" + scrambled + "\">Mail</a>", links);
    ASSERT_EQ(link.host.records.size(), 1u);
    EXPECT_EQ(link.host.records[0].kind, RecordKind::RewrittenLink);
    EXPECT_EQ(withReferencesResolved(link.page), "<a href=\"mailto:%61@%62.%64%65\">Mail</a>");
}

TEST(ProtectTextLevel, BreaksAddressesTheAuthorWroteWithReferences) {
    const std::string page = "<p><a href=\"x\">list&#x40;&#0119;&#0051;.org</a> "
                             "&lt;CAJx&#64;mail.example.com&gt; node&#64;fidonet "
                             "<title>t&#64;example.org</title></p>";
    const RunResult run = scramble(page, {.protect = {.text = true}});
    EXPECT_EQ(run.page, "<p><a href=\"x\">list" + std::string(kBreak) +
                            "&#x40;&#0119;&#0051;.org</a> &lt;CAJx" + std::string(kBreak) +
                            "&#64;mail.example.com&gt; node&#64;fidonet "
                            "<title>t&#64;example.org</title></p>");
    ASSERT_EQ(run.host.records.size(), 2u);
    EXPECT_EQ(run.host.records[0].oldTag, "list&#x40;&#0119;&#0051;.org");
    EXPECT_EQ(run.host.records[1].newTag, "CAJx" + std::string(kBreak) + "&#64;mail.example.com");
    EXPECT_EQ(descramble(run.page, false).page,
              "<p><a href=\"x\">list@w3.org</a> &lt;CAJx@mail.example.com&gt; node@fidonet "
              "<title>t@example.org</title></p>");
}

// A link shown as an example in the text shows what it showed: only the links a browser
// follows are percent-encoded, with every link and without.
TEST(ProtectLinksLevel, AnExampleOfALinkInTheTextShowsAsBefore) {
    const std::string page = "<pre>&lt;a href=\"mailto:cy@example.org\"&gt;</pre>\n"
                             "<a href=\"mailto:cy@example.org\">Mail</a>";
    for (const bool allLinks : {false, true}) {
        const LinkRewriteOptions links{
            .method = ScrambleMethod::Decimal, .allLinks = allLinks, .protect = {.links = true}};
        const std::string scrambled = scramble(page, links).page;
        const std::string shown = withReferencesResolved(scrambled);
        EXPECT_NE(shown.find("<pre><a href=\"mailto:cy@example.org\"></pre>"), std::string::npos)
            << scrambled;
        EXPECT_NE(shown.find("<a href=\"mailto:%63%79@"), std::string::npos) << scrambled;
        EXPECT_EQ(descramble(scrambled, allLinks).page, page);
    }
}

// The list says what was written: the link's new tag shows its percent-encoded address, the
// text fragment its break; a dry run lists the same.
TEST(ProtectionLevels, RecordsShowWhatIsWritten) {
    const LinkRewriteOptions links{.method = ScrambleMethod::Decimal,
                                   .protect = {.links = true, .text = true}};
    const std::string page = "<a href=\"mailto:ab@c.de\">ab@c.de</a>";
    const RunResult run = scramble(page, links);
    ASSERT_EQ(run.host.records.size(), 2u);
    EXPECT_EQ(withReferencesResolved(run.host.records[0].newTag), "%61%62@%63.%64%65");
    EXPECT_EQ(run.host.records[1].newTag,
              "&#97;&#98;" + std::string(kBreak) + "&#64;&#99;&#46;&#100;&#101;");
    const RunResult dry = scramble(page, links, true);
    EXPECT_EQ(dry.page, page);
    ASSERT_EQ(dry.host.records.size(), 2u);
    EXPECT_EQ(dry.host.records[0].newTag, run.host.records[0].newTag);
    EXPECT_EQ(dry.host.records[1].newTag, run.host.records[1].newTag);

    // Turned back, the break has one row of its own, however often it stands.
    const RunResult back = descramble(run.page, false);
    EXPECT_EQ(back.page, page);
    std::size_t breakRows = 0;
    for (const ReplacementRecord& record : back.host.records)
        if (record.oldTag == kBreak) ++breakRows;
    EXPECT_EQ(breakRows, 1u);
}

// Without the levels, the same page gives the same bytes it always gave.
TEST(ProtectionLevels, OffLeavesTheScrambleAsItWas) {
    const std::string page = "<p><a href=\"mailto:ab@c.de?cc=d@e.f\">ab@c.de</a></p>";
    const LinkRewriteOptions plain{.method = ScrambleMethod::Decimal};
    const std::string scrambled = scramble(page, plain).page;
    EXPECT_EQ(scrambled.find('%'), std::string::npos);
    EXPECT_EQ(scrambled.find("<span"), std::string::npos);
    EXPECT_EQ(withReferencesResolved(scrambled), page);
}

} // namespace
} // namespace veilpost
