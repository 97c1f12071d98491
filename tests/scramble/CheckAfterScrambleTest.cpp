// A check (a scramble in test mode) after a scramble with the same options finds nothing: a
// link whose every occurrence stands where a scramble does not go (scripts, style sheets) is
// neither rewritten, recorded nor counted, so it is not listed again and again.
#include "scramble/ScrambleRun.h"
#include "support/CorpusPages.h"
#include "support/DecimalReferences.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace veilpost::check_after_scramble {
namespace {

namespace fs = std::filesystem;
using testing_support::dec;
using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

bool isFinding(const ReplacementRecord& record) {
    return record.kind == RecordKind::RewrittenLink ||
           record.kind == RecordKind::ReplacedTextFragment;
}

std::vector<ReplacementRecord> findingsOf(const ScriptedHost& host) {
    std::vector<ReplacementRecord> findings;
    std::copy_if(host.records.begin(), host.records.end(), std::back_inserter(findings), isFinding);
    return findings;
}

std::string describe(const std::vector<ReplacementRecord>& records) {
    std::string text;
    for (const ReplacementRecord& r : records)
        text += r.path + ": " + r.oldTag + "\n";
    return text;
}

// Scrambles the pages, or checks them when `check` is set (a test-mode run that writes nothing).
RunOutcome runOver(const std::vector<std::string>& paths, const LinkRewriteOptions& links,
                   bool check, ScriptedHost& host) {
    ScrambleRandom random(7);
    const ScrambleRunOptions options{
        .links = links,
        .writing = {.saveMode = SaveMode::OncePerPage, .testMode = check},
        .pageSeed = 0};
    return RunScramble(paths, options, host, kEnglish, random);
}

// In an expected page "{M}" stands for the scrambled "mailto:i@x.org", "{T}" for "i@x.org" and
// "{U}" for "http://x.org/", "{A}" for "http://a.org/1/http://x.org/", each in Decimal.
std::string expand(std::string page) {
    for (const auto& [mark, by] :
         {std::pair<std::string, std::string>{"{M}", dec("mailto:i@x.org")},
          {"{T}", dec("i@x.org")},
          {"{U}", dec("http://x.org/")},
          {"{A}", dec("http://a.org/1/http://x.org/")}})
        for (std::size_t p = page.find(mark); p != std::string::npos; p = page.find(mark, p))
            page.replace(p, mark.size(), by);
    return page;
}

struct ShapeCase : testing_support::NamedCase<ShapeCase> {
    std::string page;
    LinkRewriteOptions links;
    std::uint64_t replacedTags, replacedTexts;
    std::string scrambled; // the page after the scramble
};

class PageShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(PageShapes, ScrambleCountsOnlyWhatItRewritesAndACheckAfterItFindsNothing) {
    const ShapeCase& c = GetParam();
    TempDir dir;
    const std::string path = (dir / "p.html").string();
    writeFile(path, c.page);

    ScriptedHost scramble;
    const RunOutcome first = runOver({path}, c.links, false, scramble);
    EXPECT_EQ(readFile(path), expand(c.scrambled));
    EXPECT_EQ(first.statistics.replacedTags, c.replacedTags);
    EXPECT_EQ(first.statistics.replacedTexts, c.replacedTexts);
    const auto records = findingsOf(scramble);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& r) { return r.kind == RecordKind::RewrittenLink; }),
              static_cast<std::ptrdiff_t>(c.replacedTags))
        << describe(records);

    ScriptedHost check;
    const RunOutcome second = runOver({path}, c.links, true, check);
    EXPECT_EQ(describe(findingsOf(check)), "");
    EXPECT_EQ(second.statistics.replacedTags, 0u);
    EXPECT_EQ(second.statistics.replacedTexts, 0u);
}

constexpr LinkRewriteOptions kEmail{
    .filter = TagFilter::Email, .method = ScrambleMethod::Decimal, .includeText = true};
constexpr LinkRewriteOptions kEmailAllLinks{.filter = TagFilter::Email,
                                            .method = ScrambleMethod::Decimal,
                                            .includeText = true,
                                            .allLinks = true};
constexpr LinkRewriteOptions kUrls{
    .filter = TagFilter::Urls, .method = ScrambleMethod::Decimal, .includeText = true};
constexpr LinkRewriteOptions kBothHttps{.filter = TagFilter::Both,
                                        .method = ScrambleMethod::Decimal,
                                        .includeText = true,
                                        .httpsLikeHttp = true};

const std::string kWrite =
    R"(<script>document.write('<a href="mailto:i@x.org">mail</a>');</script>)";

