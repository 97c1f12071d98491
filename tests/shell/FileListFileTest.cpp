/*
 * Checks saving and opening of file lists through the window's menu, from the dialog request to
 * the file on disk. A test queues the answer for the file dialog, triggers the menu entry and then
 * looks at the messages, the window, the settings and the document itself. Files are also read
 * back with the document reader, so a mistake shared by the window's saving and opening cannot
 * hide. Failure cases check that the listed files, the stored folder and the earlier document
 * survive, and several tests end by checking that the window is idle again.
 */
#include "WindowTest.h"
#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "filelist/LastModifiedText.h"
#include "filelist/XMLConfiguration.h"
#include "filelist/XMLConfigurationError.h"
#include "shell/FileListDialogs.h"
#include "shell/ReportListView.h"
#include "support/FileSizeLimit.h"
#include "support/LocaleVariables.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <filesystem>
#include <regex>
#include <tuple>

namespace veilpost::testing_support {
namespace {

using Kind = ShownMessage::Kind;

const QStringList kEntries = {"/site/A.htm", "/site/B.htm", "/site/C.htm"};

// Reads the document without the window. The key is a parameter so that a list can be tried with
// the key it was written with and with the built-in one.
QStringList entriesOf(const QString& file, std::string_view key = kBuiltInCipherKey) {
    QStringList entries;
    for (const std::string& entry : LoadFileListDocument(file.toStdString(), key))
        entries.append(QString::fromStdString(entry));
    return entries;
}

class FileListFile : public WindowTest {
protected:
    // A window is running before each test body. Tests that need another language, setting or
    // command line call start() again.
    FileListFile() { start(); }

