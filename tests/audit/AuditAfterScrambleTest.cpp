// The audit's reasons say what a scramble does with each address: after a scramble with the
// default options nothing that it called "not scrambled yet" is left, after one with allLinks
// nothing that it sent to --all-links either, and everything else is still there for the
// reason it gave. With every option on, only what stays by design is left.
#include "audit/PageAudit.h"
#include "codec/CaseFold.h"
#include "page/PageEncoding.h"
#include "scramble/ScrambleRun.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

// The reasons of a page's findings, counted; with `expectedAfter` (whether the scramble has
// allLinks) without the findings that such a scramble takes away.
std::map<std::string, int> reasonCounts(const fs::path& page,
                                        std::optional<bool> expectedAfter = std::nullopt) {
    std::map<std::string, int> counts;
    for (const AuditFinding& f : AuditPage(decodePage(readFile(page)).text)) {
        const bool notScrambled =
            f.reason == AuditReason::LinkNotScrambled || f.reason == AuditReason::TextNotScrambled;
        if (expectedAfter && (notScrambled || (*expectedAfter && reachedByAllLinks(f.reason))))
            continue;
        ++counts[auditReasonName(f.reason)];
    }
    return counts;
}

std::vector<fs::path> copyPages(const fs::path& from, const fs::path& to) {
    std::vector<fs::path> pages;
    if (fs::is_regular_file(from)) {
        fs::copy_file(from, to / from.filename());
        fs::permissions(to / from.filename(), fs::perms::owner_write, fs::perm_options::add);
        return {to / from.filename()};
    }
    fs::copy(from, to, fs::copy_options::recursive);
    // The copies keep the source's modes, and a read-only page is one a scramble must refuse.
    for (const auto& entry : fs::recursive_directory_iterator(to))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write |
                                          (entry.is_directory() ? fs::perms::owner_exec
                                                                : fs::perms::none),
                        fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || ext == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

void expectReasonsKeptAfterScramble(const fs::path& source, bool allLinks) {
    testing_support::TempDir dir;
    const std::vector<fs::path> pages = copyPages(source, dir.path());
    ASSERT_FALSE(pages.empty());
    std::vector<std::map<std::string, int>> expected;
    std::vector<std::string> paths;
    for (const fs::path& page : pages) {
        expected.push_back(reasonCounts(page, allLinks));
        paths.push_back(page.string());
    }
    testing_support::ScriptedHost host;
    ScrambleRandom random(7);
    const StringTable strings(Language::English);
    RunScramble(paths,
                {.links = {.allLinks = allLinks}, .writing = {.saveMode = SaveMode::OncePerPage}},
                host, strings, random);
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(reasonCounts(pages[i]), expected[i])
            << pages[i].filename() << (allLinks ? " with allLinks" : "");
}

TEST(AuditAfterScramble, FixtureWithEveryReason) {
    const fs::path fixture = fs::path(VEILPOST_TEST_DATA) / "audit" / "every-reason.html";
    expectReasonsKeptAfterScramble(fixture, false);
    expectReasonsKeptAfterScramble(fixture, true);
}

TEST(AuditAfterScramble, CorpusPages) {
    if (!fs::is_directory(VEILPOST_CORPUS)) GTEST_SKIP() << "no corpus at " << VEILPOST_CORPUS;
    expectReasonsKeptAfterScramble(VEILPOST_CORPUS, false);
    expectReasonsKeptAfterScramble(VEILPOST_CORPUS, true);
}

// After a scramble with every option on (--all-links --all-addresses --targets both) a harvester
// reads only what stays by design: the addresses in scripts, style sheets, JSON-LD and form
// field values, all there before and left as they are, and the word "mailto:" in text or in a
// comment before an address that was replaced.
void expectOnlyWhatStaysByDesign(const fs::path& source) {
    const auto leftAsItIs = [](AuditReason reason) {
        return reason == AuditReason::Script || reason == AuditReason::JsonLd ||
               reason == AuditReason::Style || reason == AuditReason::FormValue;
    };
    const auto keptCounts = [&](const fs::path& page) {
        std::map<std::string, int> counts;
        for (const AuditFinding& f : AuditPage(decodePage(readFile(page)).text))
            if (leftAsItIs(f.reason)) ++counts[auditReasonName(f.reason)];
        return counts;
    };
    testing_support::TempDir dir;
    const std::vector<fs::path> pages = copyPages(source, dir.path());
    ASSERT_FALSE(pages.empty());
    std::vector<std::map<std::string, int>> before;
    std::vector<std::string> paths;
    for (const fs::path& page : pages) {
        before.push_back(keptCounts(page));
        paths.push_back(page.string());
    }
    testing_support::ScriptedHost host;
    ScrambleRandom random(7);
    const StringTable strings(Language::English);
    RunScramble(paths,
                {.links = {.filter = TagFilter::Both, .allLinks = true, .allAddresses = true},
                 .writing = {.saveMode = SaveMode::OncePerPage}},
                host, strings, random);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        for (const AuditFinding& f : AuditPage(decodePage(readFile(pages[i])).text)) {
            const bool mailtoWord =
                (f.reason == AuditReason::MailtoOnly || f.reason == AuditReason::Comment) &&
                equalsIgnoreCase(f.text, "mailto:");
            EXPECT_TRUE(leftAsItIs(f.reason) || mailtoWord)
                << pages[i].filename() << ":" << f.line << ": " << f.text << " "
                << auditReasonName(f.reason) << " '" << f.character << "'";
        }
        EXPECT_EQ(keptCounts(pages[i]), before[i]) << pages[i].filename();
    }
}

TEST(AuditAfterScramble, EveryOptionLeavesOnlyWhatStaysByDesign) {
    expectOnlyWhatStaysByDesign(fs::path(VEILPOST_TEST_DATA) / "audit" / "every-reason.html");
    expectOnlyWhatStaysByDesign(fs::path(VEILPOST_TEST_DATA) / "audit" /
                                "after-any-character.html");
}

TEST(AuditAfterScramble, CorpusPagesWithEveryOption) {
    if (!fs::is_directory(VEILPOST_CORPUS)) GTEST_SKIP() << "no corpus at " << VEILPOST_CORPUS;
    expectOnlyWhatStaysByDesign(VEILPOST_CORPUS);
}

} // namespace
} // namespace veilpost