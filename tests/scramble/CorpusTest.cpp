// Real pages from public sites: scrambling must leave what a browser shows unchanged.
#include "html/AnchorScanner.h"
#include "html/HtmlTokenizer.h"
#include "page/PageEncoding.h"
#include "scramble/LinkRewritePass.h"
#include "scramble/TextAddressPass.h"
#include "support/BrowserReading.h"
#include "support/CorpusPages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;

using testing_support::asBrowserReadsIt;
using testing_support::corpusPages;

// Both filters, plain text included, https too: everything the program can change (with
// allAddresses, plain-text addresses whatever stands before them too).
std::string scramble(std::string text, std::vector<ReplacementRecord>& records,
                     bool allAddresses = false) {
    ScrambleRandom random(5);
    RunStatistics statistics;
    const LinkRewriteOptions options{.filter = TagFilter::Both,
                                     .method = ScrambleMethod::Mixed,
                                     .httpsLikeHttp = true,
                                     .allAddresses = allAddresses};
    std::vector<std::string> targets = FindAnchorTags(text);
    LinkRewritePass links(std::move(text), std::move(targets), options);
    while (links.handled() < links.targets().size())
        links.processNext("p", "p", random, records, statistics);
    links.finishTextSteps(random, statistics);
    text = links.takeText();
    TextAddressPass pass(text, ScrambleMethod::Mixed, random,
                         allAddresses ? AddressLeads::AnyCharacter : AddressLeads::LeadCharacters);
    for (std::size_t i = 0; i < pass.count(); ++i)
        if (auto record = pass.replaceAddress(i, "p", "p")) records.push_back(*record);
    pass.finish();
    return text;
}

TEST(Corpus, ScrambledPagesReadTheSameInABrowser) {
    const auto pages = corpusPages();
    if (pages.empty()) GTEST_SKIP() << "corpus not present";
    std::size_t changedPages = 0;
    for (const fs::path& path : pages) {
        // Each page is read in the encoding a browser chooses for it.
        const DecodedPage page = decodePage(testing_support::readFile(path));
        ASSERT_TRUE(page.failure.empty()) << path;
        std::vector<ReplacementRecord> records;
        const std::string scrambled = scramble(page.text, records);
        if (scrambled != page.text) ++changedPages;
        EXPECT_EQ(asBrowserReadsIt(scrambled), asBrowserReadsIt(page.text)) << path;
        // Lines and the encoding survive: the same number of line breaks, and bytes that
        // encode back in the page's own encoding.
        EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), '\n'),
                  std::count(page.text.begin(), page.text.end(), '\n'))
            << path;
        EXPECT_EQ(decodePage(encodePage(scrambled, page.encoding)).text, scrambled) << path;
    }
    EXPECT_GT(changedPages, 50u);
}

// The markup a browser builds its page from: every tag by name, every comment and every
// element read as text, in page order.
std::string markup(std::string_view text) {
    const HtmlTokens tokens = TokenizeHtml(text);
    std::string out;
    for (const HtmlTag& tag : tokens.tags)
        out += (tag.endTag ? "</" : "<") + tag.name + ">";
    out += " comments: " + std::to_string(tokens.comments.size());
    for (const HtmlSpan& raw : tokens.rawContents)
        out += " " + raw.element;
    return out;
}

TEST(Corpus, PagesWithEveryAddressScrambledReadTheSameInABrowser) {
    const auto pages = corpusPages();
    if (pages.empty()) GTEST_SKIP() << "corpus not present";
    std::size_t morePages = 0;
    for (const fs::path& path : pages) {
        const DecodedPage page = decodePage(testing_support::readFile(path));
        ASSERT_TRUE(page.failure.empty()) << path;
        std::vector<ReplacementRecord> classicRecords, records;
        const std::string classic = scramble(page.text, classicRecords);
        const std::string scrambled = scramble(page.text, records, true);
        if (scrambled != classic) ++morePages;
        EXPECT_EQ(asBrowserReadsIt(scrambled), asBrowserReadsIt(page.text)) << path;
        EXPECT_EQ(markup(scrambled), markup(page.text)) << path;
        EXPECT_EQ(decodePage(encodePage(scrambled, page.encoding)).text, scrambled) << path;
    }
    // Pages with addresses after "(", quotes and the like (30 when this was written).
    EXPECT_GT(morePages, 20u);
}

} // namespace
} // namespace veilpost
