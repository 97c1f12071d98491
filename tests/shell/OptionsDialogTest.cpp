/*
 * Exercises the options dialog, mostly as a user reaches it: withOptions triggers the menu entry
 * and runs a test's steps while the modal dialog is open. The steps pick a file through answers
 * queued in the scripted prompter, set the check box and close the dialog. Afterwards the tests
 * compare the stored settings, since OK is what writes them and cancelling must not. The last test
 * builds the dialog directly to compare its captions in two languages.
 */
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/FrmOptions.h"
#include "shell/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace veilpost::testing_support {
namespace {

class OptionsDialog : public WindowTest {
protected:
    // Opens frmOptions from the File menu and lets `act` work on it.
    void withOptions(const std::function<void(QDialog&)>& act) {
        // The menu entry does not return until the modal dialog is closed, so the steps have to be
        // handed over in advance. Each caller's steps close the dialog themselves, by OK, by a way
        // to cancel or by reject.
        EXPECT_TRUE(withModalDialog([this] { window().ui().mnuOptions->trigger(); }, act));
    }
    void expectStored(const char* loadOnStartup, const QString& file) {
        EXPECT_EQ(stored(settings::LoadOnStartup), loadOnStartup);
        EXPECT_EQ(stored(settings::LoadOnStartupFile), file);
    }
};

TEST_F(OptionsDialog, OkStoresTheStartUpListOnlyWhenTickedAndChosen) {
    // One row of the table: the settings before, what is done in the dialog, and what must be
    // stored after OK.
    struct Case {
        const char* name;
        bool storedOn;      // "LoadOnStartup" before, with a stored path when on
        const char* chosen; // answer of the "..." dialog; nullptr: not pressed
        bool tick;          // the box's state when OK is pressed
        const char* loadOnStartup;
        bool keepsPath; // the shown path is stored
    };
    // A path is kept only together with a ticked box. In every other case "0" and an empty path
    // are written, so "unticked while a path is shown" starts with "1" and before.vpl and ends
    // with both gone.
    const std::vector<Case> cases = {
        {"ticked without a file", false, nullptr, true, "0", false},
        {"unticked while a path is shown", true, nullptr, false, "0", false},
        {"chosen without ticking", false, "chosen.vpl", false, "0", false},
        {"chosen and ticked", false, "chosen.vpl", true, "1", true},
        {"a name that does not exist yet", false, "new.vpl", true, "1", true},
        {"kept as it was", true, nullptr, true, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = createFileList("before.vpl", {"/site/a.htm"});
        store(settings::LoadOnStartup, c.storedOn ? "1" : "0");
        store(settings::LoadOnStartupFile, c.storedOn ? before : "");
        start();
        // Only the path is formed and no file is created for it, so a chosen list is stored
        // without having to exist.
        const QString chosen = c.chosen ? path(c.chosen) : QString();
        withOptions([&](QDialog& dialog) {
            if (c.chosen) {
                // Queued before the click, because the button asks for the file at once.
                prompter.fileAnswers = {chosen};
                QTest::mouseClick(child<QPushButton>(dialog, "cmdOpenFile"), Qt::LeftButton);
                EXPECT_EQ(child<QLineEdit>(dialog, "txtFile")->text(), chosen);
                EXPECT_EQ(child<QCheckBox>(dialog, "chkLoadOnStartup")->isChecked(), c.storedOn)
                    << "choosing leaves the box alone";
            }
            child<QCheckBox>(dialog, "chkLoadOnStartup")->setChecked(c.tick);
            QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        // The path field shows the chosen file if there was one, otherwise the stored path,
        // otherwise nothing. "kept as it was" presses no button and therefore expects before.vpl.
        const QString shown = c.chosen ? chosen : (c.storedOn ? before : QString());
        expectStored(c.loadOnStartup, c.keepsPath ? shown : QString());
    }
}

TEST_F(OptionsDialog, ShowsTheStoredOptionsAndCancellingStoresNothing) {
    const QString list = createFileList("startup.vpl", {"/site/a.htm"});
    store(settings::LoadOnStartup, "1");
    store(settings::LoadOnStartupFile, list);
    start();
    const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> cancels = {
        {"Cancel", [](QDialog& d) { child<QPushButton>(d, "cmdCancel")->click(); }},
        {"Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        // The default button is Cancel, so Enter on the check box cancels too.
        {"Enter on the box",
         [](QDialog& d) {
             ASSERT_TRUE(activate(d));
             auto* box = child<QCheckBox>(d, "chkLoadOnStartup");
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Return);
         }},
    };
    for (const auto& entry : cancels) {
        const auto& [name, cancel] = entry; // clang 14 captures no structured binding
        // The steps run before withOptions returns, so the reference to cancel stays valid
        // throughout.
        withOptions([&, name = name, &cancel = cancel](QDialog& dialog) {
            EXPECT_TRUE(child<QCheckBox>(dialog, "chkLoadOnStartup")->isChecked()) << name;
            EXPECT_EQ(child<QLineEdit>(dialog, "txtFile")->text(), list) << name;
            EXPECT_TRUE(child<QLineEdit>(dialog, "txtFile")->isReadOnly());
            // Makes a change that OK would have stored, so that cancelling has something to
            // discard.
            child<QCheckBox>(dialog, "chkLoadOnStartup")->setChecked(false);
            cancel(dialog);
            EXPECT_FALSE(dialog.isVisible()) << name;
        });
        // Checked after every way to cancel. The next round also relies on it, as it expects the
        // box ticked and the path shown again.
        expectStored("1", list);
    }
}

TEST_F(OptionsDialog, TheFileDialogStartsInTheListFolderAndChangesNoSetting) {
    store(settings::SavePathTextFile, "/lists");
    start();
    withOptions([this](QDialog& dialog) {
        prompter.fileAnswers = {""}; // cancelled
        child<QPushButton>(dialog, "cmdOpenFile")->click();
        EXPECT_EQ(child<QLineEdit>(dialog, "txtFile")->text(), "");
        dialog.reject();
    });
    // Looks at the request the dialog made, and guards the access to it.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    const FileDialogRequest& request = prompter.dialogs[0];
    EXPECT_EQ(request.title, "Open file list");
    EXPECT_EQ(request.startFolder, "/lists");
    EXPECT_EQ(request.filter, "Qf Veilpost file list (*.vpl)|*.vpl");
    EXPECT_EQ(request.defaultExtension, "vpl");
    EXPECT_EQ(request.initialName, "");
    // A name that does not exist yet may be chosen, which matches the "new.vpl" case above.
    EXPECT_FALSE(request.mustExist);
    // The list folder is only read as the starting point here; asking for a file does not move it.
    EXPECT_EQ(stored(settings::SavePathTextFile), "/lists");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(OptionsDialog, TheChosenListOpensAtTheNextStart) {
    const QString list = createFileList("startup.vpl", {"/site/a.htm", "/site/b.htm"});
    start();
    withOptions([&](QDialog& dialog) {
        prompter.fileAnswers = {list};
        child<QPushButton>(dialog, "cmdOpenFile")->click();
        child<QCheckBox>(dialog, "chkLoadOnStartup")->setChecked(true);
        child<QPushButton>(dialog, "cmdOK")->click();
    });
    // OK only writes settings. The open window keeps its empty list until the next start reads
    // them.
    EXPECT_EQ(window().filePaths(), QStringList{}) << "the current list is not touched";
    start();
    EXPECT_EQ(window().filePaths(), QStringList({"/site/a.htm", "/site/b.htm"}));
    EXPECT_EQ(window().currentListFile(), list);
}

// Needs no main window, so it goes without the fixture and brings its own folder, settings and
// prompter.
TEST(OptionsCaptions, ComeFromTheTableExceptOkAndCancel) {
    struct Case {
        Language language;
        const char* title;
        const char* frame;
        const char* box;
    };
    const std::vector<Case> cases = {
        {Language::English, "Options", "Startup options", "Load this file on application start:"},
        {Language::German, "Optionen", "Startoptionen",
         "Diese Datei beim Start der Anwendung öffnen:"},
    };
    // Declared before the settings so that it is destroyed after them: the folder must still be
    // there when QSettings writes its file on destruction. The store takes over the QSettings
    // object.
    TempDir temp;
    SettingsStore settings(std::make_unique<QSettings>(
        QString::fromStdString((temp / "o.conf").string()), QSettings::IniFormat));
    ScriptedPrompter prompter;
    for (const Case& c : cases) {
        // The dialog is built after the table it receives and is therefore destroyed before it in
        // each round.
        const StringTable strings(c.language);
        FrmOptions dialog(settings, prompter, strings);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(child<QGroupBox>(dialog, "Frame1")->title(), QString::fromUtf8(c.frame));
        EXPECT_EQ(child<QCheckBox>(dialog, "chkLoadOnStartup")->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(child<QPushButton>(dialog, "cmdOpenFile")->text(), "...");
        // These two captions are the same in both rounds, while the title, the frame and the box
        // change with the language.
        EXPECT_EQ(child<QPushButton>(dialog, "cmdOK")->text(), "&OK");
        EXPECT_EQ(child<QPushButton>(dialog, "cmdCancel")->text(), "Cancel");
        // With Cancel as the default button, a stray Enter discards changes instead of storing
        // them.
        EXPECT_TRUE(child<QPushButton>(dialog, "cmdCancel")->isDefault());
    }
}

} // namespace
} // namespace veilpost::testing_support
