// A web archive (.mht) is read as a browser reads it: the HTML of each part with its
// quoted-printable escapes and soft line breaks undone. Scramble, check, descramble and audit
// treat that HTML as they treat the same page saved on its own, and write it back in the
// part's encoding; the archive's headers and other parts stay as they are.
#include "page/WebArchive.h"

#include "audit/PageAudit.h"
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace web_archive {
namespace {

using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

// As browsers save a page: the HTML quoted-printable, its "=" written "=3D", lines broken
// inside addresses, a windows-1252 part, a picture.
const std::string kHeader = "From: <Saved by Blink>\r\n"
                            "Subject: Kontakt\r\n"
                            "MIME-Version: 1.0\r\n"
                            "Content-Type: multipart/related;\r\n"
                            "\ttype=\"text/html\";\r\n"
                            "\tboundary=\"----MultipartBoundary--x----\"\r\n"
                            "\r\n";
const std::string kHtmlPart =
    "------MultipartBoundary--x----\r\n"
    "Content-Type: text/html\r\n"
    "Content-ID: <frame-1@mhtml.blink>\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<html><head><meta http-equiv=3D\"Content-Type\" content=3D\"text/html; charset=\r\n"
    "=3DUTF-8\"></head><body><p>Mail: <a href=3D\"mailto:info@example.org\">info@ex=\r\n"
    "ample.org</a></p><form><input value=3Dinfo@example.org></form><p>Gr=C3=BC=\r\n"
    "=C3=9Fe an a@b.de =E2=80=93 <a href=3D\"mailto:x@y.de?x=3D1&amp;y=3D2\">x</=\r\n"
    "a></p><script>var m =3D 'c@d.de';</script></body></html>\r\n";
const std::string kLatinPart = "------MultipartBoundary--x----\r\n"
                               "Content-Type: text/html; charset=\"windows-1252\"\r\n"
                               "Content-Transfer-Encoding: quoted-printable\r\n"
                               "\r\n"
                               "<p>Gr=FC=DFe: e@f.de</p>\r\n";
const std::string kPicture = "------MultipartBoundary--x----\r\n"
                             "Content-Type: image/png\r\n"
                             "Content-Transfer-Encoding: base64\r\n"
                             "\r\n"
                             "iVBORw0KGgo=\r\n"
                             "------MultipartBoundary--x------\r\n";
const std::string kArchive = kHeader + kHtmlPart + kLatinPart + kPicture;

struct RunResult {
    std::string page;
    ScriptedHost host;
};

RunResult scramble(const std::string& page, const LinkRewriteOptions& links,
                   const std::string& name) {
    TempDir dir;
    writeFile(dir / name, page);
    RunResult result;
    ScrambleRandom random(1);
    RunScramble({(dir / name).string()}, {.links = links}, result.host, kEnglish, random);
    result.page = readFile(dir / name);
    return result;
}

RunResult descramble(const std::string& page, bool allLinks, const std::string& name) {
    TempDir dir;
    writeFile(dir / name, page);
    RunResult result;
    RunDescramble({(dir / name).string()}, {.allLinks = allLinks}, result.host, kEnglish);
    result.page = readFile(dir / name);
    return result;
}

std::vector<std::string> htmlOf(const std::string& archive) {
    std::vector<std::string> texts;
    for (const WebArchivePart& part : readWebArchive(archive))
        texts.push_back(part.text);
    return texts;
}

std::vector<std::string> oldTags(const ScriptedHost& host) {
    std::vector<std::string> tags;
    for (const ReplacementRecord& record : host.records)
        tags.push_back(record.oldTag);
    return tags;
}

TEST(WebArchive, ReadsTheHtmlOfEachPartAsABrowserDoes) {
    const std::vector<std::string> html = htmlOf(kArchive);
    ASSERT_EQ(html.size(), 2u);
    EXPECT_NE(html[0].find("<a href=\"mailto:info@example.org\">info@example.org</a>"),
              std::string::npos);
    EXPECT_NE(html[0].find("<input value=info@example.org>"), std::string::npos);
    EXPECT_NE(html[0].find("Gr\xC3\xBC\xC3\x9F"
                           "e an a@b.de \xE2\x80\x93 "),
              std::string::npos);
    EXPECT_EQ(html[1], "<p>Gr\xC3\xBC\xC3\x9F"
                       "e: e@f.de</p>");
    EXPECT_TRUE(htmlOf("<html>From: a@b.de</html>").empty());
    // A page whose first lines merely mention a multipart type is no archive.
    EXPECT_TRUE(htmlOf("<p>Content-Type: multipart/related; boundary=b\n\n--b\n"
                       "Content-Type: text/html\n\n<p>x</p>\n--b--\n")
                    .empty());
}

TEST(WebArchive, NoEscapeNorSoftLineBreakIsPartOfAnAddress) {
    const RunResult archive = scramble(
        kArchive, {.filter = TagFilter::Email, .method = ScrambleMethod::Decimal}, "k.mht");
    EXPECT_EQ(
        oldTags(archive.host),
        (std::vector<std::string>{"mailto:info@example.org", "mailto:x@y.de?x=1&amp;y=2",
                                  "info@example.org", "info@example.org", "a@b.de", "e@f.de"}));
    EXPECT_EQ(archive.page.find("frame-1&#"), std::string::npos); // headers stay
    EXPECT_NE(htmlOf(archive.page)[0].find("<input value=&#105;&#110;"), std::string::npos);
}

// What every run does with the archive is what it does with each part's page on its own.
TEST(WebArchive, RunsTreatEachPartAsThePageItHolds) {
    const std::vector<std::string> pages = htmlOf(kArchive);
    const LinkRewriteOptions classic{.filter = TagFilter::Email, .method = ScrambleMethod::Decimal};
    const LinkRewriteOptions everything{.filter = TagFilter::Both,
                                        .method = ScrambleMethod::Decimal,
                                        .allLinks = true,
                                        .allAddresses = true};
    for (const LinkRewriteOptions& links : {classic, everything}) {
        const RunResult archive = scramble(kArchive, links, "k.mht");
        std::vector<std::string> expectedHtml, expectedTags;
        for (const std::string& page : pages) {
            const RunResult alone = scramble(page, links, "k.html");
            expectedHtml.push_back(alone.page);
            for (const std::string& tag : oldTags(alone.host))
                expectedTags.push_back(tag);
        }
        EXPECT_EQ(htmlOf(archive.page), expectedHtml);
        // The records (what check lists) hold no "3D" and no soft line break.
        EXPECT_EQ(oldTags(archive.host), expectedTags);
        // Headers, the other part and the lines without an address keep their bytes.
        EXPECT_EQ(archive.page.substr(0, kHeader.size()), kHeader);
        EXPECT_NE(archive.page.find("=3DUTF-8\"></head><body><p>Mail: "), std::string::npos);
        EXPECT_EQ(archive.page.substr(archive.page.size() - kPicture.size()), kPicture);

        for (const bool allLinks : {false, true}) {
            const RunResult back = descramble(archive.page, allLinks, "k.mht");
            std::vector<std::string> expectedBack;
            for (const std::string& page : expectedHtml)
                expectedBack.push_back(descramble(page, allLinks, "k.html").page);
            EXPECT_EQ(htmlOf(back.page), expectedBack);
            EXPECT_EQ(htmlOf(back.page), pages);
        }
    }
}

// An archive whose HTML cannot be read (a windows-1252 part's quoted-printable body with a
// raw 8-bit byte) is no page of HTML either: its headers are never scrambled.
TEST(WebArchive, AnArchiveWithoutReadableHtmlStaysAsItIs) {
    const std::string unreadable = kHeader +
                                   "------MultipartBoundary--x----\r\n"
                                   "Content-Type: text/html; charset=\"windows-1252\"\r\n"
                                   "Content-ID: <frame-1@mhtml.blink>\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n"
                                   "\r\n"
                                   "<p>Gr\xFC\xDF: e@f.de</p>\r\n"
                                   "------MultipartBoundary--x------\r\n";
    ASSERT_TRUE(isWebArchive(unreadable));
    ASSERT_TRUE(readWebArchive(unreadable).empty());
    const LinkRewriteOptions links{.filter = TagFilter::Both, .allAddresses = true};
    EXPECT_EQ(scramble(unreadable, links, "u.mht").page, unreadable);
    EXPECT_FALSE(isWebArchive("<p>From: a@b.de</p>"));
}

TEST(WebArchive, AuditReadsThePartsAndPointsIntoTheArchive) {
    std::vector<std::string> expected;
    for (const std::string& page : htmlOf(kArchive))
        for (const AuditFinding& finding : AuditPage(page))
            expected.push_back(finding.text + " " + auditReasonName(finding.reason));
    std::vector<std::string> found;
    for (const AuditFinding& finding : AuditPage(kArchive)) {
        found.push_back(finding.text + " " + auditReasonName(finding.reason));
        // The archive writes the address's first character there.
        EXPECT_EQ(kArchive[finding.offset], finding.text[0]) << finding.text;
    }
    EXPECT_EQ(found, expected);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "mailto:info@example.org link-not-scrambled");
    const AuditFinding first = AuditPage(kArchive).front();
    EXPECT_EQ(first.line, 14u);
    EXPECT_EQ(first.column, 44u);
}

} // namespace
} // namespace web_archive
} // namespace veilpost
