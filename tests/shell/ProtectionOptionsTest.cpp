// The options dialog's protection levels, chkProtectLinks and chkProtectText: off by default,
// stored on OK as "1" or "0", and each applied by the next scramble, written or in test mode.
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/FrmOptions.h"
#include "shell/ReportListView.h"
#include "shell/SettingsStore.h"
#include "support/BrowserReading.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace veilpost::testing_support {
namespace {

// The address stands here twice, once as a link target and once as plain text, so each checkbox
// has a place of its own to act on. The link comes first, which is why row 0 of the list is the
// link and row 1 the text.
constexpr const char* kProtectionPage = "<p><a href=\"mailto:ann@x.org\">Ann</a>, or ann@x.org</p>";
// The letters of the page's address become percent escapes, such as %61 for a and %6E for n, while
// @ and the dot stay literal.
constexpr std::string_view kPercentEncodedMailto = "mailto:%61%6E%6E@%78.%6F%72%67";
constexpr std::string_view kHiddenBreak = "<span hidden> (remove this) </span>";

class ProtectionOptions : public WindowTest {
protected:
    // Triggering the menu entry opens the real dialog, and `act` works on it while it is modal.
    // Each `act` given here closes the dialog itself, by cmdOK, cmdCancel or reject().
    void withOptions(const std::function<void(QDialog&)>& act) {
        EXPECT_TRUE(withModalDialog([this] { window().ui().mnuOptions->trigger(); }, act));
    }
    // Sets both boxes every time, so the outcome does not depend on what an earlier OK stored.
    void setOptions(bool links, bool text) {
        withOptions([&](QDialog& dialog) {
            child<QCheckBox>(dialog, "chkProtectLinks")->setChecked(links);
            child<QCheckBox>(dialog, "chkProtectText")->setChecked(text);
            child<QPushButton>(dialog, "cmdOK")->click();
        });
    }
    void scramble(const QString& page, bool testMode) {
        window().ui().chkTestModeOnly->setChecked(testMode);
        window().LoadFileList(createFileList("site.vpl", {page}));
        // The answer has to be in place before the click, because the start question is asked
        // while the click is being handled.
        prompter.answers = {true};
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    }
    // The "New tag" column, with its references read.
    std::vector<std::string> newTags() {
        std::vector<std::string> tags;
        ReportListView& rows = *window().ui().lvwReplacements;
        // Resolving the references lets the checks compare plain characters, whichever notation
        // the scrambler chose for each one.
        for (int row = 0; row < rows.topLevelItemCount(); ++row)
            tags.push_back(withReferencesResolved(rows.topLevelItem(row)->text(2).toStdString()));
        return tags;
    }
    static bool holds(const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(ProtectionOptions, OffByDefaultStoredOnOkAndCancellingStoresNothing) {
    start();
    withOptions([](QDialog& dialog) {
        for (const char* name : {"chkProtectLinks", "chkProtectText"}) {
            EXPECT_FALSE(child<QCheckBox>(dialog, name)->isChecked()) << name;
            // Ticked before Cancel, so that the missing keys below show the change was dropped and
            // not merely that nothing had changed.
            child<QCheckBox>(dialog, name)->setChecked(true);
        }
        child<QPushButton>(dialog, "cmdCancel")->click();
    });
    EXPECT_EQ(stored(settings::ProtectLinks), "<missing>");
    EXPECT_EQ(stored(settings::ProtectText), "<missing>");

    // Two different values, so that keys swapped between the boxes would show. The unticked box is
    // stored as "0" and not left out.
    setOptions(true, false);
    EXPECT_EQ(stored(settings::ProtectLinks), "1");
    EXPECT_EQ(stored(settings::ProtectText), "0");
    // Opened again, the dialog has to show what was stored.
    withOptions([](QDialog& dialog) {
        EXPECT_TRUE(child<QCheckBox>(dialog, "chkProtectLinks")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkProtectText")->isChecked());
        dialog.reject();
    });
}

TEST_F(ProtectionOptions, EachLevelReachesTheWrittenPageAndTheTestModeRows) {
    struct Case {
        const char* name;
        bool links;
        bool text;
    };
    // All four combinations, so that a level which switches the other one on or off is caught.
    const std::vector<Case> cases = {
        {"neither", false, false},
        {"links", true, false},
        {"text", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is made anew in each round, since the second scramble of the round before has
        // rewritten it.
        const QString page = createFile("page.html", kProtectionPage);
        start();
        setOptions(c.links, c.text);

        // Test mode goes first: it is compared with the untouched page, which the writing run then
        // changes.
        scramble(page, /*testMode=*/true);
        EXPECT_EQ(readFile(page.toStdString()), kProtectionPage) << "test mode writes nothing";
        const std::vector<std::string> tags = newTags();
        // Stops here if rows are missing, as the next checks index rows 0 and 1.
        ASSERT_GE(tags.size(), 2u);
        // Comparing with the flag tests both ways: the encoded form must be there when the level
        // is on and absent when it is off.
        EXPECT_EQ(holds(tags[0], "%61%6E%6E@%78.%6F%72%67"), c.links) << tags[0];
        EXPECT_EQ(holds(tags[1], kHiddenBreak), c.text) << tags[1];

        scramble(page, /*testMode=*/false);
        const std::string read = withReferencesResolved(readFile(page.toStdString()));
        EXPECT_EQ(holds(read, kPercentEncodedMailto), c.links) << read;
        // With the level off, the link reads as the plain address again once its references are
        // resolved.
        EXPECT_EQ(holds(read, "mailto:ann@x.org"), !c.links) << read;
        // The break belongs exactly between the name and the @ sign.
        EXPECT_EQ(holds(read, std::string("ann").append(kHiddenBreak).append("@x.org")), c.text)
            << read;
    }
}

TEST(ProtectionCaptions, InBothLanguagesWithWhatEachCosts) {
    TempDir temp;
    // Settings go to an INI file in the temporary folder. `temp` is declared first and so
    // destroyed last, after the QSettings object that may still write there.
    SettingsStore settings(std::make_unique<QSettings>(
        QString::fromStdString((temp / "o.conf").string()), QSettings::IniFormat));
    ScriptedPrompter prompter;
    const StringTable english(Language::English);
    const StringTable german(Language::German);
    FrmOptions en(settings, prompter, english);
    FrmOptions de(settings, prompter, german);
    EXPECT_EQ(child<QCheckBox>(en, "chkProtectLinks")->text(),
              "Protect mailto: links from parsing harvesters (percent-encode the address)");
    EXPECT_EQ(child<QCheckBox>(en, "chkProtectText")->text(),
              "Protect addresses in the text from parsing harvesters (hidden break)");
    // \xC3\xBC is the UTF-8 form of ü. The escape ends at the t that follows because t is no
    // hexadecimal digit.
    EXPECT_EQ(child<QCheckBox>(de, "chkProtectLinks")->text(),
              "mailto:-Links vor parsenden Adresssammlern sch\xC3\xBCtzen (Adresse "
              "prozentkodieren)");
    EXPECT_EQ(child<QCheckBox>(de, "chkProtectText")->text(),
              "Adressen im Text vor parsenden Adresssammlern sch\xC3\xBCtzen (verborgene "
              "Trennung)");
    // The tooltips say what each level costs: the text one names what text browsers show.
    for (FrmOptions* dialog : {&en, &de}) {
        // The same two fragments are expected in both languages, since they quote page content and
        // not the program's own wording.
        EXPECT_TRUE(child<QCheckBox>(*dialog, "chkProtectLinks")->toolTip().contains("mailto:"));
        EXPECT_TRUE(
            child<QCheckBox>(*dialog, "chkProtectText")->toolTip().contains(" (remove this) "));
    }
}

} // namespace
} // namespace veilpost::testing_support
