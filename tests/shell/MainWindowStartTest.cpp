/*
 * Checks the state in which the main window comes up: names, menus, restored options, the file
 * type registration and the file list it opens. A test fills the settings, the files and the
 * scripted association first, calls start, and then reads the window, the stored settings and the
 * recorded messages. Several tests call start more than once. The stored settings carry over
 * between these calls, so what one start writes decides what the next one does.
 */
#include "WindowTest.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace veilpost::testing_support {
namespace {

using Kind = ShownMessage::Kind;

class MainWindowStart : public WindowTest {
protected:
    // Indexes of the selected buttons of the two option groups, -1 for none.
    std::pair<int, int> selectedOptions() {
        // Radio buttons of one group exclude each other, so the first checked one is the only one.
        // A first start gives {2, 2}.
        const auto selected = [](const std::array<QRadioButton*, 3>& buttons) {
            for (int index = 0; index < 3; ++index)
                if (buttons[index]->isChecked()) return index;
            return -1;
        };
        return {selected(window().ui().optScrambleMethod), selected(window().ui().optSearchFor)};
    }
};

TEST_F(MainWindowStart, EveryControlAndCommandCarriesItsName) {
    start();
    // The lookup by type and name is the whole check here, so the results are not used. The type
    // matters too: mnuFile has to be a menu, while mnuAdd has to be an action. Other tests reach
    // the controls through these same names.
    for (const char* name :
         {"fraFilesToSearch", "fraOptions", "fraSearchFor", "fraReplacements", "fraCurrentFile"})
        find<QGroupBox>(name);
    for (const char* name : {"lvwFiles", "lvwReplacements"})
        find<ReportListView>(name);
    for (const char* name : {"cmdRemoveAll", "cmdRemove", "cmdAddFile", "cmdHelp", "cmdAbout",
                             "cmdExit", "cmdDescramble", "cmdGo"})
        find<QPushButton>(name);
    for (const char* name : {"optScrambleMethod0", "optScrambleMethod1", "optScrambleMethod2",
                             "optSearchFor0", "optSearchFor1", "optSearchFor2"})
        find<QRadioButton>(name);
    for (const char* name : {"chkIncludeText", "chkTestModeOnly"})
        find<QCheckBox>(name);
    for (const char* name : {"lblCurrentFile", "lblCurrentProcessedTag", "lblCurrentTag"})
        find<QLabel>(name);
    for (const char* name : {"prgBar", "prgBar2"})
        find<QProgressBar>(name);
    for (const char* name : {"mnuFile", "mnuEncode", "mnuDescrambleMenu", "mnuAboutMenu",
                             "mnuFileWindow", "mnuReplacementsWindow"})
        find<QMenu>(name);
    for (const char* name :
         {"mnuAdd", "mnuRemoveAll", "mnuOpenFileList", "mnuSaveFileList", "mnuOptions", "mnuExit",
          "mnuStart", "mnuEncodeString", "mnuStartDescramble", "mnuDescramble", "mnuHelp",
          "mnuSysInfo", "mnuAbout", "mnuAddFile", "mnuRemoveFile", "mnuRemoveAllFiles",
          "mnuCopyToClipboard", "mnuCopyAllToClipboard", "mnuDetails"})
        find<QAction>(name);
    EXPECT_EQ(window().objectName(), "frmMain");
}

TEST_F(MainWindowStart, MenusHaveTheirShortcutsAndSeparators) {
    start();
    const std::vector<std::pair<const char*, QKeySequence>> shortcuts = {
        {"mnuAdd", QKeySequence("Ctrl+A")},
        {"mnuRemoveAll", QKeySequence("Ctrl+R")},
        {"mnuOpenFileList", QKeySequence("Ctrl+O")},
        {"mnuSaveFileList", QKeySequence("Ctrl+S")},
        {"mnuOptions", QKeySequence("Ctrl+W")},
        {"mnuExit", QKeySequence("Ctrl+X")},
        {"mnuEncodeString", QKeySequence("Ctrl+E")},
        {"mnuDescramble", QKeySequence("Ctrl+D")},
        {"mnuHelp", QKeySequence("F1")},
        {"mnuAbout", QKeySequence("F12")}};
    // Comparing key sequences rather than their texts keeps the check independent of how a
    // shortcut is displayed.
    for (const auto& [name, shortcut] : shortcuts)
        EXPECT_EQ(find<QAction>(name)->shortcut(), shortcut) << name;

    // Entries in order, "-" for a separator.
    const auto layout = [this](const char* menu) {
        // Everything goes into one string, so a single comparison covers the order, the separators
        // and any surplus entry. For mnuEncode the three actions become "mnuStart -
        // mnuEncodeString".
        QStringList names;
        for (const QAction* action : find<QMenu>(menu)->actions())
            names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names.join(u' ');
    };
    EXPECT_EQ(layout("mnuFile"), "mnuAdd mnuRemoveAll - mnuOpenFileList mnuSaveFileList - "
                                 "mnuOptions - mnuExit");
    EXPECT_EQ(layout("mnuEncode"), "mnuStart - mnuEncodeString");
    EXPECT_EQ(layout("mnuDescrambleMenu"), "mnuStartDescramble - mnuDescramble");
    EXPECT_EQ(layout("mnuAboutMenu"), "mnuHelp - mnuSysInfo - mnuAbout");
    EXPECT_EQ(layout("mnuFileWindow"), "mnuAddFile mnuRemoveFile mnuRemoveAllFiles");
    EXPECT_EQ(layout("mnuReplacementsWindow"),
              "mnuCopyToClipboard mnuCopyAllToClipboard - mnuDetails");
}

TEST_F(MainWindowStart, FirstStartSelectsMixedAndEmailAndRegistersTheFileTypeOnce) {
    start();
    // Nothing is stored yet, so both groups fall back to index 2.
    EXPECT_EQ(selectedOptions(), std::make_pair(2, 2)); // not the designer's "Both"
    EXPECT_TRUE(window().ui().chkIncludeText->isChecked());
    EXPECT_FALSE(window().ui().chkTestModeOnly->isChecked());
    // The scripted association records the program path of each registration instead of touching
    // the system. Success is then noted in the settings as "1".
    EXPECT_EQ(association.programs, QStringList{"/opt/veilpost/bin/veilpost"});
    EXPECT_EQ(stored(settings::SetFileAssoc), "1");
    EXPECT_TRUE(prompter.shown.empty());

    // This start finds the "1" left by the first and must not register again, so the count stays
    // at one.
    start();
    EXPECT_EQ(association.programs.size(), 1) << "registered again on the second start";
}

TEST_F(MainWindowStart, AFailedRegistrationIsTriedAgainAtTheNextStart) {
    association.succeeds = false;
    start();
    // A failure leaves the flag unwritten, and that is what makes the next start try again.
    EXPECT_EQ(stored(settings::SetFileAssoc), "<missing>");
    association.succeeds = true;
    start();
    // The failed attempt is recorded as well, so there are two entries although only the second
    // one worked.
    EXPECT_EQ(association.programs.size(), 2);
    EXPECT_EQ(stored(settings::SetFileAssoc), "1");
}

TEST_F(MainWindowStart, RegistersOnlyWhileTheFlagReadsExactlyZero) {
    // A missing flag leads to registration, as on a first start, but a stored text such as "yes"
    // does not, even though it is not the "1" the program writes itself.
    store(settings::SetFileAssoc, "yes");
    start();
    EXPECT_TRUE(association.programs.isEmpty());
}

TEST_F(MainWindowStart, RestoresTheOptionButtonsKeyByKey) {
    // The texts are stored as they stand, to show how unusual values are read. In selected, -1
    // stands for a group without a selected button.
    struct Case {
        const char* name;
        std::array<const char*, 3> scramble, searchFor;
        const char* includeText;
        std::pair<int, int> selected;
        bool ticked;
    };
    // The values are compared as text: "01" and "true" select nothing, and "True" leaves the box
    // unticked. With 1, 1, 0 the selection is index 1, and with 0, 1, 1 it is index 2.
    const std::vector<Case> cases = {
        {"decimal and URLs", {"1", "0", "0"}, {"1", "0", "0"}, "1", {0, 0}, true},
        {"hexadecimal and both", {"0", "1", "0"}, {"0", "1", "0"}, "0", {1, 1}, false},
        {"none selected", {"0", "0", "0"}, {"0", "0", "0"}, "1", {-1, -1}, true},
        {"two on: the higher wins", {"1", "1", "0"}, {"0", "1", "1"}, "1", {1, 2}, true},
        {"only exactly 1 counts", {"true", "01", "0"}, {"yes", "0", "0"}, "True", {-1, -1}, false},
    };
    for (const Case& c : cases) {
        // All six option keys and the check box are overwritten in every round, so no case depends
        // on the one before.
        for (int index = 0; index < 3; ++index) {
            store(settings::ScrambleMethodKeys[index], c.scramble[index]);
            store(settings::SearchForKeys[index], c.searchFor[index]);
        }
        store(settings::IncludeText, c.includeText);
        start();
        EXPECT_EQ(selectedOptions(), c.selected) << c.name;
        EXPECT_EQ(window().ui().chkIncludeText->isChecked(), c.ticked) << c.name;
    }
}

TEST_F(MainWindowStart, StartsWithAnEmptyListAndTheRunCommandsDisabled) {
    start();
    const MainWindowUi& ui = window().ui();
    EXPECT_EQ(ui.lvwFiles->topLevelItemCount(), 0);
    // Without pages there is nothing to run on, so the buttons and their menu entries are disabled
    // together.
    EXPECT_FALSE(ui.cmdGo->isEnabled());
    EXPECT_FALSE(ui.cmdDescramble->isEnabled());
    EXPECT_FALSE(ui.mnuStart->isEnabled());
    EXPECT_FALSE(ui.mnuStartDescramble->isEnabled());
    // cmdGo is the default button even while disabled, so Enter works as soon as a page is added.
    EXPECT_TRUE(ui.cmdGo->isDefault());
    EXPECT_FALSE(ui.fraCurrentFile->isEnabled());
    EXPECT_EQ(ui.lvwFiles->columnCount(), 1);
    EXPECT_EQ(ui.lvwReplacements->columnCount(), 3);
    // Only the second bar is set to this green; the first must keep a different colour.
    EXPECT_EQ(ui.prgBar2->palette().color(QPalette::Highlight), QColor(0, 128, 0));
    EXPECT_NE(ui.prgBar->palette().color(QPalette::Highlight), QColor(0, 128, 0));
    // An empty name means that no list file is current.
    EXPECT_EQ(window().currentListFile(), "");
}

TEST_F(MainWindowStart, EnterStartsTheDefaultCommandUnlessTheReplacementListTakesIt) {
    start();
    // Keys reach the focused widget only in an active window, so the test stops here if activation
    // fails.
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    int scrambles = 0;
    // Counts clicks on the button itself. A disabled button emits none, so the Enter on the empty
    // list must leave the count at 0.
    QObject::connect(window().ui().cmdGo, &QPushButton::clicked, [&scrambles] { ++scrambles; });
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_EQ(scrambles, 0) << "started on an empty list";

    // The page need not exist, because neither start gets past its question.
    window().ui().lvwFiles->appendRow({"/site/a.htm"});
    window().UpdateStartCommands();
    prompter.answers = {false, false}; // each start asks first; No ends it there
    window().ui().optScrambleMethod[0]->setFocus();
    // Return on an option button and the keypad's Enter on the file list each reach the default
    // button, which makes two clicks.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(window().ui().lvwFiles, Qt::Key_Enter);
    EXPECT_EQ(scrambles, 2);
    // The replacement list uses the key itself, so the count stays at 2.
    QTest::keyClick(window().ui().lvwReplacements, Qt::Key_Return);
    EXPECT_EQ(scrambles, 2);
}

TEST_F(MainWindowStart, OpensAFileListNamedOnTheCommandLine) {
    const QString list = createFileList("pages.vpl", {"/site/a.htm", "/site/b.htm"});
    store(settings::LoadOnStartup, "1");
    // A second valid list, set to open at startup, shows that the one on the command line takes
    // precedence.
    store(settings::LoadOnStartupFile, createFileList("startup.vpl", {"/site/startup.htm"}));
    start(list);
    EXPECT_EQ(window().filePaths(), QStringList({"/site/a.htm", "/site/b.htm"}));
    EXPECT_EQ(window().ui().fraFilesToSearch->title(), "Files to search [2]");
    EXPECT_TRUE(window().ui().cmdGo->isEnabled());
    EXPECT_EQ(window().currentListFile(), "")
        << "a list from the command line is not the current one";
    // The folder of the opened list is remembered. The list lies directly in the temporary folder,
    // so that path is expected.
    EXPECT_EQ(stored(settings::SavePathTextFile), QString::fromStdString(temp.path().string()));
    EXPECT_FALSE(window().isBusy());
    EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
}

TEST_F(MainWindowStart, IgnoresOtherCommandLinesAndThenSkipsTheStartupList) {
    store(settings::LoadOnStartup, "1");
    store(settings::LoadOnStartupFile, createFileList("startup.vpl", {"/site/startup.htm"}));
    // A proper list file, so only the capital letters of its extension can keep it from being
    // opened.
    createFileList("upper.VPL", {"/site/a.htm"});
    const std::vector<QString> arguments = {path("upper.VPL"), createFile("notes.txt", "text"),
                                            path("missing.vpl"), path("")};
    for (const QString& argument : arguments) {
        // Any of these arguments is enough to pass over the startup list, although that list
        // exists and is switched on.
        start(argument);
        EXPECT_TRUE(window().filePaths().isEmpty()) << argument.toStdString();
    }
    // Unlike a missing startup list, an unusable argument is ignored without a message.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowStart, OpensTheConfiguredStartupList) {
    const QString list = createFileList("startup.vpl", {"/site/a.htm"});
    store(settings::LoadOnStartup, "1");
    store(settings::LoadOnStartupFile, list);
    start();
    EXPECT_EQ(window().filePaths(), QStringList{"/site/a.htm"});
    // In contrast to a list from the command line, the startup list becomes the current one.
    EXPECT_EQ(window().currentListFile(), list);

    // The path stays stored, so the flag alone decides whether the list opens.
    store(settings::LoadOnStartup, "0");
    start();
    EXPECT_TRUE(window().filePaths().isEmpty());
    EXPECT_EQ(window().currentListFile(), "");
}

TEST_F(MainWindowStart, WarnsWhenTheStartupListIsMissing) {
    store(settings::LoadOnStartup, "1");
    // The file is never created, which makes this a stored path that leads nowhere.
    store(settings::LoadOnStartupFile, path("gone.vpl"));
    start({}, Language::German);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Warning);
    EXPECT_EQ(prompter.shown[0].title, "Dateiliste nicht gefunden");
    EXPECT_EQ(prompter.shown[0].text, "Dateiliste nicht gefunden, bitte überprüfen Sie die "
                                      "Einstellungen unter 'Optionen'.");
    EXPECT_TRUE(window().filePaths().isEmpty());
    // The option stays on after the warning, so the setting is left for the user to change.
    EXPECT_EQ(stored(settings::LoadOnStartup), "1");
    EXPECT_EQ(stored(settings::SetFileAssoc), "1") << "the start goes on after the message";
}

TEST_F(MainWindowStart, ShowsTheErrorBoxForAListThatIsNotEnciphered) {
    // The file exists and has the right extension, so the start gets as far as reading it and
    // fails only on the content.
    const QString list = createFile("plain.vpl", "<?xml version=\"1.0\"?><configuration/>");
    start(list);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Warning);
    EXPECT_EQ(prompter.shown[0].title, "Error (3010)");
    // Only the fixed opening is compared; the detail after it is left open and printed on failure.
    EXPECT_TRUE(prompter.shown[0].text.startsWith("An error occured:\r\n\r\n"))
        << prompter.shown[0].text.toStdString();
    EXPECT_TRUE(window().filePaths().isEmpty());
    // The error must not leave the window busy or half filled: no pages, a count of 0 and the
    // start button still disabled.
    EXPECT_FALSE(window().isBusy());
    EXPECT_FALSE(window().ui().cmdGo->isEnabled());
    EXPECT_EQ(window().ui().fraFilesToSearch->title(), "Files to search [0]");
}

} // namespace
} // namespace veilpost::testing_support
