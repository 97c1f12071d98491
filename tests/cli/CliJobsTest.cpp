// Runs on several threads (--jobs) against the same runs on one: the same pages byte for byte,
// the same report, summary and error lines in the same order, the same exit code, whatever
// the pages hold and wherever a page fails.
#include "cli/CliRunner.h"
#include "support/NamedCase.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr int kGeneratedPages = 48;

// Pages of different sizes and kinds, so that threads finish them out of order: links of both
// kinds, plain-text addresses, references already in place, a page much longer than the rest.
std::string generatedPage(int i) {
    std::string page = "<html><body><h1>Page " + std::to_string(i) + "</h1>\n";
    const int links = i % 7 == 0 ? 400 : 1 + i % 5;
    for (int k = 0; k < links; ++k)
        page += "<a href=\"mailto:desk" + std::to_string(i * 1000 + k) +
                "@example.org\">Desk</a> <a href=\"http://example.org/" + std::to_string(k) +
                "\">Site</a>\n";
    if (i % 3 == 0) page += "<p>Write to team" + std::to_string(i) + "@example.org today.</p>\n";
    if (i % 4 == 1)
        page += "<a href=\"&#109;&#97;&#105;&#108;&#116;&#111;&#58;&#120;&#64;&#101;&#46;&#111;"
                "\">Done</a> <p>&#x61;&#x40;&#x62;&#x2E;&#x6F;&#x72;&#x67;</p>\n";
    return page + "</body></html>\n";
}

// The examples plus generated pages, and what makes a run fail or note something midway: a
// read-only page, a page with a second name outside the site, a symbolic-link loop.
void makeSite(const fs::path& root) {
    const fs::path site = root / "site";
    fs::copy(VEILPOST_EXAMPLES, site, fs::copy_options::recursive);
    char name[32];
    for (int i = 0; i < kGeneratedPages; ++i) {
        std::snprintf(name, sizeof name, "g%03d.html", i);
        writeFile(site / name, generatedPage(i));
    }
    ::chmod((site / "g013.html").c_str(), 0444);
    fs::create_hard_link(site / "g021.html", root / "other-name.html");
    fs::create_symlink(site / "g031-loop.html", site / "g030-loop.html");
    fs::create_symlink(site / "g030-loop.html", site / "g031-loop.html");
}

// Every file of the site with its bytes, by its path within the site.
std::map<std::string, std::string> siteFiles(const fs::path& site) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(site))
        if (!entry.is_symlink() && entry.is_regular_file())
            files[fs::relative(entry.path(), site).string()] = readFile(entry.path());
    return files;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t p = text.find(from); p != std::string::npos;
         p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}

struct SiteRun {
    ProcessResult result;
    std::map<std::string, std::string> files;
};

// The command on a fresh copy of the site with `jobs`; the copy's folder reads ROOT in the output.
// The walk follows the site's links (--follow), so that the loop among them fails midway.
SiteRun runOnSite(std::vector<std::string> args, const std::string& jobs) {
    TempDir dir;
    makeSite(dir.path());
    args.insert(args.end(), {"--follow", "--jobs", jobs, (dir / "site").string(),
                             (dir / "gone.html").string()});
    SiteRun run{cli(args), siteFiles(dir / "site")};
    run.result.out = replaceAll(run.result.out, dir.path().string(), "ROOT");
    run.result.err = replaceAll(run.result.err, dir.path().string(), "ROOT");
    return run;
}

struct JobsCase : testing_support::NamedCase<JobsCase> {
    std::vector<std::string> args;
    int exitCode;
};

class CliJobsTest : public testing::TestWithParam<JobsCase> {};

TEST_P(CliJobsTest, FourThreadsGiveWhatOneGives) {
    const SiteRun one = runOnSite(GetParam().args, "1");
    const SiteRun four = runOnSite(GetParam().args, "4");
    EXPECT_EQ(one.result.exitCode, GetParam().exitCode) << one.result.out << one.result.err;
    EXPECT_EQ(four.result.exitCode, one.result.exitCode);
    EXPECT_EQ(four.result.out, one.result.out);
    EXPECT_EQ(four.result.err, one.result.err);
    ASSERT_EQ(four.files.size(), one.files.size());
    for (const auto& [path, bytes] : one.files)
        EXPECT_TRUE(four.files.at(path) == bytes) << path << " differs";
    // The failures are there, in the same place in both (compared above).
    EXPECT_NE(one.result.err.find("ROOT/gone.html: "), std::string::npos) << one.result.err;
    EXPECT_NE(one.result.err.find("ROOT/site/g030-loop.html: Too many levels of symbolic"),
              std::string::npos)
        << one.result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliJobsTest,
    testing::Values(
        JobsCase{"ScrambleJson",
                 {"scramble", "--seed", "3", "--targets", "both", "--report", "json"},
                 1},
        JobsCase{"ScrambleAllLinksTsv",
                 {"scramble", "--seed", "8", "--all-links", "--report", "tsv"},
                 1},
        JobsCase{"ScrambleSummary", {"scramble", "--seed", "1", "--targets", "both"}, 1},
        JobsCase{"DryRun", {"scramble", "--dry-run", "--seed", "2", "--report", "json"}, 1},
        JobsCase{"DescrambleJson", {"descramble", "--all-links", "--report", "json"}, 1},
        JobsCase{"Descramble", {"descramble"}, 1},
        JobsCase{"CheckJson", {"check", "--targets", "both", "--report", "json"}, 3},
        JobsCase{"Check", {"check"}, 3}, JobsCase{"Audit", {"audit"}, 3},
        JobsCase{"AuditJson", {"audit", "--report", "json"}, 3}),
    testing_support::caseName);

// The read-only page is the one failure that only a writing run meets: it is reported where
// one thread reports it, among the others, and the pages after it are written all the same.
TEST(CliJobs, ReadOnlyPageFailsInItsPlace) {
    const SiteRun four = runOnSite({"scramble", "--seed", "4", "--report", "json"}, "4");
    const std::string& out = four.result.out;
    const std::size_t readOnly = out.find("{\"path\": \"ROOT/site/g013.html\", \"error\": \"the "
                                          "page is read-only\"}");
    ASSERT_NE(readOnly, std::string::npos) << out;
    EXPECT_EQ(four.files.at("g013.html"), generatedPage(13));
    EXPECT_EQ(four.files.at("g014.html").find("desk14000@"), std::string::npos);
    EXPECT_NE(out.find("\"ROOT/site/g012.html\", \"ROOT/site/g014.html\""), std::string::npos)
        << out;
}

// Without --seed every page still gets addresses that decode to what they were.
TEST(CliJobs, WithoutSeedPagesDescrambleToWhatTheyWere) {
    TempDir dir;
    const auto page = [&dir](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%02d.html", i);
        return dir / name;
    };
    for (int i = 0; i < 12; ++i)
        writeFile(page(i), generatedPage(i));
    ASSERT_EQ(cli({"scramble", "--targets", "both", "--jobs", "3", dir.path().string()}).exitCode,
              0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(readFile(page(i)).find("desk"), std::string::npos) << i;
    ASSERT_EQ(cli({"descramble", "--jobs", "3", dir.path().string()}).exitCode, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(readFile(page(i)).find("mailto:desk" + std::to_string(i * 1000) + "@example.org"),
                  std::string::npos)
            << i;
}

} // namespace
} // namespace veilpost
