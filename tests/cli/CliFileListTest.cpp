// File lists from elsewhere: full paths, names in any encoding, entries that are no pages, and
// a Count that promises more than the list holds.
#include "cli/CliRunner.h"
#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/XMLConfiguration.h"
#include "support/LocaleVariables.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <tuple>

namespace veilpost {
namespace {

namespace fs = std::filesystem;
using testing_support::cli;
using testing_support::count;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kListedPage = "<a href=\"mailto:info@example.org\">Mail</a>\n";

TEST(CliFileList, SaveStoresFullPaths) {
    TempDir dir;
    fs::create_directory(dir / "site");
    writeFile(dir / "site" / "a.html", kListedPage);
    // Run from the folder with relative paths, as a user in a shell would.
    const ProcessResult saved =
        runProgram("/bin/sh",
                   {"-c", "cd \"$1\" && exec \"$2\" list save list.vpl site ./site/a.html", "sh",
                    dir.path().string(), testing_support::cliProgram()},
                   {}, testing_support::isolatedEnvironment());
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const std::string page = (dir / "site" / "a.html").string();
    EXPECT_EQ(LoadFileListDocument(dir / "list.vpl", kBuiltInCipherKey),
              (std::vector<std::string>{page, page}));
}

TEST(CliFileList, RecordsTheTimeOfSavingAsTheDesktopProgramDoes) {
    // The date and time formats the user chose (LC_TIME, unless LC_ALL says otherwise), with
    // the year in full: the text the desktop program writes too.
    TempDir dir;
    writeFile(dir / "a.html", kListedPage);
    const std::string list = (dir / "list.vpl").string();
    for (const auto& [all, time, locale] : {std::tuple<std::string, std::string, std::string>{
                                                "de_DE.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
                                            {"", "en_US.UTF-8", "en_US.UTF-8"}}) {
        std::vector<std::string> environment = testing_support::isolatedEnvironment();
        environment.insert(environment.end(),
                           {"LC_ALL=" + all, "LC_TIME=" + time, "LANG=fr_FR.UTF-8"});
        const std::time_t before = std::time(nullptr);
        const ProcessResult saved =
            runProgram(testing_support::cliProgram(),
                       {"list", "save", list, (dir / "a.html").string()}, {}, environment);
        const std::time_t after = std::time(nullptr);
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        XMLConfiguration document;
        document.setEncryption(true);
        (void)document.LoadConfigurationFile(list, false);
        const std::string text = document.ReadValue("File", "LastModified");
        EXPECT_TRUE(testing_support::isLastModifiedBetween(text, locale, before, after)) << text;
        if (locale == "de_DE.UTF-8") {
            EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")))
                << text;
        }
    }
}

TEST(CliFileList, NamesThatAreNotUtf8ShowByteForByte) {
    TempDir dir;
    const fs::path page = dir / "caf\xFF\xFE.html";
    writeFile(page, kListedPage);
    const std::string list = (dir / "list.vpl").string();
    ASSERT_EQ(cli({"list", "save", list, page.string()}).exitCode, 0);
    const ProcessResult shown = cli({"list", "show", list});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, page.string() + "\n");
    // And the run finds the very file.
    const ProcessResult run = cli({"scramble", "-q", "--list", list});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(page).find("info@"), std::string::npos);
}

// A list from elsewhere names a git config and a script beside the pages: they are left alone
// and reported as skipped, however much they look like text with addresses.
TEST(CliFileList, OnlyTheListsWebPagesAreRunOver) {
    TempDir dir;
    fs::create_directory(dir / ".git");
    writeFile(dir / ".git" / "config", "[user]\n\temail = <a href=\"mailto:me@example.org\">\n");
    writeFile(dir / "deploy.sh", "echo '<a href=\"mailto:ops@example.org\">'\n");
    writeFile(dir / "index.HTML", kListedPage);
    const std::vector<std::string> entries = {(dir / ".git" / "config").string(),
                                              (dir / "deploy.sh").string(),
                                              (dir / "index.HTML").string()};
    const std::string list = (dir / "list.vpl").string();
    SaveFileListDocument(list, entries, "now", kBuiltInCipherKey);

    const ProcessResult r = cli({"scramble", "--report", "json", "--list", list});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / ".git" / "config"),
              "[user]\n\temail = <a href=\"mailto:me@example.org\">\n");
    EXPECT_EQ(readFile(dir / "deploy.sh"), "echo '<a href=\"mailto:ops@example.org\">'\n");
    EXPECT_EQ(readFile(dir / "index.HTML").find("info@"), std::string::npos);
    EXPECT_EQ(r.err, "veilpost-cli: " + entries[0] +
                         ": skipped: not a web page (htm, html, mht, mhtml)\n"
                         "veilpost-cli: " +
                         entries[1] + ": skipped: not a web page (htm, html, mht, mhtml)\n");
    EXPECT_NE(r.out.find("\"skipped\": [{\"path\": \"" + entries[0] +
                         "\", \"reason\": \"not a web page (htm, html, mht, mhtml)\"}, "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"searchedFiles\": 1,"), std::string::npos);
}

