// The one-pass link rewrite and address pass against the passes they replace (one full
// search-and-replace per key, kept in tests/support as the reference), on random pages full of
// repeated, overlapping and prefix-sharing targets and addresses.
#include "html/AnchorScanner.h"
#include "page/PageEncoding.h"
#include "scramble/LinkRewritePass.h"
#include "scramble/TextAddressPass.h"
#include "support/CorpusPages.h"
#include "support/ReferencePasses.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace veilpost {
namespace {

using reference::PageResult;

// The run's way through one page with the one-pass passes; `steps` gets the page text after
// every link target (what a run that writes after every change writes).
PageResult onePass(std::string text, const LinkRewriteOptions& options, ScrambleRandom& random,
                   std::vector<std::string>* steps = nullptr) {
    PageResult result;
    // The targets are taken from the text before the next statement moves it into the pass; from
    // then on the page can only be read through links.text() or links.takeText().
    std::vector<std::string> targets = FindAnchorTags(text);
    LinkRewritePass links(std::move(text), std::move(targets), options);
    // Ends only because each processNext raises handled(). One step is stored per target, as in
    // referencePass, so the two step lists can be compared entry by entry.
    while (links.handled() < links.targets().size()) {
        links.processNext("p.htm", "/p.htm", random, result.records, result.statistics);
        if (steps) steps->push_back(links.text());
    }
    // Must wait until the last target is handled and come before takeText(), since referencePass
    // also runs its plain-text steps after its link loop and draws from the generator in that
    // order.
    links.finishTextSteps(random, result.statistics);
    result.text = links.takeText();
    // The same condition stands in referencePass and has to stay equal to it. With TagFilter::Urls
    // neither side looks at addresses, whatever includeText says.
    if (options.includeText &&
        (options.filter == TagFilter::Email || options.filter == TagFilter::Both)) {
        TextAddressPass pass(result.text, options.method, random,
                             options.allAddresses ? AddressLeads::AnyCharacter
                                                  : AddressLeads::LeadCharacters);
        // An address that gives no record is passed over: it adds neither to the records nor to
        // replacedTexts, and the index still moves on.
        for (std::size_t i = 0; i < pass.count(); ++i)
            if (auto record = pass.replaceAddress(i, "p.htm", "/p.htm")) {
                result.records.push_back(*record);
                ++result.statistics.replacedTexts;
            }
        pass.finish();
    }
    return result;
}

// The reference, with the page text after every link target.
PageResult referencePass(std::string text, const LinkRewriteOptions& options,
                         ScrambleRandom& random, std::vector<std::string>* steps = nullptr) {
    PageResult result;
    // Lives for the whole page, because each processLinkTarget call is handed what the calls
    // before it left here.
    reference::RewrittenLinks rewritten;
    std::vector<std::string> webAddresses;
    // The range is evaluated once, so the list is that of the untouched page although the loop
    // body rewrites text. onePass fixes its list at the same point.
    for (const std::string& target : FindAnchorTags(text)) {
        // The order of the two conditions matters: processLinkTarget must run for every target
        // because it changes the page, the records and the statistics, while hasPlainTextStep is
        // asked only about targets for which it returned true.
        if (reference::processLinkTarget(text, "p.htm", "/p.htm", target, options, random,
                                         result.records, result.statistics, rewritten) &&
            reference::hasPlainTextStep(target, options))
            webAddresses.push_back(target);
        if (steps) steps->push_back(text);
    }
    // Runs in target order after all links are done. Doing a step inside the loop above would
    // change both the stored steps and the order of the random draws.
    for (const std::string& address : webAddresses)
        reference::plainTextUrlStep(text, address, options, random, result.statistics);
    if (options.includeText &&
        (options.filter == TagFilter::Email || options.filter == TagFilter::Both)) {
        reference::AddressPass pass(text, options.method, random,
                                    options.allAddresses ? AddressLeads::AnyCharacter
                                                         : AddressLeads::LeadCharacters);
        for (std::size_t i = 0; i < pass.addresses().size(); ++i)
            if (auto record = pass.replaceAddress(i, "p.htm", "/p.htm")) {
                result.records.push_back(*record);
                ++result.statistics.replacedTexts;
            }
    }
    result.text = std::move(text);
    return result;
}

// Random pages built from few pieces, so that targets and addresses repeat, differ only in
// letter case, begin with one another, and stand in every place the passes treat differently.
class PageMaker {
public:
    // A seed repeats its pages within one build. Each draw moves the generator on, so adding,
    // removing or reordering a draw anywhere in the class changes all pages that follow.
    explicit PageMaker(std::uint32_t seed) : m_rng(seed) {}

