// The options dialog's chkAllLinks: off by default, stored on OK, and the runs reach every
// link a browser follows while it is on.
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/FrmOptions.h"
#include "shell/ReportListView.h"
#include "shell/SettingsStore.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace veilpost::testing_support {
namespace {

// Each run loads a freshly built list file naming one page, and the options are changed through
// the real dialog rather than by writing the setting.
class AllLinksOption : public WindowTest {
protected:
    void withOptions(const std::function<void(QDialog&)>& act) {
        // withModalDialog returns false when triggering the menu entry brings up no dialog, so a
        // missing dialog fails here instead of silently skipping the checks in `act`.
        EXPECT_TRUE(withModalDialog([this] { window().ui().mnuOptions->trigger(); }, act));
    }
    void scramble(const QString& page) {
        window().LoadFileList(createFileList("site.vpl", {page}));
        // The answer has to be queued before the click, because the run asks its question while
        // the click is being handled.
        prompter.answers = {true};
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    }
};

TEST_F(AllLinksOption, OffByDefaultStoredOnOkAndUsedByTheNextRun) {
    const char* kPage = "<a href='mailto:a@b.de'>a</a>";
    const QString page = createFile("page.html", kPage);
    start();
    window().ui().chkIncludeText->setChecked(false);
    withOptions([](QDialog& dialog) {
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkAllLinks")->isChecked());
        child<QCheckBox>(dialog, "chkAllLinks")->setChecked(true);
        child<QPushButton>(dialog, "cmdCancel")->click();
    });
    // Cancel has to drop the tick: the setting was not written at all, which `stored` reports as
    // "<missing>".
    EXPECT_EQ(stored(settings::AllLinks), "<missing>");
    scramble(page);
    // The whole file is compared, so a run without the option may not alter a single byte.
    EXPECT_EQ(readFile(page.toStdString()), kPage) << "a single-quoted target is another link";

    withOptions([](QDialog& dialog) {
        child<QCheckBox>(dialog, "chkAllLinks")->setChecked(true);
        child<QPushButton>(dialog, "cmdOK")->click();
    });
    EXPECT_EQ(stored(settings::AllLinks), "1");
    scramble(page);
    EXPECT_EQ(readFile(page.toStdString()).find("mailto:"), std::string::npos);
    EXPECT_NE(prompter.shown.back().text.indexOf("Replaced tags: 1"), -1);
    withOptions([](QDialog& dialog) {
        // The reopened dialog shows what OK stored. The reject matters, since withModalDialog
        // fails the test for a dialog left open.
        EXPECT_TRUE(child<QCheckBox>(dialog, "chkAllLinks")->isChecked());
        dialog.reject();
    });
}

TEST(AllLinksCaptions, InBothLanguages) {
    TempDir temp;
    // The dialog is built without a window, on an INI file in the temporary folder, so the user's
    // own settings are neither read nor changed.
    SettingsStore settings(std::make_unique<QSettings>(
        QString::fromStdString((temp / "o.conf").string()), QSettings::IniFormat));
    ScriptedPrompter prompter;
    const StringTable german(Language::German);
    FrmOptions dialog(settings, prompter, german);
    EXPECT_EQ(child<QGroupBox>(dialog, "fraScrambleOptions")->title(), "Kodierungsoptionen");
    EXPECT_EQ(child<QCheckBox>(dialog, "chkAllLinks")->text(),
              "Jeder Link, dem ein Browser folgt (<a>, <area>, <link>, <form>)");
}

} // namespace
} // namespace veilpost::testing_support
