/*
 * Closes the main window in different ways and checks what the program asks, whether the window
 * stays and which settings are written. A test queues the user's replies in prompter.answers
 * before the close request, then reads the recorded questions from prompter.shown and the settings
 * through stored. The last three tests bracket the request with beginRun and endRun, so that it
 * arrives in the middle of a run. A Yes given there only requests cancellation, and the window
 * closes after the run has ended.
 */
#include "WindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace veilpost::testing_support {
namespace {

using Kind = ShownMessage::Kind;

class MainWindowClose : public WindowTest {
protected:
    // The visibility checks and the key clicks need a window that is shown and active, which start
    // alone is not relied on to give. A failed activation is reported, but the test goes on.
    FrmMain& startShown() {
        start();
        window().show();
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        return window();
    }
    void expectExitQuestion(std::size_t index = 0,
                            const QString& text = "Do you really want to exit?") {
        // Guards the indexing below. ASSERT leaves only this helper, so the calling test continues
        // after a missing question.
        ASSERT_GT(prompter.shown.size(), index);
        EXPECT_EQ(prompter.shown[index].kind, Kind::Question);
        EXPECT_EQ(prompter.shown[index].title, "Exit program?");
        EXPECT_EQ(prompter.shown[index].text, text);
    }
};

TEST_F(MainWindowClose, NoKeepsTheWindowAndWritesNothing) {
    startShown();
    window().ui().optScrambleMethod[0]->setChecked(true);
    prompter.answers = {false};
    EXPECT_FALSE(window().close());
    expectExitQuestion();
    EXPECT_TRUE(window().isVisible());
    // No test step stored these keys, so "<missing>" proves that a refused close wrote nothing,
    // not even the button selected above.
    for (const SettingKey& key : settings::ScrambleMethodKeys)
        EXPECT_EQ(stored(key), "<missing>") << key.name;
    EXPECT_EQ(stored(settings::IncludeText), "<missing>");
}

TEST_F(MainWindowClose, YesSavesTheOptionsForTheNextStart) {
    startShown();
    window().ui().optScrambleMethod[0]->setChecked(true); // Decimal
    window().ui().optSearchFor[1]->setChecked(true);      // Both
    window().ui().chkIncludeText->setChecked(false);
    prompter.answers = {true};
    EXPECT_TRUE(window().close());
    EXPECT_FALSE(window().isVisible());

    // Each option button has a key of its own: the selected one is written as "1" and its
    // neighbours explicitly as "0". Method 0 gives 1, 0, 0 and search option 1 gives 0, 1, 0.
    const std::vector<std::pair<SettingKey, const char*>> written = {
        {settings::OptScramble0, "1"},  {settings::OptScramble1, "0"},
        {settings::OptScramble2, "0"},  {settings::OptSearchFor0, "0"},
        {settings::OptSearchFor1, "1"}, {settings::OptSearchFor2, "0"},
        {settings::IncludeText, "0"}};
    for (const auto& [key, value] : written)
        EXPECT_EQ(stored(key), value) << key.name;

    start();
    EXPECT_TRUE(window().ui().optScrambleMethod[0]->isChecked());
    EXPECT_TRUE(window().ui().optSearchFor[1]->isChecked());
    EXPECT_FALSE(window().ui().chkIncludeText->isChecked());
}

TEST_F(MainWindowClose, WritesIncludeTextAsOneAndNoSelectionAsZeros) {
    // With nothing stored, a start selects method 2, so an explicit "0" under that key is needed
    // to leave the group empty.
    store(settings::OptScramble2, "0"); // no scramble method selected
    start();
    prompter.answers = {true};
    window().close();
    EXPECT_EQ(stored(settings::IncludeText), "1");
    for (const SettingKey& key : settings::ScrambleMethodKeys)
        EXPECT_EQ(stored(key), "0") << key.name;
    // The search group was left at its default, index 2, so its key gets "1".
    EXPECT_EQ(stored(settings::OptSearchFor2), "1");
}

TEST_F(MainWindowClose, EveryWayToCloseAsksFirst) {
    startShown();
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Exit button", [this] { QTest::mouseClick(window().ui().cmdExit, Qt::LeftButton); }},
        {"Exit menu entry", [this] { window().ui().mnuExit->trigger(); }},
        {"Ctrl+X", [this] { QTest::keyClick(&window(), Qt::Key_X, Qt::ControlModifier); }},
        {"Alt+F4", [this] { QTest::keyClick(&window(), Qt::Key_F4, Qt::AltModifier); }},
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // Refusing each time keeps the window open for the next way, and one answer per round
        // makes i also the index of that round's question.
        prompter.answers = {false};
        ways[i].second();
        expectExitQuestion(i);
        EXPECT_TRUE(window().isVisible()) << ways[i].first;
    }
    EXPECT_EQ(prompter.shown.size(), ways.size());
}

TEST_F(MainWindowClose, ACloseDuringARunWaitsForTheRunToEnd) {
    startShown();
    window().ui().optScrambleMethod[1]->setChecked(true);
    // SetBusy takes false when the run starts and true when it ends, as further down.
    window().SetBusy(false);
    window().beginRun();

    // What the run's event pump would deliver: a close request from the window's close box.
    prompter.answers = {true};
    // Even after a Yes the close is refused for now: the run is still on the stack, so only its
    // cancellation is requested and the options are not stored yet.
    EXPECT_FALSE(window().close());
    expectExitQuestion(0, "A run is in progress. Exiting stops it; the pages written so far "
                          "stay written.\r\n\r\nDo you really want to exit?");
    EXPECT_TRUE(window().isVisible()) << "closed under the running loop";
    EXPECT_TRUE(window().runCancelRequested());
    EXPECT_EQ(stored(settings::OptScramble1), "<missing>");

    // Another request while the run stops asks nothing more.
    window().close();
    EXPECT_EQ(prompter.shown.size(), 1u);

    // The run notices the cancel request, cleans up and ends.
    window().SetBusy(true);
    window().endRun();
    EXPECT_TRUE(window().isVisible()) << "closed before the run's code returned";
    // endRun leaves the window open. The close comes once the event loop turns, which QTRY_VERIFY
    // lets happen while it waits, and the options are stored with it.
    QTRY_VERIFY(!window().isVisible());
    EXPECT_EQ(stored(settings::OptScramble1), "1");
    EXPECT_EQ(prompter.shown.size(), 1u);
}

TEST_F(MainWindowClose, TheQuestionDuringARunSaysSoInGerman) {
    // The first argument is the command line's file, empty here; the second picks the language.
    start({}, Language::German);
    window().beginRun();
    prompter.answers = {false};
    window().close();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Programm beenden?");
    EXPECT_EQ(prompter.shown[0].text,
              "Ein Durchlauf ist in Arbeit. Beenden h\u00e4lt ihn an; die bis dahin "
              "geschriebenen Seiten bleiben so gespeichert.\r\n\r\nProgramm wirklich verlassen?");
    window().endRun();
}

TEST_F(MainWindowClose, NoDuringARunLetsTheRunGoOn) {
    startShown();
    window().beginRun();
    prompter.answers = {false};
    window().close();
    EXPECT_FALSE(window().runCancelRequested());
    window().endRun();
    // Gives a close that was wrongly left pending the chance to happen before the window is
    // checked.
    QTest::qWait(10);
    EXPECT_TRUE(window().isVisible());
}

} // namespace
} // namespace veilpost::testing_support
