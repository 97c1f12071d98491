// Scramble and descramble runs through the real window, on copies of the sample site.
#include "BoxKeys.h"
#include "WindowTest.h"
#include "shell/QtPrompter.h"
#include "shell/ReportListView.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

namespace veilpost::testing_support {
namespace {

namespace fs = std::filesystem;
using Kind = ShownMessage::Kind;

// Each test gets its own copy of the sample pages in the temporary folder. original() reads the
// untouched samples, so comparing it with page() tells whether a run has written a file.
class RunWindow : public WindowTest {
protected:
    fs::path site;

    // Copies the site, opens the window and loads a list of three pages, the last of which does
    // not exist, so each completed run has exactly one failed file. The list and the options come
    // after start(), because they need the window.
    FrmMain& startWithSite(Language language = Language::English) {
        site = fs::path(temp.path()) / "site";
        fs::copy(VEILPOST_EXAMPLES, site, fs::copy_options::recursive);
        start({}, language);
        const QStringList pages = {qtPath("index.html"), qtPath("kontakt.htm"),
                                   qtPath("missing.htm")};
        window().LoadFileList(createFileList("site.vpl", pages));
        window().ui().optScrambleMethod[0]->setChecked(true); // Decimal
        window().ui().optSearchFor[2]->setChecked(true);      // eMail
        window().ui().chkIncludeText->setChecked(true);
        return window();
    }
    QString qtPath(const char* name) const {
        return QString::fromStdString((site / name).string());
    }
    std::string page(const char* name) const { return readFile(site / name); }
    std::string original(const char* name) const {
        return readFile(fs::path(VEILPOST_EXAMPLES) / name);
    }

    ReportListView& rows() { return *window().ui().lvwReplacements; }
    QString cell(int row, int column) { return rows().topLevelItem(row)->text(column); }
    // Reads the first column only, which stands for the whole row in these tests.
    QColor colour(int row) { return rows().topLevelItem(row)->foreground(0).color(); }
    // Needs at least one message to have been shown, as back() must not be called on an empty
    // container.
    const ShownMessage& lastMessage() { return prompter.shown.back(); }
};

TEST_F(RunWindow, ScrambleRunRewritesPagesAndListsEveryFinding) {
    startWithSite();
    prompter.answers = {true};
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);

    // The start question and the closing message. The size is asserted first because the checks
    // below index into the list.
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].title, "Start scrambling");
    EXPECT_EQ(prompter.shown[0].text, "Do you really want to process selected files?");
    // One failed file turns the closing message into a warning, although the run did finish.
    EXPECT_EQ(lastMessage().kind, Kind::Warning);
    EXPECT_EQ(lastMessage().title, "Complete");
    EXPECT_EQ(lastMessage().text,
              "Some files could not be processed!\r\n\r\nStatistics:\r\n\r\nSearched files: 3\r\n"
              "Replaced tags: 3\r\nReplaced texts: 3\r\nAlready scrambled tags: 0\r\n"
              "Other tags: 7\r\nFailed files: 1");

    // Three tags, three texts and one failed file make seven rows. The seven "other tags" are
    // counted in the statistics but get no row.
    ASSERT_EQ(rows().topLevelItemCount(), 7);
    EXPECT_EQ(cell(0, 0), "index.html");
    EXPECT_EQ(cell(0, 1), "mailto:orders@harbourlane.example");
    // The new tag covers the address without its mailto: prefix, each character as its decimal
    // code: o is 111, r is 114, d is 100.
    EXPECT_EQ(cell(0, 2), "&#111;&#114;&#100;&#101;&#114;&#115;&#64;&#104;&#97;&#114;&#98;&#111;"
                          "&#117;&#114;&#108;&#97;&#110;&#101;&#46;&#101;&#120;&#97;&#109;&#112;"
                          "&#108;&#101;");
    // Blue marks a replacement; the row of the missing file, the last one, is red.
    EXPECT_EQ(colour(0), QColor(0, 0, 192));
    EXPECT_EQ(cell(2, 0), "index.html (Replaced text fragment)");
    EXPECT_EQ(cell(6, 0), "File not found: '" + qtPath("missing.htm") + "'");
    EXPECT_EQ(colour(6), QColor(255, 0, 0));
    EXPECT_EQ(window().ui().fraReplacements->title(), "Tags found in last search [7]");

    // The plain address must be gone from the text as well as from the links, so only part of it
    // is searched for.
    EXPECT_EQ(page("index.html").find("orders@"), std::string::npos);
    EXPECT_NE(page("kontakt.htm"), original("kontakt.htm"));
    // Idle again: title, commands, progress frame.
    EXPECT_EQ(window().windowTitle(), "Quillfen Veilpost");
    EXPECT_TRUE(window().ui().cmdGo->isEnabled());
    EXPECT_FALSE(window().ui().fraCurrentFile->isEnabled());
    EXPECT_EQ(window().ui().fraCurrentFile->title(), "Current processing file");
    EXPECT_EQ(window().ui().lblCurrentProcessedTag->text(), "Current processed tag");
    EXPECT_EQ(window().ui().prgBar->value(), 0);
}

