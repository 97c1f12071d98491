#include "DialogHelpers.h"
#include "Version.h"
#include "WindowTest.h"
#include "shell/FrmAbout.h"
#include "shell/FrmSysInfo.h"
#include "shell/ManualLocation.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <filesystem>

namespace veilpost::testing_support {
namespace {

using Kind = ShownMessage::Kind;

TEST(ManualLocation, TheFirstFolderHoldingTheManualWins) {
    struct Case {
        const char* name;
        std::vector<const char*> files; // relative to the test folder
        const char* programFolder;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"beside the program",
         {"app/Manual.html", "share/veilpost/Manual.html"},
         "app",
         "app/Manual.html"},
        {"installed",
         {"usr/share/veilpost/Manual.html"},
         "usr/bin",
         "usr/share/veilpost/Manual.html"},
        {"build tree",
         {"build/resources/manual/Manual.html"},
         "build/src/shell",
         "build/resources/manual/Manual.html"},
        {"a folder with blanks",
         {"my programs/bin/Manual.html"},
         "my programs/bin",
         "my programs/bin/Manual.html"},
        {"nowhere: the program's folder all the same", {}, "opt/bin", "opt/bin/Manual.html"},
    };
    for (const Case& c : cases) {
        const TempDir temp;
        for (const char* file : c.files) {
            std::filesystem::create_directories((temp / file).parent_path());
            writeFile(temp / file, "<html></html>");
        }
        const QString root = QString::fromStdString(temp.path().string());
        EXPECT_EQ(findManual(root + u'/' + QLatin1String(c.programFolder), Language::English,
                             ManualFormat::Html),
                  root + u'/' + QLatin1String(c.expected))
            << c.name;
    }
}

TEST(ManualLocation, TheFileFollowsLanguageAndFormat) {
    EXPECT_EQ(manualFileName(Language::English, ManualFormat::Html), "Manual.html");
    EXPECT_EQ(manualFileName(Language::German, ManualFormat::Html), "Manual.de.html");
    EXPECT_EQ(manualFileName(Language::English, ManualFormat::WebArchive), "Manual.mht");
    EXPECT_EQ(manualFileName(Language::German, ManualFormat::WebArchive), "Manual.de.mht");
}

class Help : public WindowTest {};

TEST_F(Help, OpensTheManualInTheBrowserInTheUsersLanguage) {
    const QString expectedName =
        manualFileName(Language::German, platformManualFormat()); // Manual.de.html on Linux
    start({}, Language::German);
    window().ui().mnuHelp->trigger();
    ASSERT_EQ(browsed.size(), 1);
    EXPECT_EQ(browsed[0], QUrl::fromLocalFile("/opt/veilpost/bin/" + expectedName));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Help, WithoutABrowserSaysSoAndWhereTheManualIs) {
    struct Case {
        Language language;
        const char* title;
        QString text;
    };
    const QString english =
        "/opt/veilpost/bin/" + manualFileName(Language::English, platformManualFormat());
    const QString german =
        "/opt/veilpost/bin/" + manualFileName(Language::German, platformManualFormat());
    const std::vector<Case> cases = {
        {Language::English, "Error",
         "No web browser could be started to show the manual.\r\n\r\n"
         "You can open it yourself:\r\n" +
             english},
        {Language::German, "Fehler",
         "Es konnte kein Webbrowser gestartet werden, um das Handbuch anzuzeigen.\r\n\r\n"
         "Sie k\u00f6nnen es selbst \u00f6ffnen:\r\n" +
             german},
    };
    for (const Case& c : cases) {
        start({}, c.language);
        browserStarts = false;
        prompter.shown.clear();
        window().ui().cmdHelp->click();
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, Kind::Stop);
        EXPECT_EQ(prompter.shown[0].title, c.title);
        EXPECT_EQ(prompter.shown[0].text, c.text);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(browsed.size(), 2);
}

class About : public WindowTest {
protected:
    void withAbout(const std::function<void(QDialog&)>& act) {
        EXPECT_TRUE(withModalDialog([this] { window().ui().mnuAbout->trigger(); }, act));
    }
};

TEST_F(About, ShowsTheVersionAndClosesOnEscape) {
    start();
    withAbout([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmAbout");
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        auto* version = child<QLabel>(dialog, "lblVersion");
        EXPECT_EQ(version->text(), "1.08");
        EXPECT_EQ(version->text(), QLatin1String(kVersionText))
            << "the About box and veilpost-cli --version show one version";
        EXPECT_TRUE(version->font().bold());
        EXPECT_EQ(child<QLabel>(dialog, "lblFreeware")->text(), "");
        EXPECT_EQ(child<QLabel>(dialog, "lblDonate")->text(), "");
        EXPECT_TRUE(child<QLabel>(dialog, "Label1")->text().contains("2026"));
        EXPECT_EQ(child<QLabel>(dialog, "lblInternet")->toolTip(), "Visit our homepage");
        EXPECT_TRUE(child<QPushButton>(dialog, "cmdOK")->isDefault());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(aboutVersionText(2, 3, 14), "2.314") << "no separator before the revision";
}

TEST_F(About, TheLinkLightsUpUnderThePointerAndOpensTheHomepage) {
    start();
    withAbout([this](QDialog& dialog) {
        ASSERT_TRUE(activate(dialog));
        auto* link = child<QLabel>(dialog, "lblInternet");
        const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
        EXPECT_EQ(colour(), QColor(255, 255, 255));
        QTest::mouseMove(link, link->rect().center());
        EXPECT_EQ(colour(), QColor(0, 255, 0));
        QTest::mouseMove(&dialog, child<QLabel>(dialog, "Image1")->geometry().center());
        EXPECT_EQ(colour(), QColor(255, 255, 255));

        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(browsed, QList<QUrl>{QUrl("https://veilpost.example")});
        EXPECT_TRUE(prompter.shown.empty());
        browserStarts = false;
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, Kind::Stop);
        EXPECT_EQ(prompter.shown[0].title, "Error");
        EXPECT_EQ(prompter.shown[0].text, "No web browser could be started to show our homepage."
                                          "\r\n\r\nYou can visit it yourself:\r\n"
                                          "https://veilpost.example");
        QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    });
}

TEST_F(About, TabReachesTheLinkWhichLightsUpAndOpensWithEnter) {
    start();
    withAbout([this](QDialog& dialog) {
        ASSERT_TRUE(activate(dialog));
        auto* link = child<QLabel>(dialog, "lblInternet");
        const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), link);
        EXPECT_EQ(colour(), QColor(0, 255, 0));
        QTest::keyClick(link, Qt::Key_Return);
        EXPECT_EQ(browsed, QList<QUrl>{QUrl("https://veilpost.example")});
        EXPECT_TRUE(dialog.isVisible()) << "Enter on the link opens it, not OK";
        QTest::keyClick(link, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(dialog, "cmdOK"));
        EXPECT_EQ(colour(), QColor(255, 255, 255));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}

TEST_F(About, EnterPressesOk) {
    start();
    withAbout([](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "Enter presses the default OK";
    });
}

class SysInfo : public WindowTest {};

TEST_F(SysInfo, ShowsTheSystemsFacts) {
    start({}, Language::German);
    EXPECT_TRUE(withModalDialog(
        [this] { window().ui().mnuSysInfo->trigger(); },
        [](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), "frmSysInfo");
            EXPECT_EQ(dialog.windowTitle(), "Systeminformationen");
            EXPECT_EQ(child<QLineEdit>(dialog, "txtOperatingSystem")->text(),
                      QSysInfo::prettyProductName());
            EXPECT_EQ(child<QLineEdit>(dialog, "txtQtVersion")->text(), qVersion());
            EXPECT_EQ(child<QLineEdit>(dialog, "txtProgramVersion")->text(), "1.08");
            EXPECT_TRUE(child<QLineEdit>(dialog, "txtKernel")->isReadOnly());
            auto* close = child<QPushButton>(dialog, "cmdClose");
            EXPECT_EQ(close->text(), "Schließen");
            close->click();
        }));
}

} // namespace
} // namespace veilpost::testing_support