    std::string page() {
        const std::size_t pieces = 1 + m_rng() % 24;
        std::string page;
        for (std::size_t i = 0; i < pieces; ++i)
            page += piece();
        return page;
    }

private:
    // The list must not be empty, as its size is the divisor, and it must outlive the returned
    // reference. The callers pass static or member lists, which meet both.
    template <class T> const T& pick(const std::vector<T>& items) {
        return items[m_rng() % items.size()];
    }

    std::string address() {
        // "a" begins "ab" and differs from "A" only in case; the escaped bytes are a two-byte
        // UTF-8 letter, and "a&b" puts a bare ampersand into the address.
        static const std::vector<std::string> users = {"a",   "ab",        "A",  "x.y",
                                                       "a-b", "m\xC3\xBC", "a&b"};
        static const std::vector<std::string> hosts = {"b.c",  "b.co",  "B.C",
                                                       "b.c.", "b-c.d", "b.c&x"};
        std::string a = pick(users) + "@" + pick(hosts);
        if (m_rng() % 6 == 0) a += "," + pick(users) + "@" + pick(hosts);
        if (m_rng() % 10 == 0) a += "@" + pick(hosts);
        return a;
    }

    std::string target() {
        static const std::vector<std::string> schemes = {"mailto:", "MAILTO:",  "http://",
                                                         "HTTP://", "https://", "Http://"};
        static const std::vector<std::string> hosts = {"a", "ab", "a.b", "x"};
        static const std::vector<std::string> rests = {
            "",       "/",      "/p",          "/p/q", "/P",          "?x=1", "?x=1&amp;y=2",
            "?x=1&",  "&#64;b", "-->",         "--",   "/p http://a", "h",    "&#104;",
            "?href=", "href",   "&#x68;&#116;"};
        const std::string scheme = pick(schemes);
        std::string t = scheme;
        // Only the two mail schemes start with this letter. About half of them get a full address,
        // the others a bare host, such as "mailto:ab" with no at sign.
        if (scheme[0] == 'm' || scheme[0] == 'M')
            t += m_rng() % 2 ? address() : pick(hosts);
        else
            t += pick(hosts);
        t += pick(rests);
        if (m_rng() % 5 == 0) t += pick(rests);
        return t;
    }

    std::string piece() {
        // Of the 26 values only 21 has no case of its own, so the default opens a script about as
        // often as any other piece appears. What follows it is script content until some later
        // piece brings an end tag.
        switch (m_rng() % 26) {
        case 22:
            return target() + target();
        case 23:
            return target() + "href=\"" + target() + "\"";
        case 24:
            return "<a href=\"" + target() + "\">" + target() + "</a>";
        case 25:
            return target() + "\"" + target() + "\"";
        case 0:
            return "<a href=\"" + target() + "\">" + pick(m_texts) + "</a>";
        case 1:
            return "<A HREF=\"" + target() + "\">x</A>";
        case 2:
            return "<a href=" + target() + ">y</a>";
        case 3:
            return "<a href=" + target() + " target=_top>z</a>";
        case 4:
            return "<a class=\"k\" href=\"" + target() + " \">w</a>";
        case 5:
            return "<a href='" + target() + "'>q</a>";
        case 6:
            return " " + target() + " ";
        case 7:
            return target();
        case 8:
            return "<script>u=\"" + target() + "\"; h.href=\"" + target() + "\"; " + address() +
                   "</script>";
        case 9:
            return "<style>a[href=\"" + target() + "\"]{}</style>";
        case 10:
            return "<!-- " + target() + " " + address() + " -->";
        case 11:
            return pick(m_leads) + address() + pick(m_trails);
        case 12:
            return pick(m_leads) + address();
        case 13:
            return "<input value=\"" + address() + "\">";
        case 14:
            return "<p>" + address() + "</p>";
        case 15:
            return pick(m_texts);
        case 16:
            return "\n";
        // The tag is left without its closing bracket, so the next piece lands inside it.
        case 17:
            return "<a href=\"" + target() + "\"";
        case 18:
            return "href=\"" + target() + "\"";
        // Together with the next case this lets a comment span any number of pieces, or an end
        // stand with no start. The "-->" ending of a target can close it too.
        case 19:
            return "<!--";
        case 20:
            return "-->";
        default:
            return "<script>";
        }
    }

