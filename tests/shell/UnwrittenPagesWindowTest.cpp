// A scramble over a read-only page and a page in a read-only folder: the window lists none of
// their replacements, gives each a red failure row with the reason, and the closing message
// counts only what was written.
#include "WindowTest.h"
#include "shell/ReportListView.h"
#include "support/NamedCase.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace veilpost::testing_support {
namespace {

namespace fs = std::filesystem;
using Kind = ShownMessage::Kind;

// Serves as both user and group id; what matters is that it is not root, for whom the permission
// bits would not hold.
constexpr uid_t kNobodyId = 65534;

// Asks for the effective id, since that is the one ActingAsPagesOwner switches and file access is
// judged by.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

// As root the pages are another user's and the run acts as that user, so that the folder's
// permissions apply; the effective ids go back when it ends.
class ActingAsPagesOwner {
public:
    // The group has to change first: once the effective user is no longer root, the process may
    // not switch to a group of its choice.
    ActingAsPagesOwner() : m_root(runningAsRoot()) {
        if (!m_root) return;
        EXPECT_EQ(::setegid(kNobodyId), 0);
        EXPECT_EQ(::seteuid(kNobodyId), 0);
    }
    // The reverse order, for the same reason: regaining user 0 gives back the right to set the
    // group. Only the effective ids were changed, so the way back to root stays open.
    ~ActingAsPagesOwner() {
        if (!m_root) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    // A copy would put the ids back a second time, possibly while the first object still relies on
    // them.
    ActingAsPagesOwner(const ActingAsPagesOwner&) = delete;
    ActingAsPagesOwner& operator=(const ActingAsPagesOwner&) = delete;

private:
    // Remembered from construction, because asking again in the destructor would find the switched
    // id and skip the way back.
    bool m_root;
};

// One candidate of each sort: a mailto link to be replaced, a link whose target is already a
// reference, and an address in plain text. A page that can be written thus gives three rows.
const std::string kPage = "<p><a href=\"mailto:info@example.org\">Mail</a> "
                          "<a href=\"&#97;\">old</a> or desk@example.org</p>\n";

// Filled by position, with the case name for the NamedCase base first, so the order of these
// fields must match the lists at the end.
struct UnwrittenCase : NamedCase<UnwrittenCase> {
    Language language;
    QString closing;    // the closing message
    QString failedFile; // the failure row's label
    QString readOnly;   // the reasons
    QString lockedFolder;
    QString alreadyScrambled;
};

class UnwrittenPagesWindow : public WindowTest, public testing::WithParamInterface<UnwrittenCase> {
protected:
    fs::path site;

    // Permissions come last, because the pages could not be created in a folder that is already
    // locked. The temporary folder itself is opened to 0755 so that the other user can pass
    // through it. The ASSERT inside requires a function returning void.
    void makeSite() {
        ::chmod(temp.path().c_str(), 0755);
        site = temp / "site";
        fs::create_directories(site / "locked");
        for (const char* name : {"read-only.htm", "locked/page.htm", "fine.htm"})
            writeFile(site / name, kPage);
        if (runningAsRoot()) {
            // The empty name stands for the site folder itself, so that it changes owner along
            // with its contents.
            for (const char* name : {"", "read-only.htm", "locked", "locked/page.htm", "fine.htm"})
                ASSERT_EQ(::chown((site / name).c_str(), kNobodyId, kNobodyId), 0);
        }
        ::chmod((site / "read-only.htm").c_str(), 0444);
        ::chmod((site / "locked").c_str(), 0555);
    }
    // The full path as text, which is the form in which failure rows quote the page.
    QString qtPath(const char* name) const {
        return QString::fromStdString((site / name).string());
    }
    ReportListView& rows() { return *window().ui().lvwReplacements; }
    QString cell(int row, int column) { return rows().topLevelItem(row)->text(column); }
    QColor colour(int row) { return rows().topLevelItem(row)->foreground(0).color(); }
};

TEST_P(UnwrittenPagesWindow, FailureRowsWithReasonsAndNoReplacedRowsForThem) {
    const UnwrittenCase& c = GetParam();
    makeSite();
    start({}, c.language);
    // The order of this list decides the order of the rows checked below.
    window().LoadFileList(createFileList(
        "site.vpl", {qtPath("read-only.htm"), qtPath("locked/page.htm"), qtPath("fine.htm")}));
    window().ui().optScrambleMethod[0]->setChecked(true); // Decimal
    window().ui().optSearchFor[2]->setChecked(true);      // eMail
    window().ui().chkIncludeText->setChecked(true);
    // Allows exactly one question, answered with yes; a second one would fail the test.
    prompter.answers = {true};
    {
        // Limited to the click, so that the checks and the removal of the folder run under the
        // original ids again.
        const ActingAsPagesOwner owner;
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    }

    EXPECT_EQ(readFile(site / "read-only.htm"), kPage);
    EXPECT_EQ(readFile(site / "locked" / "page.htm"), kPage);
    EXPECT_NE(readFile(site / "fine.htm"), kPage);
    // An ASSERT, since back() on an empty vector is undefined. The closing message is the last
    // box, so earlier ones do not matter here.
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown.back().kind, Kind::Warning);
    EXPECT_EQ(prompter.shown.back().text, c.closing);