TEST_F(RunWindow, NoToTheQuestionLeavesListAndFilesAlone) {
    startWithSite();
    // A row from before, so that a list cleared ahead of the answer would be noticed.
    rows().appendRow({"old", "row", "stays"});
    prompter.answers = {false};
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    // Only the question was shown; a refused run gives no closing message.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(rows().topLevelItemCount(), 1);
    EXPECT_EQ(page("index.html"), original("index.html"));
}

TEST_F(RunWindow, TestModeWritesNothingAndReportsTheSame) {
    startWithSite();
    window().ui().chkTestModeOnly->setChecked(true);
    prompter.answers = {true};
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    EXPECT_EQ(page("index.html"), original("index.html"));
    EXPECT_EQ(page("kontakt.htm"), original("kontakt.htm"));
    // Rows and totals are those of a writing run, so in test mode "Replaced" counts what would
    // have been replaced.
    EXPECT_EQ(rows().topLevelItemCount(), 7);
    EXPECT_NE(lastMessage().text.indexOf("Replaced tags: 3"), -1);
}

TEST_F(RunWindow, DescrambleRunGivesThePagesBack) {
    startWithSite();
    // One answer for each of the two runs, queued together.
    prompter.answers = {true, true};
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    QTest::mouseClick(window().ui().cmdDescramble, Qt::LeftButton);
    // Entries 0 and 1 are the question and closing message of the scramble run, so the second run
    // begins at 2.
    EXPECT_EQ(prompter.shown[2].title, "Start descrambling");
    EXPECT_EQ(lastMessage().title, "Complete");
    EXPECT_NE(lastMessage().text.indexOf("Checked textfragments: 3"), -1);
    EXPECT_NE(lastMessage().text.indexOf("Already scrambled tags: 0"), -1);
    // The full text is compared, so descrambling must undo every change and add none of its own.
    EXPECT_EQ(page("index.html"), original("index.html"));
    EXPECT_EQ(page("kontakt.htm"), original("kontakt.htm"));
    EXPECT_EQ(cell(0, 0), "index.html");
    EXPECT_EQ(colour(0), QColor(0, 0, 192));
}

TEST_F(RunWindow, EscapeCancelsAtTheNextPoll) {
    startWithSite();
    window().show();
    prompter.answers = {true};
    // Pressed while the run works: delivered by the run's own event pump.
    QTimer::singleShot(0, &window(), [this] { QTest::keyClick(&window(), Qt::Key_Escape); });
    // The click does not return until the run has ended, so the key press had to be scheduled
    // beforehand.
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    EXPECT_EQ(lastMessage().kind, Kind::Warning);
    EXPECT_EQ(lastMessage().title, "Operation cancelled");
    EXPECT_EQ(lastMessage().text, "Operation cancelled by user!");
    // This page is second in the list, so the cancel has to take effect before the run writes it.
    EXPECT_EQ(page("kontakt.htm"), original("kontakt.htm"));
    // A cancelled run must leave the window ready for the next one.
    EXPECT_TRUE(window().ui().cmdGo->isEnabled());
}

TEST_F(RunWindow, CloseDuringARunStopsItAndThenCloses) {
    startWithSite();
    // Shown first, as otherwise the later check that the window is no longer visible would prove
    // nothing.
    window().show();
    prompter.answers = {true, true}; // start, then exit
    QTimer::singleShot(0, &window(), [this] { window().close(); });
    // The timer's close() arrives in the middle of the run and asks the second question, which is
    // answered with yes.
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    // No closing message: the window is on its way out.
    EXPECT_EQ(lastMessage().title, "Exit program?");
    // Lets the event loop turn for a moment, since the window closes only after the run has
    // unwound.
    QTest::qWait(50);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(page("kontakt.htm"), original("kontakt.htm"));
    // Closing in this way still stores the options, here the ticked chkIncludeText.
    EXPECT_EQ(stored(settings::IncludeText), "1");
}

// The program's own message boxes, answered with keys.
class RunWindowWithRealBoxes : public RunWindow {
protected:
    // Set in the constructor, and so before startWithSite() creates the window. From then on,
    // answers come from keys pressed in real boxes and not from `prompter`.
    RunWindowWithRealBoxes() { realPrompter = &boxes; }
    QtPrompter boxes;
};

TEST_F(RunWindowWithRealBoxes, EscapeInTheStartQuestionAnswersNo) {
    startWithSite();
    window().show();
    rows().appendRow({"old", "row", "stays"});
    for (QPushButton* start : {window().ui().cmdGo, window().ui().cmdDescramble}) {
        // A new set of keys for each button, so exactly one box must appear per click.
        BoxKeys keys({{Qt::Key_Escape}});
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_EQ(keys.met.size(), 1u);
        EXPECT_EQ(keys.met[0].icon, QMessageBox::Question);
        EXPECT_TRUE(keys.met[0].closedByKey) << "Escape did not answer the question";
    }
    EXPECT_EQ(page("index.html"), original("index.html"));
    EXPECT_EQ(page("kontakt.htm"), original("kontakt.htm"));
    EXPECT_EQ(rows().topLevelItemCount(), 1) << "no run started";
    EXPECT_TRUE(window().ui().cmdGo->isEnabled());
}