    // Fetched anew on each call, so it stays right after a second start(); a reference kept across
    // one would not.
    const MainWindowUi& ui() { return window().ui(); }
    // Queues the dialog's answer first, because the trigger asks for it at once. An empty answer
    // stands for a cancelled dialog.
    void save(const QString& answer) {
        prompter.fileAnswers = {answer};
        ui().mnuSaveFileList->trigger();
    }
    void open(const QString& answer) {
        prompter.fileAnswers = {answer};
        ui().mnuOpenFileList->trigger();
    }
    // The window is back to normal: not busy, the normal pointer.
    void expectIdle() {
        EXPECT_FALSE(window().isBusy());
        // Null means that no override cursor is left, so each wait pointer that was set has been
        // taken back.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
    }
    // `index` counts the file dialogs since the window was started, opening and saving together.
    void expectDialog(std::size_t index, const char* title, const QString& initialName) {
        // Guards the access below, but leaves only this helper: the calling test goes on after a
        // failure.
        ASSERT_GT(prompter.dialogs.size(), index);
        const FileDialogRequest& request = prompter.dialogs[index];
        EXPECT_EQ(request.title, title);
        EXPECT_EQ(request.filter, "Qf Veilpost file list (*.vpl)|*.vpl");
        EXPECT_EQ(request.defaultExtension, "vpl");
        EXPECT_EQ(request.initialName, initialName);
        EXPECT_FALSE(request.mustExist);
    }
};

TEST_F(FileListFile, ASavedListOpensAgainInItsOrder) {
    window().fileList().replaceEntries(kEntries);
    const QString file = path("pages.vpl");
    save(file);
    expectDialog(0, "Save file list", "");
    EXPECT_EQ(prompter.dialogs[0].startFolder, QDir::currentPath()) << "no folder stored yet";
    EXPECT_TRUE(prompter.shown.empty());
    expectIdle();
    EXPECT_EQ(entriesOf(file), kEntries);
    EXPECT_EQ(stored(settings::SavePathTextFile), QString::fromStdString(temp.path().string()));
    EXPECT_EQ(window().currentListFile(), "") << "saving does not make the list current";

    // The document records the day of saving as the user writes dates.
    const std::string plain = applyKeyCipher(readFile(temp / "pages.vpl"), kBuiltInCipherKey);
    // Only the text before the first space, the date, is compared, since the seconds may have
    // moved on between saving and this call.
    const std::string now = lastModifiedNow();
    EXPECT_NE(plain.find("<item name=\"LastModified\" value=\"" + now.substr(0, now.find(' '))),
              std::string::npos);

    // Empties the list, so that the entries seen after opening can only come from the file.
    ui().cmdRemoveAll->click();
    open(file);
    expectDialog(1, "Open file list", "");
    // The folder stored by the save above is now where the dialog starts.
    EXPECT_EQ(prompter.dialogs[1].startFolder, QString::fromStdString(temp.path().string()));
    EXPECT_EQ(window().filePaths(), kEntries);
    EXPECT_EQ(ui().fraFilesToSearch->title(), "Files to search [3]");
    EXPECT_TRUE(ui().cmdGo->isEnabled());
    EXPECT_EQ(window().currentListFile(), file);
    expectIdle();
}

TEST_F(FileListFile, BothDialogsProposeTheListLastOpened) {
    const QString opened = createFileList("opened.vpl", {"/site/a.htm"});
    open(opened);
    save(path("copy.vpl"));
    // Index 1, because opening the list was dialog 0. The proposal is the full path of the opened
    // list, and saving under another name does not change it, as dialog 2 shows.
    expectDialog(1, "Save file list", opened);
    EXPECT_EQ(entriesOf(path("copy.vpl")), QStringList{"/site/a.htm"});
    open(""); // cancelled
    expectDialog(2, "Open file list", opened);
    EXPECT_EQ(window().currentListFile(), opened);
    EXPECT_EQ(window().filePaths(), QStringList{"/site/a.htm"});
}

TEST_F(FileListFile, AnEmptyListIsNotSaved) {
    // Triggered directly and not through save(), because no dialog may appear and so no answer is
    // needed.
    ui().mnuSaveFileList->trigger();
    EXPECT_TRUE(prompter.dialogs.empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Warning);
    EXPECT_EQ(prompter.shown[0].title, "Save file list");
    EXPECT_EQ(prompter.shown[0].text, "File list ist empty and can not be saved!");
}

TEST_F(FileListFile, CancellingEitherDialogChangesNothing) {
    window().fileList().replaceEntries(kEntries);
    save("");
    open("");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(window().filePaths(), kEntries);
    EXPECT_EQ(window().currentListFile(), "");
    // The folder is recorded only for a list that was really saved, not for a dialog that was
    // cancelled.
    EXPECT_EQ(stored(settings::SavePathTextFile), "<missing>");
    expectIdle();
}

// A file that is no file-list document, opened over an unsaved list.
struct NotAList {
    const char* name;
    std::string content;
};

std::vector<NotAList> notLists() {
    std::string noise(700, '\0');
    // A fixed formula instead of random numbers, so a failure can be repeated. The bytes start 13,
    // 252, and as 7919 is odd all 256 values turn up before the pattern repeats.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 256);
    // Three ways to be no list: readable XML that was never enciphered, bytes without meaning and
    // a file with no content.
    return {{"plain.vpl", "<?xml version=\"1.0\"?>\r\n<configuration>\r\n</configuration>\r\n"},
            {"noise.vpl", noise},
            {"empty.vpl", ""}};
}

TEST_F(FileListFile, AFileThatIsNoListKeepsTheListAndSaysWhichFileItWas) {
    for (const Language language : {Language::English, Language::German}) {
        start({}, language);
        for (const NotAList& bad : notLists()) {
            // Everything a previous round may have changed is set again: the list, a row in the
            // replacement list and the messages shown so far.
            window().fileList().replaceEntries(kEntries);
            window().ui().lvwReplacements->appendRow({"a", "finding", "of a run"});
            writeFile(temp / bad.name, bad.content);
            prompter.shown.clear();
            open(path(bad.name));

            // Exactly one message, as a second box for the same error would be one too many. The
            // assertion also protects the access to shown[0].
            ASSERT_EQ(prompter.shown.size(), 1u) << bad.name;
            const ShownMessage& box = prompter.shown[0];
            EXPECT_EQ(box.kind, Kind::Warning);
            const QString lead = language == Language::English
                                     ? "An error occured:\r\n\r\nThe file \"" + path(bad.name) +
                                           "\" is not a Veilpost file list.\r\n\r\n"
                                     : "Ein Fehler ist aufgetreten:\r\n\r\nDie Datei \"" +
                                           path(bad.name) +
                                           "\" ist keine Veilpost-Dateiliste.\r\n\r\n";
            // The reader's own details follow the sentence in the user's language.
            EXPECT_TRUE(box.text.startsWith(lead + "Error occurred while opening configuration"))
                << box.text.toStdString();
            EXPECT_EQ(box.title, language == Language::English ? "Error (3010)" : "Fehler (3010)");
            EXPECT_EQ(window().filePaths(), kEntries) << bad.name;
            // Takes the part after the "[", so "Files to search [3]" gives "3]" and the same check
            // serves both languages.
            EXPECT_EQ(ui().fraFilesToSearch->title().section(u'[', 1), "3]");
            EXPECT_TRUE(ui().cmdGo->isEnabled());
            // Opening emptied the replacement list; its count says so.
            EXPECT_EQ(ui().lvwReplacements->topLevelItemCount(), 0);
            EXPECT_TRUE(ui().fraReplacements->title().endsWith(" [0]"))
                << ui().fraReplacements->title().toStdString();
            expectIdle();
        }
    }
}

TEST_F(FileListFile, AnUnreadableFileIsNamedAsSuch) {
    window().fileList().replaceEntries(kEntries);
    // A folder cannot be read as a file by any user, so this works where removing read permission
    // would not stop root. The message must differ from the one for a readable file that is no
    // list.
    std::filesystem::create_directory(temp / "folder.vpl");
    open(path("folder.vpl"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith("An error occured:\r\n\r\nThe file list \"" +
                                                  path("folder.vpl") +
                                                  "\" could not be read.\r\n\r\n"))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(window().filePaths(), kEntries);
}

TEST_F(FileListFile, ABadListOnTheCommandLineIsReportedTheSameWay) {
    writeFile(temp / "noise.vpl", notLists()[1].content);
    // The first argument is the list given on the command line; here the error arises while the
    // window starts, so there are no earlier entries to keep.
    start(path("noise.vpl"), Language::German);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        "Ein Fehler ist aufgetreten:\r\n\r\nDie Datei \"" + path("noise.vpl") + "\" ist keine"))
        << prompter.shown[0].text.toStdString();
    EXPECT_EQ(window().filePaths(), QStringList{});
    EXPECT_FALSE(ui().cmdGo->isEnabled());
    expectIdle();
}

TEST_F(FileListFile, AFailedSaveShowsTheErrorAndKeepsTheListStoredBefore) {
    const QString file = createFileList("pages.vpl", {"/site/old.htm"});
    const std::string before = readFile(temp / "pages.vpl");
    // 200 entries of 100 characters make at least 20,000 bytes, well above the limit of 4096
    // below, so the write is bound to fail partway.
    window().fileList().replaceEntries(QStringList(200, QString(100, u'p')));
    {
        // Held in a block of its own, so that the limit covers the save and not the checks after
        // it.
        const FileSizeLimit limit(4096);
        if (!limit.active()) GTEST_SKIP() << "cannot limit the file size here";
        save(file);
    }
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Error (3040)");
    // A save that emptied the old file before the new content was complete would lose the user's
    // list here.
    EXPECT_EQ(readFile(temp / "pages.vpl"), before);
    EXPECT_EQ(stored(settings::SavePathTextFile), "<missing>");
    expectIdle();
}

TEST_F(FileListFile, TheCipherKeySettingEnciphersTheSavedList) {
    const std::string key(kCipherKeyLength, 'K');
    // Stored before start(), so that the new window finds the key in its settings.
    store(settings::CipherKey, QString::fromStdString(key));
    start();
    window().fileList().replaceEntries(kEntries);
    save(path("keyed.vpl"));
    EXPECT_EQ(entriesOf(path("keyed.vpl"), key), kEntries);
    // The built-in key must not open this list; otherwise the setting would have had no effect on
    // the file.
    EXPECT_THROW((void)entriesOf(path("keyed.vpl")), XMLConfigurationError);
}

TEST_F(FileListFile, RecordsTheTimeOfSavingAsTheCommandLineToolDoes) {
    // The date and time formats the user chose (LC_TIME, unless LC_ALL says otherwise), with
    // the year in full: the text the command-line tool writes too.
    window().fileList().replaceEntries(kEntries);
    // The first round has LC_ALL set, which must win over LC_TIME; in the second it is absent and
    // LC_TIME decides. The French locale must not win in either round.
    for (const auto& [all, time, locale] : {std::tuple<const char*, const char*, std::string>{
                                                "de_DE.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"},
                                            {nullptr, "en_US.UTF-8", "en_US.UTF-8"}}) {
        const LocaleVariables variables(all, time, "fr_FR.UTF-8");
        // The clock is read on both sides of the save, so the recorded time only has to lie
        // between the two and a slow run does not matter.
        const std::time_t before = std::time(nullptr);
        save(path("pages.vpl"));
        const std::time_t after = std::time(nullptr);
        XMLConfiguration document;
        // Has to come before loading, since the saved list is enciphered.
        document.setEncryption(true);
        (void)document.LoadConfigurationFile(temp / "pages.vpl", false);
        const std::string saved = document.ReadValue("File", "LastModified");
        EXPECT_TRUE(isLastModifiedBetween(saved, locale, before, after)) << saved;
        // The German form is fixed enough to check by pattern: two digits for day and month, but
        // four for the year.
        if (locale == "de_DE.UTF-8") {
            EXPECT_TRUE(std::regex_match(saved, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")))
                << saved;
        }
    }
}

} // namespace
} // namespace veilpost::testing_support
