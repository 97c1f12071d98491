/*
 * Exercises the list of replacements through the menu, mouse and keyboard, and the details dialog
 * both as opened from the list and on its own. The fixture starts the window and puts a marker on
 * the clipboard; a test then adds rows, chooses one and reads the result from the clipboard or
 * from the dialog's three fields. The chosen row is the state that links the steps: a click or key
 * sets it, and the copy and details commands act on it.
 */
#include "DialogHelpers.h"
#include "WindowTest.h"
#include "shell/FrmReplacementDetails.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace veilpost::testing_support {
namespace {

// A marker text tells "nothing was copied" apart from "an empty text was copied".
const QString kUntouched = QStringLiteral("untouched");

class ReplacementList : public WindowTest {
protected:
    // The clipboard is shared by the whole process, so it is reset for each test; otherwise a text
    // copied by an earlier one could satisfy a check.
    ReplacementList() {
        start();
        QGuiApplication::clipboard()->setText(kUntouched);
    }

    ReportListView& list() { return *window().ui().lvwReplacements; }
    // The rows are added out of alphabetical order, index before about, so that sorting by the
    // first column visibly swaps them.
    void addTwoRows() {
        list().appendRow({"index.htm", "mailto:amy@example.org", "&#109;&#97;"}, Qt::blue);
        list().appendRow({"about.htm (Replaced text fragment)", "bob@example.org", "&#98;"},
                         Qt::blue);
    }
    // visualItemRect() answers in viewport coordinates, which is why the mouse events are sent to
    // viewport() and not to the list.
    QPoint rowCentre(int row) { return list().visualItemRect(list().topLevelItem(row)).center(); }

    // The details dialog as `open` shows it: its three fields, after `act` ran on it.
    QStringList detailsShownBy(const std::function<void()>& open,
                               const std::function<void(QDialog&)>& act = {}) {
        QStringList fields;
        const bool shown = withModalDialog(open, [&](QDialog& dialog) {
            // The fields are read before `act` runs, so the result is what the dialog opened with,
            // without any edits `act` makes.
            for (const char* name : {"txtFile", "txtOldTag", "txtNewTag"})
                fields.append(child<QPlainTextEdit>(dialog, name)->toPlainText());
            // The default `act` is an empty std::function, and calling that would throw.
            if (act) act(dialog);
            dialog.reject();
        });
        // A placeholder instead of an empty list makes a dialog that never opened easy to
        // recognise in the failure text.
        return shown ? fields : QStringList{"<no dialog>"};
    }
};

TEST_F(ReplacementList, CopyAllPutsEveryRowInDisplayOrderEachEndingInCrLf) {
    addTwoRows();
    window().ui().mnuCopyAllToClipboard->trigger();
    EXPECT_EQ(clipboardText(), "index.htm\tmailto:amy@example.org\t&#109;&#97;\r\n"
                               "about.htm (Replaced text fragment)\tbob@example.org\t&#98;\r\n");

    // After sorting, about.htm comes first. The copy has to follow the order on display and not
    // the order in which the rows were added.
    list().sortRows(0, Qt::AscendingOrder);
    window().ui().mnuCopyAllToClipboard->trigger();
    EXPECT_EQ(clipboardText(), "about.htm (Replaced text fragment)\tbob@example.org\t&#98;\r\n"
                               "index.htm\tmailto:amy@example.org\t&#109;&#97;\r\n");
}

TEST_F(ReplacementList, CopyPutsTheSelectedRowWithoutALineEnd) {
    addTwoRows();
    activate(window());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowCentre(1));
    window().ui().mnuCopyToClipboard->trigger();
    EXPECT_EQ(clipboardText(), "about.htm (Replaced text fragment)\tbob@example.org\t&#98;");

    // Qt's clearSelection() leaves the current item as it is, so this shows that copying goes by
    // the selection. The marker is put back because the copy above replaced it.
    list().clearSelection();
    QGuiApplication::clipboard()->setText(kUntouched);
    window().ui().mnuCopyToClipboard->trigger();
    EXPECT_EQ(clipboardText(), kUntouched) << "no row selected";
}

