// The options dialog's chkAllAddresses: off by default, stored on OK as "1" or "0", and a
// scramble replaces plain-text addresses whatever stands before them while it is on.
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/FrmOptions.h"
#include "shell/SettingsStore.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace veilpost::testing_support {
namespace {

class AllAddressesOption : public WindowTest {
protected:
    // Opens the dialog through the menu and runs act on it. Each act in this file also closes the
    // dialog, by cmdOK, cmdCancel or reject.
    void withOptions(const std::function<void(QDialog&)>& act) {
        EXPECT_TRUE(withModalDialog([this] { window().ui().mnuOptions->trigger(); }, act));
    }
    void setOption(bool on) {
        withOptions([on](QDialog& dialog) {
            child<QCheckBox>(dialog, "chkAllAddresses")->setChecked(on);
            child<QPushButton>(dialog, "cmdOK")->click();
        });
    }
    // Loads a new list with just this page and runs it from the main window. The prompter's answer
    // has to be in place before the click that starts the run.
    void scramble(const QString& page) {
        window().LoadFileList(createFileList("site.vpl", {page}));
        prompter.answers = {true};
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    }
};

TEST_F(AllAddressesOption, OffByDefaultStoredOnOkAndUsedByTheNextRun) {
    // The addresses follow a bracket and a quotation mark, which the default search does not
    // accept before an address.
    const char* kPage = "<p>(a@b.de) \"c@d.de\"</p>";
    const QString page = createFile("page.html", kPage);
    start();
    withOptions([](QDialog& dialog) {
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkAllAddresses")->isChecked());
        child<QCheckBox>(dialog, "chkAllAddresses")->setChecked(true);
        child<QPushButton>(dialog, "cmdCancel")->click();
    });
    // Cancel drops the tick set above, so the key has not been written at all.
    EXPECT_EQ(stored(settings::AllAddresses), "<missing>");
    scramble(page);
    EXPECT_EQ(readFile(page.toStdString()), kPage) << "no blank, <, =, : or > before them";

    setOption(true);
    EXPECT_EQ(stored(settings::AllAddresses), "1");
    // The same file can be used again because the first run left it unchanged.
    scramble(page);
    const std::string scrambled = readFile(page.toStdString());
    EXPECT_EQ(scrambled.find('@'), std::string::npos) << scrambled;
    EXPECT_NE(prompter.shown.back().text.indexOf("Replaced texts: 2"), -1);

    setOption(false);
    // Switching the option off stores "0" and does not remove the key.
    EXPECT_EQ(stored(settings::AllAddresses), "0");
    withOptions([](QDialog& dialog) {
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkAllAddresses")->isChecked());
        dialog.reject();
    });
}

TEST(AllAddressesCaptions, InBothLanguages) {
    TempDir temp;
    // Settings in a temporary file keep the test away from the user's own. The directory is
    // declared first, so it outlives the QSettings, which may still write when destroyed.
    SettingsStore settings(std::make_unique<QSettings>(
        QString::fromStdString((temp / "o.conf").string()), QSettings::IniFormat));
    ScriptedPrompter prompter;
    const StringTable englishTexts(Language::English);
    // The dialogs are never shown; the captions are set once the constructor returns.
    FrmOptions english(settings, prompter, englishTexts);
    EXPECT_EQ(child<QCheckBox>(english, "chkAllAddresses")->text(),
              "Every address in the text, whatever stands before it");
    const StringTable german(Language::German);
    FrmOptions dialog(settings, prompter, german);
    EXPECT_EQ(child<QCheckBox>(dialog, "chkAllAddresses")->text(),
              "Jede Adresse im Text, egal was davor steht");
}

} // namespace
} // namespace veilpost::testing_support
