// Scrambling and then descrambling a page gives the page back, and a browser reads the
// scrambled page as the original.
#include "codec/CaseFold.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/BrowserReading.h"
#include "support/CorpusPages.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sstream>
#include <tuple>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kEnglish;
using testing_support::MemoryPageFiles;
using testing_support::withReferencesResolved;

struct RoundTripCase : testing_support::NamedCase<RoundTripCase> {
    std::string page;
    std::string address; // must not be readable in the scrambled page
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, EveryMethodGivesThePageBack) {
    for (const ScrambleMethod method :
         {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal, ScrambleMethod::Mixed}) {
        SCOPED_TRACE(static_cast<int>(method));
        TempDir dir;
        const std::string path = (dir / "p.htm").string();
        writeFile(path, GetParam().page);
        ScriptedHost scrambleHost, descrambleHost;
        ScrambleRandom random(7);
        const ScrambleRunOptions options{
            .links = {.filter = TagFilter::Both, .method = method, .includeText = true}};
        RunScramble({path}, options, scrambleHost, kEnglish, random);
        const std::string scrambled = readFile(path);
        EXPECT_EQ(scrambled.find(GetParam().address), std::string::npos) << scrambled;
        EXPECT_EQ(withReferencesResolved(scrambled), withReferencesResolved(GetParam().page))
            << scrambled;

        RunDescramble({path}, {}, descrambleHost, kEnglish);
        EXPECT_EQ(readFile(path), GetParam().page);
        // No fragment took in one of the page's own references around an address.
        for (const ReplacementRecord& record : descrambleHost.records) {
            if (record.kind != RecordKind::ReplacedTextFragment) continue;
            for (std::size_t amp = record.oldTag.find('&'); amp != std::string::npos;
                 amp = record.oldTag.find('&', amp + 1)) {
                const auto reference = htmlReferenceAt(record.oldTag, amp);
                ASSERT_TRUE(reference) << record.oldTag;
                EXPECT_FALSE(reference->character == ' ' || reference->character == '<' ||
                             reference->character == '>' || record.oldTag[amp + 1] != '#')
                    << record.oldTag;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTripTest,
    testing::Values(
        RoundTripCase{"MailingListSender",
                      "<pre>From: John &lt;john@example.org&gt;\r\nDate: today</pre>",
                      "john@example.org"},
        RoundTripCase{"EscapedMarkup",
                      "<pre>&lt;form action=&quot;mailto:john@example.org&quot;&gt;</pre>",
                      "john@example.org"},
        RoundTripCase{"NumbersOfLeadCharacters",
                      "<p>&#60;john@example.org&#62; or&#32;jane@example.org&#x3E;</p>",
                      "@example.org"},
        RoundTripCase{"NoBreakSpaces",
                      "<p>Mail:&nbsp;john@example.org,\xC2\xA0jane@example.org</p>",
                      "@example.org"},
        RoundTripCase{"LinkAndText",
                      "<p><a href=\"mailto:john@example.org\">&lt;john@example.org&gt;</a></p>",
                      "john@example.org"}),
    testing_support::caseName);

// Pages held in memory that the runs find without looking at the disk.
class CorpusFiles : public MemoryPageFiles {
public:
    bool exists(const std::filesystem::path& path) override {
        return pages.count(path.string()) > 0;
    }
};

// A host that keeps no records: the runs over the corpus need only the pages.
class PagesOnlyHost : public ScriptedHost {
public:
    [[nodiscard]] bool keepsRecords() const override { return false; }
    [[nodiscard]] bool wantsPageTexts() const override { return false; }
};

std::string describe(const LinkRewriteOptions& links) {
    std::ostringstream out;
    out << "method " << static_cast<int>(links.method) << ", filter "
        << static_cast<int>(links.filter) << ", text " << links.includeText << ", all links "
        << links.allLinks << ", all addresses " << links.allAddresses << ", protect links "
        << links.protect.links << ", protect text " << links.protect.text;
    return out.str();
}

// Every option set whose options change what a scramble does: each filter with and without
// plain text and every link, every address where plain-text addresses are scrambled, and the
// protection levels; the methods take turns over them.
std::vector<LinkRewriteOptions> everyOptionSet() {
    std::vector<LinkRewriteOptions> sets;
    const ScrambleMethod methods[] = {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal,
                                      ScrambleMethod::Mixed};
    for (const TagFilter filter : {TagFilter::Email, TagFilter::Urls, TagFilter::Both})
        for (const bool includeText : {false, true})
            for (const bool allLinks : {false, true})
                for (const bool allAddresses : {false, true}) {
                    if (allAddresses && (!includeText || filter == TagFilter::Urls)) continue;
                    sets.push_back({.filter = filter,
                                    .method = methods[sets.size() % 3],
                                    .includeText = includeText,
                                    .httpsLikeHttp = sets.size() % 2 == 1,
                                    .allLinks = allLinks,
                                    .allAddresses = allAddresses});
                }
    // The protection against parsing harvesters, alone and with every link and address.
    for (const auto& [filter, allLinks, protect] :
         {std::tuple{TagFilter::Email, false, ProtectionLevels{.links = true, .text = true}},
          std::tuple{TagFilter::Both, true, ProtectionLevels{.links = true, .text = true}},
          std::tuple{TagFilter::Email, true, ProtectionLevels{.links = true}},
          std::tuple{TagFilter::Both, false, ProtectionLevels{.text = true}}})
        sets.push_back({.filter = filter,
                        .method = methods[sets.size() % 3],
                        .includeText = true,
                        .allLinks = allLinks,
                        .allAddresses = allLinks,
                        .protect = protect});
    return sets;
}

// Where two pages first differ, with some text around it.
std::string firstDifference(std::string_view got, std::string_view want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i])
        ++i;
    const std::size_t from = i > 60 ? i - 60 : 0;
    return "got:  " + std::string(got.substr(from, 120)) +
           "\nwant: " + std::string(want.substr(from, 120));
}

// The page with every "href=" in lower case, as the anchor scan's rewrite writes it.
std::string withLowerCaseHref(std::string text) {
    for (std::size_t i = 0; i + 5 <= text.size(); ++i)
        if (equalsIgnoreCase(std::string_view(text).substr(i, 5), "href="))
            text.replace(i, 5, "href=");
    return text;
}

// Every page, scrambled and then descrambled with every option set, comes back byte for byte,
// but for the two shapes that cannot: "HREF=" written in upper case comes back as "href=",
// and references that the page already held where the descramble looks for scrambled text
// come back as characters. A page of that shape comes back as a descramble of the original
// makes it.
TEST(RoundTripCorpus, EveryPageComesBackByteForByte) {
    const auto corpus = testing_support::corpusPages();
    if (corpus.empty()) GTEST_SKIP() << "corpus not present";
    CorpusFiles original;
    std::vector<std::string> paths;
    for (const auto& path : corpus) {
        paths.push_back(path.string());
        original.pages[paths.back()] = readFile(path);
    }
    const PageWriting writing{.saveMode = SaveMode::OncePerPage};
    std::map<bool, CorpusFiles> descrambledOriginal; // by allLinks
    for (const bool allLinks : {false, true}) {
        CorpusFiles& files = descrambledOriginal[allLinks] = original;
        PagesOnlyHost host;
        RunDescramble(paths, {.writing = writing, .files = &files, .allLinks = allLinks}, host,
                      kEnglish);
    }
    std::size_t byteForByte = 0;
    for (const LinkRewriteOptions& links : everyOptionSet()) {
        SCOPED_TRACE(describe(links));
        CorpusFiles files = original;
        ScrambleRandom random(11);
        PagesOnlyHost scrambleHost, descrambleHost;
        RunScramble(paths, {.links = links, .writing = writing, .files = &files, .pageSeed = 42},
                    scrambleHost, kEnglish, random);
        RunDescramble(paths, {.writing = writing, .files = &files, .allLinks = links.allLinks},
                      descrambleHost, kEnglish);
        for (const std::string& path : paths) {
            const std::string& page = files.pages[path];
            if (page == original.pages[path]) {
                ++byteForByte;
                continue;
            }
            const std::string got = withLowerCaseHref(page);
            const std::string want =
                withLowerCaseHref(descrambledOriginal[links.allLinks].pages[path]);
            EXPECT_TRUE(got == want) << path << "\n" << firstDifference(got, want);
        }
    }
    // Most pages come back exactly (2,618 of 3,056 when this was written; the others hold an
    // upper-case "HREF=" or references of their own).
    EXPECT_GT(byteForByte, paths.size() * everyOptionSet().size() * 3 / 4);
}

} // namespace
} // namespace veilpost