TEST_F(ReplacementList, AnEmptyListGivesNothingToCopyOrShow) {
    activate(window());
    window().ui().mnuCopyToClipboard->trigger();
    window().ui().mnuCopyAllToClipboard->trigger();
    EXPECT_EQ(clipboardText(), kUntouched);

    // Four ways that open the details or the context menu when there is a row. With none, each
    // must do nothing, so withModalDialog() is expected to report that no dialog came up.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"right button", [this] { QTest::mousePress(list().viewport(), Qt::RightButton); }},
        {"Enter", [this] { QTest::keyClick(&list(), Qt::Key_Return); }},
        {"double click", [this] { QTest::mouseDClick(list().viewport(), Qt::LeftButton); }},
        {"Details entry", [this] { window().ui().mnuDetails->trigger(); }},
    };
    for (const auto& [name, way] : ways) {
        EXPECT_FALSE(withModalDialog(way, [](QDialog&) {})) << name;
        EXPECT_FALSE(window().ui().mnuReplacementsWindow->isVisible()) << name;
    }
}

TEST_F(ReplacementList, TheRightButtonChoosesARowWhoseDetailsTheMenuThenShows) {
    addTwoRows();
    activate(window());
    // A press without a release is enough: the menu is expected as soon as the button goes down.
    QTest::mousePress(list().viewport(), Qt::RightButton, {}, rowCentre(1));
    EXPECT_TRUE(window().ui().mnuReplacementsWindow->isVisible());
    // Hidden by hand, so that the open popup does not take the input that follows and the later
    // check can only see a newly opened menu.
    window().ui().mnuReplacementsWindow->hide();
    EXPECT_EQ(detailsShownBy([this] { window().ui().mnuDetails->trigger(); }),
              QStringList({"about.htm (Replaced text fragment)", "bob@example.org", "&#98;"}));

    // Below the last row: row 1, and no menu.
    QTest::mousePress(list().viewport(), Qt::RightButton, {},
                      QPoint(10, list().viewport()->height() - 5));
    EXPECT_FALSE(window().ui().mnuReplacementsWindow->isVisible());
    // Enter now shows index.htm, top-level item 0: the press in the empty area moved the choice
    // from the second row back to the first.
    EXPECT_EQ(detailsShownBy([this] { QTest::keyClick(&list(), Qt::Key_Return); }),
              QStringList({"index.htm", "mailto:amy@example.org", "&#109;&#97;"}));
    // A double click opens the row under the mouse, although the first row was the chosen one.
    EXPECT_EQ(detailsShownBy([this] {
                  QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, rowCentre(1));
              }),
              QStringList({"about.htm (Replaced text fragment)", "bob@example.org", "&#98;"}));
}

TEST_F(ReplacementList, DetailEditsAreCopiedButNotWrittenBack) {
    addTwoRows();
    list().setCurrentItem(list().topLevelItem(0));
    detailsShownBy(
        [this] { window().ui().mnuDetails->trigger(); },
        [](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Details");
            auto* oldTag = child<QPlainTextEdit>(dialog, "txtOldTag");
            EXPECT_FALSE(oldTag->isReadOnly());
            // With everything selected, the typed text replaces the old value instead of being
            // added to it.
            oldTag->selectAll();
            QTest::keyClicks(oldTag, "mailto:edited@example.org");
            // The buttons are numbered from 0 in the order file, old tag, new tag, so this one
            // copies the edited field, as edited, and the next one the new tag.
            QTest::mouseClick(child<QToolButton>(dialog, "cmdClipboardName1"), Qt::LeftButton);
            EXPECT_EQ(clipboardText(), "mailto:edited@example.org");
            QTest::mouseClick(child<QToolButton>(dialog, "cmdClipboardName2"), Qt::LeftButton);
            EXPECT_EQ(clipboardText(), "&#109;&#97;");
            // Sent to the text field, which has the focus while editing; the key still has to
            // close the dialog.
            QTest::keyClick(oldTag, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible()) << "Escape closes";
        });
    // The edit lived in the dialog only, and the row keeps its first value.
    EXPECT_EQ(list().topLevelItem(0)->text(1), "mailto:amy@example.org");
}