INSTANTIATE_TEST_SUITE_P(
    Table, PageShapes,
    testing::Values(
        ShapeCase{"LinkWrittenByAScript", kWrite + "<p>Hi</p>", kEmail, 0, 0, kWrite + "<p>Hi</p>"},
        ShapeCase{"LinkWrittenByAScriptWithAllLinks", kWrite, kEmailAllLinks, 0, 0, kWrite},
        // The script's link comes first: its rewrite reaches the page's own link, as a second
        // link of the same target would (counted twice, the page's link scrambled once).
        ShapeCase{"ScriptLinkAndTheSameLinkInThePage", kWrite + R"(<a href="mailto:i@x.org">i</a>)",
                  kEmail, 2, 0, kWrite + R"(<a href="{M}">i</a>)"},
        ShapeCase{"ScriptLinkAndAnAreaWithItsTarget",
                  kWrite + R"(<map><area href="mailto:i@x.org"></map>)", kEmail, 1, 0,
                  kWrite + R"(<map><area href="{M}"></map>)"},
        ShapeCase{"ScriptLinkAndAnAreaWithAllLinks",
                  kWrite + R"(<map><area href="mailto:i@x.org"></map>)", kEmailAllLinks, 1, 0,
                  kWrite + R"(<map><area href="{M}"></map>)"},
        ShapeCase{"LinkInAStyleSheetComment",
                  R"(<style>/* <a href="mailto:i@x.org"> */ a { color: red }</style>)", kEmail, 0,
                  0, R"(<style>/* <a href="mailto:i@x.org"> */ a { color: red }</style>)"},
        ShapeCase{"LinkInAnHtmlCommentIsScrambled", R"(<!-- <a href="mailto:i@x.org">old</a> -->)",
                  kEmail, 1, 0, R"(<!-- <a href="{M}">old</a> -->)"},
        // Both of its places count, as two places of an address do; only the page's is scrambled.
        ShapeCase{"AddressInJsonLd",
                  R"(<script type="application/ld+json">{"email": "mailto:i@x.org"}</script>)"
                  R"(<p>Mail: i@x.org</p>)",
                  kEmail, 0, 2,
                  R"(<script type="application/ld+json">{"email": "mailto:i@x.org"}</script>)"
                  R"(<p>Mail: {T}</p>)"},
        // Scrambled with its "--", the comment would stay open and hide the rest of the page.
        ShapeCase{"AddressRightBeforeACommentEnd", "<!-- i@x.org--><p>Mail i@x.org</p>", kEmail, 0,
                  2, "<!-- {T}--><p>Mail {T}</p>"},
        // A link left alone leaves its address in the text alone too.
        ShapeCase{"WebLinkWrittenByAScript",
                  R"(<script>document.write('<a href="http://x.org/">x</a>');</script>)"
                  R"(<p>http://x.org/</p>)",
                  kUrls, 0, 0,
                  R"(<script>document.write('<a href="http://x.org/">x</a>');</script>)"
                  R"(<p>http://x.org/</p>)"},
        ShapeCase{"WebLinkInAScriptAndInThePage",
                  R"(<script>document.write('<a href="http://x.org/">x</a>');</script>)"
                  R"(<a href="http://x.org/">http://x.org/</a>)",
                  kUrls, 2, 2,
                  R"(<script>document.write('<a href="http://x.org/">x</a>');</script>)"
                  R"(<a href="{U}">{U}</a>)"},
        // The address's plain-text step comes after every link, so it never cuts into the
        // archive's link, which is scrambled whole.
        ShapeCase{"ArchiveLinkHoldingAnotherLink",
                  R"(<a href="http://x.org/">x</a> <a href="http://a.org/1/http://x.org/">old</a>)",
                  kUrls, 2, 2, R"(<a href="{U}">x</a> <a href="{A}">old</a>)"},
        ShapeCase{"HttpsLinkWrittenByAScript",
                  R"(<script>w('<a href="https://x.org/">x</a>')</script>)", kBothHttps, 0, 0,
                  R"(<script>w('<a href="https://x.org/">x</a>')</script>)"},
        // An anchor whose closing quote is missing is never in a shape the rewrite takes; the
        // text pass scrambles its address after "mailto:".
        ShapeCase{"LinkWithoutItsClosingQuote", R"(<a href="mailto:i@x.org>mail</a>)", kEmail, 0, 1,
                  R"(<a href="mailto:{T}>mail</a>)"}),
    testing_support::caseName);

// Pages held in memory that the run finds without looking at the disk.
class CorpusFiles : public testing_support::MemoryPageFiles {
public:
    bool exists(const fs::path& path) override { return pages.count(path.string()) > 0; }
};

TEST(CheckAfterScramble, FindsNothingOnAnyCorpusPage) {
    const auto corpus = testing_support::corpusPages();
    if (corpus.empty()) GTEST_SKIP() << "corpus not present";
    CorpusFiles original;
    std::vector<std::string> paths;
    for (const auto& path : corpus) {
        paths.push_back(path.string());
        original.pages[paths.back()] = readFile(path);
    }
    ASSERT_GT(paths.size(), 50u);

    const LinkRewriteOptions optionSets[] = {
        {.filter = TagFilter::Email, .method = ScrambleMethod::Mixed, .includeText = true},
        {.filter = TagFilter::Both,
         .method = ScrambleMethod::Mixed,
         .includeText = true,
         .httpsLikeHttp = true},
        {.filter = TagFilter::Urls, .method = ScrambleMethod::Hexadecimal, .includeText = true},
        {.filter = TagFilter::Both,
         .method = ScrambleMethod::Mixed,
         .includeText = true,
         .allLinks = true},
        {.filter = TagFilter::Email, .method = ScrambleMethod::Decimal, .allLinks = true},
    };
    for (const LinkRewriteOptions& links : optionSets) {
        CorpusFiles files = original;
        ScrambleRandom random(3);
        ScriptedHost scramble, check;
        const auto run = [&](bool testMode, ScriptedHost& host) {
            const ScrambleRunOptions options{
                .links = links,
                .writing = {.saveMode = SaveMode::OncePerPage, .testMode = testMode},
                .files = &files};
            return RunScramble(paths, options, host, kEnglish, random);
        };
        const RunOutcome scrambled = run(false, scramble);
        ASSERT_EQ(scrambled.statistics.failedFiles, 0u);
        EXPECT_GT(findingsOf(scramble).size(), 100u);
        const RunOutcome checked = run(true, check);
        EXPECT_EQ(describe(findingsOf(check)), "")
            << "filter " << static_cast<int>(links.filter) << ", all links " << links.allLinks;
        EXPECT_EQ(checked.statistics.replacedTags, 0u);
        EXPECT_EQ(checked.statistics.replacedTexts, 0u);
    }
}

} // namespace
} // namespace veilpost::check_after_scramble
