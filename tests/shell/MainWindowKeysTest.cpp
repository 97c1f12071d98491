// The main window driven by the keyboard alone.
#include "BoxKeys.h"
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/QtPrompter.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace veilpost::testing_support {
namespace {

// Put on the clipboard before a key press, so that a matching text afterwards must come from that
// key and not from an earlier copy.
const QString kClipboardBefore = QStringLiteral("untouched");
// The copied form of a row is its three columns joined by tabs. Both texts must match the rows
// that addTwoRows appends.
const QString kFirstRowText = QStringLiteral("index.htm\tmailto:amy@example.org\t&#109;&#97;");
const QString kSecondRowText =
    QStringLiteral("about.htm (Replaced text fragment)\tbob@example.org\t&#98;");

// The name only labels failures. Plain keys can leave out the modifiers, which then default to
// none.
struct Keystroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = {};
};
// Two keystrokes that must behave alike, so the menu tests run through both.
const std::vector<Keystroke> kMenuKeys = {{"Menu", Qt::Key_Menu},
                                          {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};

class MainWindowKeys : public WindowTest {
protected:
    ReportListView& replacements() { return *window().ui().lvwReplacements; }
    void addTwoRows() {
        replacements().appendRow({"index.htm", "mailto:amy@example.org", "&#109;&#97;"}, Qt::blue);
        replacements().appendRow({"about.htm (Replaced text fragment)", "bob@example.org", "&#98;"},
                                 Qt::blue);
    }
    // Makes `row` the current row without selecting it, as tabbing into the list and moving
    // with Ctrl and the arrow keys leaves it.
    void makeCurrentOnly(ReportListView& list, int row) {
        // The selection is cleared first because NoUpdate leaves it as it is while the current
        // index moves. A plain setCurrentItem would normally select the row as well and hide the
        // case being tested.
        list.clearSelection();
        list.selectionModel()->setCurrentIndex(list.model()->index(row, 0),
                                               QItemSelectionModel::NoUpdate);
    }
    void addPage() {
        // The page is a real file, so that a run has something to read. UpdateStartCommands
        // follows the direct append to enable the start buttons; while disabled, they would be
        // left out of the Tab order.
        window().ui().lvwFiles->appendRow({createFile("page.htm")});
        window().UpdateStartCommands();
    }
    [[nodiscard]] static QString focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
    }
    // The names of the widgets that `key` leads to, `count` times from the focused one.
    [[nodiscard]] static QStringList walk(Qt::Key key, int count) {
        QStringList names;
        for (int step = 0; step < count; ++step) {
            // The key goes to whichever widget has the focus now, so each step starts where the
            // last one ended. Some widget must have the focus when the walk begins. Three Tabs
            // from cmdAddFile, for example, give the selected button of each option group and then
            // chkIncludeText.
            QTest::keyClick(QApplication::focusWidget(), key);
            names.append(focusName());
        }
        return names;
    }
};

TEST_F(MainWindowKeys, MenuKeyAndShiftF10OpenTheRowMenuOnTheCurrentRow) {
    start();
    addTwoRows();
    ASSERT_TRUE(activate(window()));
    QMenu& menu = *window().ui().mnuReplacementsWindow;
    for (const Keystroke& stroke : kMenuKeys) {
        // Clipboard, focus and current row are all set anew for each keystroke, so the second one
        // cannot pass on what the first left behind.
        QGuiApplication::clipboard()->setText(kClipboardBefore);
        replacements().setFocus(Qt::TabFocusReason);
        makeCurrentOnly(replacements(), 1);
        QTest::keyClick(&replacements(), stroke.key, stroke.modifiers);
        ASSERT_TRUE(menu.isVisible()) << stroke.name;
        const QTreeWidgetItem* second = replacements().topLevelItem(1);
        // visualItemRect is relative to the viewport while the menu's position is on the screen,
        // so the corner is mapped to global coordinates before the two are compared.
        const QRect row(
            replacements().viewport()->mapToGlobal(replacements().visualItemRect(second).topLeft()),
            replacements().visualItemRect(second).size());
        EXPECT_TRUE(row.contains(menu.pos())) << stroke.name << ": the menu opens on the row";
        // The row was only current before the key press, so opening the menu must have selected
        // it.
        EXPECT_TRUE(second->isSelected()) << stroke.name;
        // Its first entry is ready for Enter.
        EXPECT_EQ(menu.activeAction(), window().ui().mnuCopyToClipboard) << stroke.name;
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_FALSE(menu.isVisible()) << stroke.name;
        EXPECT_EQ(clipboardText(), kSecondRowText) << stroke.name;
    }
}

TEST_F(MainWindowKeys, MenuKeysOpenNothingOnAnEmptyListAndTheFileMenuOnTheFileList) {
    start();
    ASSERT_TRUE(activate(window()));
    for (const Keystroke& stroke : kMenuKeys) {
        // No rows have been added at this point, so there is nothing the menu could act on.
        replacements().setFocus(Qt::TabFocusReason);
        QTest::keyClick(&replacements(), stroke.key, stroke.modifiers);
        EXPECT_FALSE(window().ui().mnuReplacementsWindow->isVisible()) << stroke.name;
    }

    addPage();
    ReportListView& files = *window().ui().lvwFiles;
    for (const Keystroke& stroke : kMenuKeys) {
        files.setFocus(Qt::TabFocusReason);
        makeCurrentOnly(files, 0);
        QTest::keyClick(&files, stroke.key, stroke.modifiers);
        EXPECT_TRUE(window().ui().mnuFileWindow->isVisible()) << stroke.name;
        // Closed by hand, so that the next keystroke has to open it again.
        window().ui().mnuFileWindow->hide();
    }
}

TEST_F(MainWindowKeys, CtrlCInTheListCopiesTheCurrentRowAsCopyRowDoes) {
    start();
    addTwoRows();
    ASSERT_TRUE(activate(window()));
    replacements().setFocus(Qt::TabFocusReason);
    // Down then moves from row 0 to row 1, which is why the second row's text is expected. The
    // copy made by the menu entry serves as the reference for Ctrl+C.
    replacements().setCurrentItem(replacements().topLevelItem(0));
    QTest::keyClick(&replacements(), Qt::Key_Down);
    window().ui().mnuCopyToClipboard->trigger();
    const QString byMenu = clipboardText();
    EXPECT_EQ(byMenu, kSecondRowText);

    // Removes the menu's copy, which would otherwise satisfy the next comparison without any key
    // handling.
    QGuiApplication::clipboard()->setText(kClipboardBefore);
    QTest::keyClick(&replacements(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), byMenu);

    // The current row counts also before it is selected.
    makeCurrentOnly(replacements(), 0);
    QTest::keyClick(&replacements(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), kFirstRowText);
}

TEST_F(MainWindowKeys, TabFollowsTheReadingOrderBothWays) {
    start();
    // With a page in the list cmdGo and cmdDescramble are enabled and can take the focus;
    // otherwise Tab would pass over both.
    addPage();
    ASSERT_TRUE(activate(window()));
    window().ui().lvwFiles->setFocus(Qt::TabFocusReason);
    // Left column, right column, bottom row; in each option group only its selected button
    // (the defaults: Mixed and eMail adresses).
    const QStringList order = {
        "cmdRemoveAll",  "cmdRemove",      "cmdAddFile",      "optScrambleMethod2",
        "optSearchFor2", "chkIncludeText", "lvwReplacements", "chkTestModeOnly",
        "cmdHelp",       "cmdAbout",       "cmdExit",         "cmdDescramble",
        "cmdGo",         "lvwFiles"};
    // The walk starts on lvwFiles and the order ends with it, so the 14 steps make one full
    // circle.
    EXPECT_EQ(walk(Qt::Key_Tab, order.size()), order);

    // Skips lvwFiles, the last entry, because the focus already stands there. The way back then
    // runs from cmdGo to cmdRemoveAll, and the appended lvwFiles closes the circle.
    QStringList backwards(order.rbegin() + 1, order.rend());
    backwards.append("lvwFiles");
    EXPECT_EQ(walk(Qt::Key_Backtab, backwards.size()), backwards);
}

TEST_F(MainWindowKeys, AnEmptyListShowsThatItHasTheFocus) {
    start();
    ASSERT_TRUE(activate(window()));
    QWidget& area = *replacements().viewport();
    window().ui().chkTestModeOnly->setFocus(Qt::TabFocusReason);
    // The reference picture, taken while the check box has the focus. The list holds no rows, so
    // no current row can account for a difference later.
    const QImage without = area.grab().toImage();
    // In the Tab order the list comes just before this check box, so one step back enters it.
    QTest::keyClick(window().ui().chkTestModeOnly, Qt::Key_Backtab);
    ASSERT_TRUE(replacements().hasFocus());
    EXPECT_NE(area.grab().toImage(), without);
    QTest::keyClick(&replacements(), Qt::Key_Tab);
    EXPECT_EQ(area.grab().toImage(), without);
}

TEST_F(MainWindowKeys, TabIntoAnOptionGroupLandsOnItsSelectedButton) {
    struct Case {
        const char* name;
        int method; // selected at start, index of optScrambleMethod
        int searchFor;
    };
    // Each group's buttons from left to right: 1 0 2 and 2 0 1.
    const std::vector<Case> cases = {{"rightmost", 2, 1}, {"middle", 0, 0}, {"leftmost", 1, 2}};
    for (const Case& c : cases) {
        for (int index = 0; index < 3; ++index) {
            // Exactly one key in each group gets "1". The "leftmost" case writes 0, 1, 0 for the
            // methods and 0, 0, 1 for the search options.
            store(settings::ScrambleMethodKeys[index], index == c.method ? "1" : "0");
            store(settings::SearchForKeys[index], index == c.searchFor ? "1" : "0");
        }
        start();
        ASSERT_TRUE(activate(window()));
        const QString method = QStringLiteral("optScrambleMethod%1").arg(c.method);
        const QString searchFor = QStringLiteral("optSearchFor%1").arg(c.searchFor);
        window().ui().cmdAddFile->setFocus(Qt::TabFocusReason);
        // Each group counts as a single stop, whichever of its buttons is selected.
        EXPECT_EQ(walk(Qt::Key_Tab, 3), QStringList({method, searchFor, "chkIncludeText"}))
            << c.name;
        // Starts from chkIncludeText, where the walk above ended, and retraces it.
        EXPECT_EQ(walk(Qt::Key_Backtab, 3), QStringList({searchFor, method, "cmdAddFile"}))
            << c.name;
    }

    // An arrow key selects the neighbour; Tab comes back to it.
    window().ui().optScrambleMethod[1]->setFocus(Qt::TabFocusReason);
    // The window is still that of the "leftmost" case, with method 1 selected. In the order 1 0 2
    // its right neighbour is index 0. The steps back and forward then show that Tab treats the new
    // selection as the group's only stop.
    QTest::keyClick(window().ui().optScrambleMethod[1], Qt::Key_Right);
    EXPECT_TRUE(window().ui().optScrambleMethod[0]->isChecked());
    EXPECT_EQ(walk(Qt::Key_Backtab, 1), QStringList({"cmdAddFile"}));
    EXPECT_EQ(walk(Qt::Key_Tab, 1), QStringList({"optScrambleMethod0"}));
}

TEST_F(MainWindowKeys, AfterARunTheFocusIsWhereItWas) {
    // Enter starts the run from wherever the focus is (on cmdGo by clicking it).
    const std::vector<const char*> places = {"cmdGo", "chkTestModeOnly", "optSearchFor2",
                                             "lvwFiles", "chkIncludeText"};
    start();
    addPage();
    ASSERT_TRUE(activate(window()));
    for (const char* place : places) {
        QWidget* widget = find<QWidget>(place);
        widget->setFocus(Qt::TabFocusReason);
        // One Yes for the question before the run. The closing message is only recorded by the
        // scripted prompter, so no real box takes the focus here.
        prompter.answers = {true};
        QTest::keyClick(widget, Qt::Key_Return);
        // The list of messages grows with every round, so the newest entry is the one to look at.
        EXPECT_EQ(prompter.shown.back().title, "Complete") << place << ": no run";
        EXPECT_EQ(focusName(), place);
    }
}

// The program's own message boxes, answered with keys.
class MainWindowKeysWithRealBoxes : public MainWindowKeys {
protected:
    // Set in the constructor because it has to be in place before the test body calls start. The
    // member boxes already exists when this body runs.
    MainWindowKeysWithRealBoxes() { realPrompter = &boxes; }
    QtPrompter boxes;
};

TEST_F(MainWindowKeysWithRealBoxes, AfterARunAndItsBoxesTheFocusIsWhereItWas) {
    start();
    addPage();
    ASSERT_TRUE(activate(window()));
    window().ui().chkTestModeOnly->setFocus(Qt::TabFocusReason);
    // The keys must be lined up before Enter is pressed: the run and its modal boxes happen inside
    // that key click, which returns only when both have been answered.
    BoxKeys keys({{Qt::Key_Return}, {Qt::Key_Escape}}); // Yes, start; close the statistics
    QTest::keyClick(window().ui().chkTestModeOnly, Qt::Key_Return);
    // Also guards the access to the second box below.
    ASSERT_EQ(keys.met.size(), 2u);
    EXPECT_EQ(keys.met[1].title, "Complete");
    // The window manager gives the window back its activation and it its focus.
    ASSERT_TRUE(activate(window()));
    EXPECT_EQ(focusName(), "chkTestModeOnly");
}

} // namespace
} // namespace veilpost::testing_support