TEST(ReplacementDetails, CaptionsInBothLanguagesAndCloseAsTheDefault) {
    struct Case {
        Language language;
        QStringList labels;
        const char* copy;
        const char* close;
    };
    const std::vector<Case> cases = {
        {Language::English, {"File:", "Old tag:", "New tag:"}, "Copy to clipboard", "Close"},
        {Language::German,
         {"Datei:", "Alter Tag:", "Neuer Tag:"},
         "In die Zwischenablage kopieren",
         "Schließen"},
    };
    for (const Case& c : cases) {
        const StringTable strings(c.language);
        FrmReplacementDetails dialog(strings);
        EXPECT_EQ(dialog.windowTitle(), "Details");
        QStringList labels;
        // Collected in the order file, old, new, so a caption on the wrong label fails as well as
        // a wrong caption.
        for (const char* name : {"lblFile", "lblOldTag", "lblNewTag"})
            labels.append(child<QLabel>(dialog, name)->text());
        EXPECT_EQ(labels, c.labels);
        for (const char* name : {"cmdClipboardName0", "cmdClipboardName1", "cmdClipboardName2"})
            EXPECT_EQ(child<QToolButton>(dialog, name)->toolTip(), c.copy) << name;
        auto* close = child<QPushButton>(dialog, "cmdClose");
        // The German caption holds ß, which is two bytes in UTF-8, so the bytes are converted
        // explicitly.
        EXPECT_EQ(close->text(), QString::fromUtf8(c.close));
        EXPECT_TRUE(close->isDefault());
    }
}

TEST(ReplacementDetails, EnterClosesAndAFieldSelectsAllOnFocus) {
    const StringTable strings(Language::English);
    FrmReplacementDetails dialog(strings);
    dialog.setRow("index.htm", "mailto:amy@example.org", "&#109;");
    // Focus is given only in an active window, and without it the selection checked below would
    // never happen.
    ASSERT_TRUE(activate(dialog));
    auto* newTag = child<QPlainTextEdit>(dialog, "txtNewTag");
    newTag->setFocus();
    EXPECT_EQ(newTag->textCursor().selectedText(), "&#109;");
    // A plain text field would put a line break in place of the selected text here. The dialog has
    // to catch Enter first and close.
    QTest::keyClick(newTag, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(newTag->toPlainText(), "&#109;") << "Enter adds no line";
}

TEST(ReplacementDetails, ALongValueWrapsAndShowsInFull) {
    const StringTable strings(Language::English);
    FrmReplacementDetails dialog(strings);
    QString scrambled;
    // Each character becomes a decimal reference, m for example &#109;, giving one long run
    // without spaces. Wrapping at word ends alone could not fit it in.
    for (const char c : std::string("mailto:someone.with.a.long.name@a-long-domain.example.org"))
        scrambled += "&#" + QString::number(int(c)) + ';';
    dialog.setRow("index.htm", "mailto:someone.with.a.long.name@a-long-domain.example.org",
                  scrambled);
    ASSERT_TRUE(activate(dialog));
    auto* newTag = child<QPlainTextEdit>(dialog, "txtNewTag");
    EXPECT_EQ(newTag->toPlainText(), scrambled);
    EXPECT_FALSE(newTag->horizontalScrollBar()->isVisible()) << "wraps instead";
    EXPECT_FALSE(newTag->verticalScrollBar()->isVisible()) << "all of it in sight";
    // For a plain text document Qt gives the height in lines, not pixels, so more than 1 means
    // that the text really wrapped.
    EXPECT_GT(newTag->document()->size().height(), 1) << "on several lines";
    // Equal minimum and maximum sizes would fix the dialog's size.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize()) << "resizable";
}

} // namespace
} // namespace veilpost::testing_support