    std::mt19937 m_rng;
    // What may stand directly before an address: plain characters, the same ones as references
    // with and without the semicolon, and a no-break space as UTF-8 bytes. "x" and "&#97;" are
    // letters, so they read as part of the user name.
    const std::vector<std::string> m_leads = {
        " ",  ">",        ":",   "=",     "&lt;",  "&nbsp;", "&#32;", "\"",      "(",
        "\t", "\xC2\xA0", "&lt", "&#60",  "x",     "&amp;",  "\r\n",  "mailto:", "<",
        ";",  "[",        "'",   "&#40;", "&#97;", "",       "<!--",  "value=\""};
    const std::vector<std::string> m_trails = {"",      " ",  "&gt;", "&gt",   ".", "<br>",
                                               "&amp;", "\"", ")",    "&#62;", "x", "&xi;"};
    // "a@" and "@b" are halves that can become an address only through a neighbouring piece, and
    // "&#97;&#98;" is text already written as references.
    const std::vector<std::string> m_texts = {
        "text", "caf\xC3\xA9", "\xE2\x82\xAC 5", "&amp;", "&#97;&#98;", "a@", "@b", "&lt;&gt;"};
};

// An ASSERT here leaves only this helper, not the test that called it; a caller that wants to stop
// must ask HasFatalFailure(). The size check comes before the loop so that want.records[i] stays
// in range.
void expectSame(const PageResult& got, const PageResult& want, const std::string& page) {
    ASSERT_EQ(got.text, want.text) << "page: " << page;
    ASSERT_EQ(got.records.size(), want.records.size()) << "page: " << page;
    for (std::size_t i = 0; i < got.records.size(); ++i)
        ASSERT_EQ(got.records[i], want.records[i]) << "record " << i << " page: " << page;
    ASSERT_EQ(got.statistics, want.statistics) << "page: " << page;
}

// The position counts: tests use the index as a seed, the corpus test picks sets 0, 1 and 5, and
// the random tests go round the list. Sets 2 and 4 filter for URLs and so never reach the address
// pass; 5 and 6 accept any character before an address.
const std::vector<LinkRewriteOptions> kOptionSets = {
    {TagFilter::Both, ScrambleMethod::Mixed, true, false},
    {TagFilter::Both, ScrambleMethod::Decimal, true, true},
    {TagFilter::Urls, ScrambleMethod::Hexadecimal, true, false},
    {TagFilter::Email, ScrambleMethod::Mixed, true, false},
    {TagFilter::Urls, ScrambleMethod::Mixed, false, true},
    {.filter = TagFilter::Both, .method = ScrambleMethod::Mixed, .allAddresses = true},
    {.filter = TagFilter::Email, .method = ScrambleMethod::Decimal, .allAddresses = true},
};

TEST(OnePass, AgreesWithTheReferenceWhereReplacementsMeet) {
    const std::vector<std::string> pages = {
        // A plain-text URL step that scrambles the "href=" before another link's target.
        R"(<a href="http://a?href=">1</a> http://a?href="mailto:b" <a href="mailto:b">2</a>)",
        // A target that runs into the "href=" of a link rewritten before it.
        R"(<a href="mailto:x">1</a><a href="http://ah">2</a> http://ahref="mailto:x")",
        // A target that holds the references a scramble writes, next to scrambled text.
        R"(<a href="http://x">1</a><a href="http://a&#104;&#116;">2</a> http://ahttp://x)",
        // A scramble that breaks the end of a comment, before a script.
        "<a href=\"http://x/--\">1</a><!-- http://x/--> <script>a@b.c http://x/</script> -->"
        "<a href=\"http://x/\">2</a> a@b.c",
        "<!-- a@b.c--> <script> a@b.c x@y.z</script> --> x@y.z",
        // Identical, case-variant and prefix-sharing targets and addresses.
        R"(<a href="http://x">1</a><a href="HTTP://X">2</a><a href="http://x/p">3</a>)"
        R"(<a href="http://x">4</a> http://x/p/q <a href="mailto:a@b.c">a@b.c</a> A@B.C a@b.co)",
    };
    for (const std::string& page : pages) {
        for (std::size_t i = 0; i < kOptionSets.size(); ++i) {
            // Two generators with one seed, since each run uses its own up as it goes. Equal
            // results then also require both sides to draw in the same order.
            ScrambleRandom mine(i), theirs(i);
            std::vector<std::string> mySteps, theirSteps;
            const PageResult got = onePass(page, kOptionSets[i], mine, &mySteps);
            const PageResult want = referencePass(page, kOptionSets[i], theirs, &theirSteps);
            ASSERT_EQ(mySteps, theirSteps) << "page: " << page;
            expectSame(got, want, page);
        }
    }
}

TEST(OnePass, PlainTextStepsAfterACancelReachTheLinksNeverHandled) {
    // The run stops after the first link; the second, which holds the first's address, was
    // planned but never rewritten, so the address is scrambled inside it as in any text.
    const std::string page =
        R"(<a href="http://x.org/">x</a> <a href="http://a.org/1/http://x.org/">old</a>)";
    const LinkRewriteOptions options{TagFilter::Urls, ScrambleMethod::Mixed, true, false};
    ScrambleRandom mine(4), theirs(4);
    PageResult got, want;
    LinkRewritePass links(page, FindAnchorTags(page), options);
    links.processNext("p.htm", "/p.htm", mine, got.records, got.statistics);
    EXPECT_TRUE(links.finishTextSteps(mine, got.statistics));
    got.text = links.takeText();

    want.text = page;
    reference::RewrittenLinks rewritten;
    reference::processLinkTarget(want.text, "p.htm", "/p.htm", "http://x.org/", options, theirs,
                                 want.records, want.statistics, rewritten);
    reference::plainTextUrlStep(want.text, "http://x.org/", options, theirs, want.statistics);
    expectSame(got, want, page);
    // Agreement with the reference would also hold if neither side touched the second link. This
    // text occurs only there, so its absence shows that the address inside was scrambled.
    EXPECT_EQ(got.text.find("/1/http://x.org/"), std::string::npos) << got.text;
}

TEST(OnePass, AgreesWithTheReferenceOnRandomPages) {
    const auto& optionSets = kOptionSets;
    PageMaker maker(20240611);
    for (int round = 0; round < 20000; ++round) {
        const std::string page = maker.page();
        // The 20000 rounds give each of the seven sets 2857 pages, and set 0 one more.
        const LinkRewriteOptions& options = optionSets[round % optionSets.size()];
        ScrambleRandom mine(round), theirs(round);
        std::vector<std::string> mySteps, theirSteps;
        const PageResult got = onePass(page, options, mine, &mySteps);
        const PageResult want = referencePass(page, options, theirs, &theirSteps);
        ASSERT_EQ(mySteps, theirSteps) << "page: " << page;
        expectSame(got, want, page);
        // Without this, a mismatch reported inside expectSame would let the loop go on and report
        // again for every later page that differs.
        if (HasFatalFailure()) return;
    }
}

TEST(OnePass, ACheckAfterAScrambleFindsNothingOnRandomPages) {
    // Links and addresses in scripts, comments that the page's own links and addresses run
    // into ("a@b.c-->"), unquoted and case-variant targets: what a scramble leaves, a second
    // scramble with the same options leaves too, with no record of a rewrite.
    PageMaker maker(91);
    for (int round = 0; round < 10000; ++round) {
        const std::string page = maker.page();
        const LinkRewriteOptions& options = kOptionSets[round % kOptionSets.size()];
        // One generator serves both runs, so the second starts from a different state than the
        // first. That does no harm to the check, as a run that replaces nothing must give the same
        // text whatever it would draw.
        ScrambleRandom random(round);
        const PageResult first = onePass(page, options, random);
        const PageResult second = onePass(first.text, options, random);
        // Collects only the two kinds that report a rewrite. Other records, such as those for
        // links already scrambled, are allowed in the second run.
        std::string findings;
        for (const ReplacementRecord& record : second.records)
            if (record.kind == RecordKind::RewrittenLink ||
                record.kind == RecordKind::ReplacedTextFragment)
                findings += record.oldTag + "\n";
        ASSERT_EQ(findings, "") << "page: " << page << "\nscrambled: " << first.text;
        ASSERT_EQ(second.text, first.text) << "page: " << page;
    }
}

TEST(OnePass, AgreesWithTheReferenceOnEveryCorpusPage) {
    const auto corpus = testing_support::corpusPages();
    if (corpus.empty()) GTEST_SKIP() << "no corpus";
    std::size_t pages = 0;
    for (const auto& path : corpus) {
        // Binary mode keeps the line ends as they are in the file, so decodePage gets the page's
        // exact bytes.
        std::ifstream in(path, std::ios::binary);
        const std::string text =
            decodePage(std::string(std::istreambuf_iterator<char>(in), {})).text;
        // All three sets filter for both links and addresses. The steps are not stored here, as
        // that would keep a copy of the whole page for each link.
        for (const std::size_t i : {0u, 1u, 5u}) {
            ScrambleRandom mine(i), theirs(i);
            const PageResult got = onePass(text, kOptionSets[i], mine);
            const PageResult want = referencePass(text, kOptionSets[i], theirs);
            // Passes the path where the other tests pass the page, so a failure names the file and
            // doesn't print all of its source.
            expectSame(got, want, path.string());
        }
        ++pages;
    }
    // An absent corpus skips the test, but one that is found must hold at least 51 pages, so a
    // mostly empty folder can't pass unnoticed.
    EXPECT_GT(pages, 50u);
}

} // namespace
} // namespace veilpost