TEST_F(RunWindowWithRealBoxes, EscapeAnswersTheBoxesDuringAndAfterARunWithoutCancellingIt) {
    startWithSite();
    window().show();
    // Enter starts the run; once it works, a close request asks whether to exit, where Escape
    // answers No; the run goes on to its closing message, which Escape closes.
    {
        // One entry per box, in order. The callback on the first only sets a timer, so the close
        // request arrives once the run pumps events and not while the start question is still
        // open.
        BoxKeys keys({{Qt::Key_Return,
                       [this] { QTimer::singleShot(0, &window(), [this] { window().close(); }); }},
                      {Qt::Key_Escape},
                      {Qt::Key_Escape}});
        QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
        // A run cancelled by the second Escape would end with a different message, which the title
        // check on the third box would catch.
        ASSERT_EQ(keys.met.size(), 3u);
        EXPECT_EQ(keys.met[1].title, "Exit program?");
        EXPECT_TRUE(keys.met[1].text.startsWith("A run is in progress."))
            << keys.met[1].text.toStdString();
        EXPECT_TRUE(keys.met[1].closedByKey);
        EXPECT_EQ(keys.met[2].title, "Complete") << "the run went on to its end";
        EXPECT_TRUE(keys.met[2].closedByKey);
    }
    EXPECT_TRUE(window().isVisible());
    // The second page was rewritten, so the run did carry on after the exit question.
    EXPECT_NE(page("kontakt.htm"), original("kontakt.htm"));
    EXPECT_EQ(window().ui().fraReplacements->title(), "Tags found in last search [7]");

    // The run is over: Escape is the widgets' own again.
    QTest::keyClick(&window(), Qt::Key_Escape);
    // The Escape pressed just before had no box and no run to act on. It must leave nothing
    // behind, and the next start still asks its question.
    BoxKeys again({{Qt::Key_Escape}});
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    ASSERT_EQ(again.met.size(), 1u);
    EXPECT_EQ(again.met[0].title, "Start scrambling");
    // Answering No keeps the rows of the finished run.
    EXPECT_EQ(rows().topLevelItemCount(), 7);
}

TEST_F(RunWindow, TheRowCountFollowsTheRowsWhileTheRunWorks) {
    startWithSite();
    QStringList captions;
    prompter.answers = {true};
    // Read whenever the run lets the window breathe.
    QTimer watch;
    // Called from inside the click below, each time the run processes events. Repeats of the same
    // caption are skipped, so only changes are recorded.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString caption = window().ui().fraReplacements->title();
        if (captions.isEmpty() || captions.last() != caption) captions.append(caption);
    });
    // An interval of zero fires on each pass of the event loop, the closest look the test can get.
    watch.start(0);
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(window().ui().fraReplacements->title(), "Tags found in last search [7]");
    // Seen while the run worked: counts that only grow, some between none and all.
    std::vector<int> counts;
    for (const QString& caption : captions) {
        EXPECT_TRUE(caption.startsWith("Tags found in last search [")) << caption.toStdString();
        // Takes the number out of the caption: for "... [3]" section() leaves "3]" and chopped(1)
        // leaves "3".
        counts.push_back(caption.section(u'[', 1).chopped(1).toInt());
    }
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    // A count strictly between 0 and 7 proves that the caption changed during the run and was not
    // just set at the end.
    EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [](int n) { return n > 0 && n < 7; }))
        << captions.join(", ").toStdString();
}

// The same run as in English, so the same row numbers apply: row 2 is a text fragment and row 6
// the missing file. Titles, messages and the row texts themselves must all follow the language
// given at start.
TEST_F(RunWindow, GermanRunSpeaksGerman) {
    startWithSite(Language::German);
    prompter.answers = {true};
    QTest::mouseClick(window().ui().cmdGo, Qt::LeftButton);
    EXPECT_EQ(prompter.shown[0].title, "Kodierung starten");
    EXPECT_EQ(lastMessage().title, "Fertig");
    EXPECT_TRUE(lastMessage().text.startsWith("Einige Dateien konnten nicht bearbeitet werden!"));
    EXPECT_EQ(cell(2, 0), "index.html (Ersetztes Textfragment)");
    EXPECT_EQ(cell(6, 0), "Datein nicht gefunden: '" + qtPath("missing.htm") + "'");
    EXPECT_EQ(window().ui().fraReplacements->title(), "Gefundene Tags aus letzter Suche [7]");
}

} // namespace
} // namespace veilpost::testing_support
