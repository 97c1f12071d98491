// Elements whose content a browser reads as raw text, references not decoded: <xmp> and
// <plaintext> like scripts and style sheets, and a script that holds "<!--" up to the end a
// browser gives it. Neither scramble (in any mode), descramble nor check touches them.
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace raw_text_elements {
namespace {

using testing_support::dec;
using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

struct PageAfterRun {
    std::string page;
    ScriptedHost host;
};

PageAfterRun scramble(const std::string& page, const LinkRewriteOptions& links) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    PageAfterRun outcome;
    ScrambleRandom random(1);
    RunScramble({(dir / "p.html").string()}, {.links = links}, outcome.host, kEnglish, random);
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

PageAfterRun descramble(const std::string& page, bool allLinks) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    PageAfterRun outcome;
    RunDescramble({(dir / "p.html").string()}, {.allLinks = allLinks}, outcome.host, kEnglish);
    outcome.page = readFile(dir / "p.html");
    return outcome;
}

const LinkRewriteOptions kClassic{.filter = TagFilter::Email, .method = ScrambleMethod::Decimal};
const LinkRewriteOptions kEverything{.filter = TagFilter::Both,
                                     .method = ScrambleMethod::Decimal,
                                     .httpsLikeHttp = true,
                                     .allLinks = true,
                                     .allAddresses = true};

// `raw` is the element with its content, as it must stay; the page puts an address before it
// that every scramble replaces, and `after` behind it.
struct RawCase : testing_support::NamedCase<RawCase> {
    std::string raw;
    std::string after = "";
};

const std::string kBefore = "<p>c@d.de</p>\n";

class RawTextElements : public testing::TestWithParam<RawCase> {};

TEST_P(RawTextElements, ScrambleAndCheckLeaveThemAlone) {
    const std::string page = kBefore + GetParam().raw + GetParam().after;
    for (const LinkRewriteOptions& links : {kClassic, kEverything}) {
        const PageAfterRun s = scramble(page, links);
        EXPECT_EQ(s.page.substr(0, s.page.find('\n') + 1), "<p>" + dec("c@d.de") + "</p>\n");
        EXPECT_NE(s.page.find(GetParam().raw), std::string::npos) << s.page;
        // The records (what check lists) hold only the address before the element.
        ASSERT_EQ(s.host.records.size(), 1u) << s.host.records.back().oldTag;
        EXPECT_EQ(s.host.records[0].oldTag, "c@d.de");
    }
}

TEST_P(RawTextElements, DescrambleLeavesThemAlone) {
    // The same element with references inside it, which a browser shows as written.
    std::string raw = GetParam().raw;
    for (std::size_t at = raw.find("a@b.de"); at != std::string::npos; at = raw.find("a@b.de"))
        raw.replace(at, 6, dec("a@b.de"));
    const std::string page = "<p>" + dec("c@d.de") + "</p>\n" + raw + GetParam().after;
    for (const bool allLinks : {false, true}) {
        const PageAfterRun d = descramble(page, allLinks);
        EXPECT_EQ(d.page, kBefore + raw + GetParam().after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, RawTextElements,
    testing::Values(
        RawCase{"Xmp", "<xmp>mail a@b.de, <a href=\"mailto:a@b.de\">a@b.de</a></xmp>", "\n<p>"},
        RawCase{"XmpInUpperCase", "<XMP class=x>\n=a@b.de <a href=mailto:a@b.de>x</a>\n</XMP >",
                "\n"},
        RawCase{"Plaintext",
                "<plaintext>mail a@b.de <a href=\"mailto:a@b.de\">x</a></plaintext> a@b.de"},
        RawCase{"ScriptThatWritesAScriptInsideAComment",
                "<script><!--\ndocument.write('<script src=\"x.js\"></script>');\n"
                "location.href='mailto:a@b.de';\n--></script>",
                "\n"},
        RawCase{"ScriptWithAnAnchorAfterTheInnerEndTag",
                "<script type=\"text/javascript\"><!--\n"
                "w(\"<SCRIPT>x()</SCRIPT>\"); w('<a href=\"mailto:a@b.de\">a@b.de</a>');\n"
                "// --></script>",
                "\n"}),
    testing_support::caseName);

TEST(RawTextElements, ScriptContentEndsWhereABrowserEndsIt) {
    // "-->" leaves the escaped part, so the next "</script>" ends the script; an inner
    // "<script>" starts nothing when no "<!--" stands before it.
    const std::string page = "<script><!-- w('<script></script>') --></script>\n<p>a@b.de "
                             "<script>w('<script>')</script><p>e@f.de</p>";
    const PageAfterRun s = scramble(page, kClassic);
    EXPECT_EQ(s.page, "<script><!-- w('<script></script>') --></script>\n<p>" + dec("a@b.de") +
                          " <script>w('<script>')</script><p>" + dec("e@f.de") + "</p>");
}

} // namespace
} // namespace raw_text_elements
} // namespace veilpost