// Every command takes a list's pages the same way: a text file with an address in it is
// skipped by each, and audit neither reads it nor counts it as a page.
TEST(CliFileList, EveryCommandSkipsTheSameEntries) {
    TempDir dir;
    writeFile(dir / "notes.txt", "Write to <a href=\"mailto:notes@example.org\">us</a>\n");
    writeFile(dir / "index.html", kListedPage);
    const std::string notes = (dir / "notes.txt").string();
    const std::string list = (dir / "list.vpl").string();
    SaveFileListDocument(list, {notes, (dir / "index.html").string()}, "now", kBuiltInCipherKey);
    const std::string skipped =
        "veilpost-cli: " + notes + ": skipped: not a web page (htm, html, mht, mhtml)\n";
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"scramble", "--dry-run"},
          {"descramble", "--dry-run"},
          {"check"},
          {"audit"}}) {
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--list", list});
        const ProcessResult r = cli(args);
        EXPECT_EQ(r.err, skipped) << command[0];
        EXPECT_EQ(r.out.find("notes@"), std::string::npos) << command[0] << r.out;
    }
    const ProcessResult audit = cli({"audit", "--list", list});
    EXPECT_EQ(audit.exitCode, 3);
    EXPECT_NE(audit.out.find("1 readable in 1 of 1 page, 1 skipped:\n"), std::string::npos)
        << audit.out;
    const ProcessResult json = cli({"audit", "--report", "json", "--list", list});
    EXPECT_NE(json.out.find("\"pages\": 1, \"readablePages\": 1,"), std::string::npos);
    EXPECT_NE(json.out.find("\"skipped\": [{\"path\": \"" + notes +
                            "\", \"reason\": \"not a web page (htm, html, mht, mhtml)\"}]"),
              std::string::npos)
        << json.out;
}

// The desktop program refuses to save an empty list; so does the tool, and the list saved
// before stays as it was.
TEST(CliFileList, AnEmptyListIsNotSavedOverTheOldOne) {
    TempDir dir;
    fs::create_directory(dir / "empty");
    writeFile(dir / "a.html", kListedPage);
    const std::string list = (dir / "list.vpl").string();
    ASSERT_EQ(cli({"list", "save", list, (dir / "a.html").string()}).exitCode, 0);
    const std::string before = readFile(list);

    const ProcessResult r = cli({"list", "save", list, (dir / "empty").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "veilpost-cli: " + list + ": File list ist empty and can not be saved!\n");
    EXPECT_EQ(readFile(list), before);
    // Nor is an empty list made where there was none.
    const fs::path other = dir / "other.vpl";
    EXPECT_EQ(cli({"list", "save", other.string(), (dir / "empty").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(other));
}

TEST(CliFileList, ACountBeyondTheEntriesIsToldOnce) {
    TempDir dir;
    writeFile(dir / "a.html", kListedPage);
    const fs::path list = dir / "list.vpl";
    XMLConfiguration store;
    store.setEncryption(true);
    store.LoadConfigurationFile(list, true);
    store.WriteValue("File", "Count", "5000", false);
    store.WriteValue("Files", "File1", (dir / "a.html").string(), false);
    store.SaveConfigurationFile();

    const ProcessResult r = cli({"scramble", "--list", list.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "veilpost-cli: " + list.string() +
                         ": 1000 entries are missing (the list's Count is larger than its "
                         "entries)\n");
    EXPECT_EQ(count(r.out, "\n"), 2u) << r.out;
    const ProcessResult shown = cli({"list", "show", list.string()});
    EXPECT_EQ(shown.out, (dir / "a.html").string() + "\n");
    EXPECT_EQ(count(shown.err, "\n"), 1u) << shown.err;
}

} // namespace
} // namespace veilpost