    // Read-only page: its left-alone link, then its failure row; the same for the page in the
    // locked folder; then the page that was written, with its replacements.
    ASSERT_EQ(rows().topLevelItemCount(), 7);
    EXPECT_EQ(cell(0, 0), "read-only.htm");
    EXPECT_EQ(cell(0, 2), c.alreadyScrambled);
    // A failure row quotes the full path, while the other rows carry the bare file name.
    EXPECT_EQ(cell(1, 0), c.failedFile + " '" + qtPath("read-only.htm") + "'");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(cell(1, 2), c.readOnly);
    EXPECT_EQ(colour(1), QColor(255, 0, 0));
    EXPECT_EQ(cell(2, 0), "page.htm");
    EXPECT_EQ(cell(2, 2), c.alreadyScrambled);
    // The same layout as row 1 but another reason: here the folder, not the page, prevents
    // writing.
    EXPECT_EQ(cell(3, 0), c.failedFile + " '" + qtPath("locked/page.htm") + "'");
    EXPECT_EQ(cell(3, 2), c.lockedFolder);
    EXPECT_EQ(colour(3), QColor(255, 0, 0));
    EXPECT_EQ(cell(4, 0), "fine.htm");
    EXPECT_EQ(cell(4, 1), "mailto:info@example.org");
    EXPECT_EQ(colour(4), QColor(0, 0, 192));
    EXPECT_EQ(cell(5, 2), c.alreadyScrambled);
    // An address found in the text has more after the file name, opening with a bracket, so only
    // the beginning is compared.
    EXPECT_TRUE(cell(6, 0).startsWith("fine.htm ("));
    EXPECT_EQ(cell(6, 1), "desk@example.org");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, UnwrittenPagesWindow,
    testing::Values(UnwrittenCase{"English", Language::English,
                                  "Some files could not be processed!\r\n\r\nStatistics:\r\n\r\n"
                                  "Searched files: 3\r\nReplaced tags: 1\r\nReplaced texts: 1\r\n"
                                  "Already scrambled tags: 3\r\nOther tags: 0\r\nFailed files: 2",
                                  "Failed file:", "the page is read-only",
                                  "the folder is not writable: the page was left unchanged",
                                  "Already scrambled, no action!"},
                    UnwrittenCase{
                        "German", Language::German,
                        "Einige Dateien konnten nicht bearbeitet werden!\r\n\r\nStatistik:\r\n\r\n"
                        "Durchsuchte Dateien: 3\r\nErsetzte Tags: 1\r\nErsetzte Texte: 1\r\n"
                        "Schon kodierte Tags: 3\r\nAndere Tags: 0\r\nFehlgeschlagene Dateien: 2",
                        "Fehlgeschlagene Datei:", "die Seite ist schreibgeschützt",
                        "der Ordner ist nicht beschreibbar: die Seite blieb unverändert",
                        "Schon kodiert, keine Veränderung vorgenommen!"}),
    caseName);

} // namespace
} // namespace veilpost::testing_support
