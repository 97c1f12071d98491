// After a test-mode scramble the window lists, in their own colour, the addresses that a
// harvester could still read once the pages are scrambled, with the reason in the user's
// language.
#include "WindowTest.h"
#include "shell/ReportListView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace veilpost::testing_support {
namespace {

constexpr const char* kPage = "<p><a href=\"mailto:shop@example.org\">shop</a></p>\n"
                              "<p><a href='mailto:single@example.org'>x</a></p>\n"
                              "<script>var m = \"script@example.org\";</script>";

class AuditRows : public WindowTest {
protected:
    QString page;

    // The language must be given to start(), since the window takes its texts from there; the
    // test-mode tick and the queued answer must both be in place before the click.
    void runScramble(Language language, bool testMode) {
        page = createFile("page.html", kPage);
        start({}, language);
        window().LoadFileList(createFileList("site.vpl", {page}));
        window().ui().chkTestModeOnly->setChecked(testMode);
        prompter.answers = {true};
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    }
    ReportListView& rows() { return *window().ui().lvwReplacements; }
    QString cell(int row, int column) { return rows().topLevelItem(row)->text(column); }
    // Reads the colour of the first column only.
    QColor colour(int row) { return rows().topLevelItem(row)->foreground(0).color(); }
};

TEST_F(AuditRows, TestModeListsWhatWouldStayReadable) {
    runScramble(Language::English, true);
    ASSERT_EQ(rows().topLevelItemCount(), 4);
    EXPECT_EQ(cell(0, 1), "mailto:shop@example.org"); // the scramble's own rows come first
    EXPECT_EQ(cell(2, 0), "page.html:2 (Still readable)");
    EXPECT_EQ(cell(2, 1), "mailto:");
    EXPECT_EQ(cell(2, 2), "single-quoted link: tick \"Every link a browser follows\" in the "
                          "options");
    EXPECT_EQ(colour(2), QColor(200, 90, 0));
    EXPECT_EQ(cell(3, 0), "page.html:3 (Still readable)");
    EXPECT_EQ(cell(3, 1), "script@example.org");
    EXPECT_EQ(cell(3, 2), "inside a script: left as it is, browsers read scripts literally");
    EXPECT_EQ(window().ui().fraReplacements->title(), "Tags found in last search [4]");
    // Test mode lists its findings but must leave the page as it was, byte for byte.
    EXPECT_EQ(readFile(page.toStdString()), kPage);
}

TEST_F(AuditRows, InGerman) {
    runScramble(Language::German, true);
    ASSERT_EQ(rows().topLevelItemCount(), 4);
    EXPECT_EQ(cell(2, 0), "page.html:2 (Weiterhin lesbar)");
    // The escapes are the UTF-8 bytes of "ü". The letter after them is no hex digit, so the escape
    // ends where it should.
    EXPECT_EQ(cell(2, 2), "Link in einfachen Anf\xC3\xBChrungszeichen: in den Optionen \"Jeder "
                          "Link, dem ein Browser folgt\" ankreuzen");
}

TEST_F(AuditRows, ARealRunListsOnlyItsChanges) {
    runScramble(Language::English, false);
    // The same page gives four rows in test mode, so the two for addresses that stay readable are
    // missing here.
    EXPECT_EQ(rows().topLevelItemCount(), 2);
    EXPECT_NE(readFile(page.toStdString()), kPage);
}

} // namespace
} // namespace veilpost::testing_support
