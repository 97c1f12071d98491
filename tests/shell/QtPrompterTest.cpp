/*
 * Drives the prompter's real message boxes and file dialog, and checks the text form of a file
 * selection, Qt's own translations and the conversion of name filters. The prompter's calls block
 * in a modal event loop, so a test first arranges the answer, with a zero timer or BoxKeys, and
 * only then makes the call. What the callbacks see inside that loop is kept in the test's local
 * variables and checked once the call has returned.
 */
#include "shell/QtPrompter.h"

#include "BoxKeys.h"
#include "QtPrinters.h"
#include "shell/FileDialogFilter.h"
#include "shell/FileSelection.h"
#include "shell/QtTranslations.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace veilpost {
namespace {

// Waits for the next modal message box, hands it to `inspect` and presses `button` on it.
void answerNextBox(QMessageBox::StandardButton button, std::function<void(QMessageBox&)> inspect) {
    // The timer fires as soon as an event loop runs, normally the one of the box itself. If no box
    // is up yet, the function arms itself again for the next pass. Both arguments are captured by
    // value because this function has returned by then.
    QTimer::singleShot(0, [button, inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerNextBox(button, inspect);
            return;
        }
        // Inspection comes before the click, which ends the box.
        inspect(*box);
        box->button(button)->click();
    });
}

TEST(QtPrompter, AsksWithAQuestionBoxAndReportsYes) {
    QtPrompter prompter;
    QMessageBox::Icon icon{};
    QString title, text;
    QMessageBox::StandardButtons buttons;
    // Capturing by reference works because ask() returns only after this callback has run, with
    // the locals still alive.
    answerNextBox(QMessageBox::Yes, [&](QMessageBox& box) {
        icon = box.icon();
        title = box.windowTitle();
        text = box.text();
        buttons = box.standardButtons();
    });
    EXPECT_TRUE(prompter.ask(nullptr, "Exit program?", "Do you really want to exit?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(title, "Exit program?");
    EXPECT_EQ(text, "Do you really want to exit?");
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);

    // Armed only after the first box is gone; set earlier, it could have answered that one.
    answerNextBox(QMessageBox::No, [](QMessageBox&) {});
    EXPECT_FALSE(prompter.ask(nullptr, "Exit program?", "Do you really want to exit?"));
}

TEST(QtPrompter, WarnsWithAWarningBoxAndShowsLineBreaks) {
    QtPrompter prompter;
    QMessageBox::Icon icon{};
    QString text;
    answerNextBox(QMessageBox::Ok, [&](QMessageBox& box) {
        icon = box.icon();
        text = box.text();
    });
    prompter.warn(nullptr, "Error (3010)", "An error occured:\r\n\r\nbroken");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // Each \r\n of the message must reach the box as a single \n.
    EXPECT_EQ(text, "An error occured:\n\nbroken");
}

TEST(QtPrompter, EscapeAnswersNoAndClosesEveryBox) {
    using testing_support::BoxKeys;
    QtPrompter prompter;
    // One Escape for each of the four boxes, used in the order of the calls below.
    BoxKeys keys({{Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Escape}});
    EXPECT_FALSE(prompter.ask(nullptr, "Start scrambling", "Do you really want to process?"));
    prompter.warn(nullptr, "Error (3010)", "An error occured:");
    prompter.inform(nullptr, "Complete", "All files processed succesfully!");
    prompter.stop(nullptr, "Error", "No web browser could be started.");
    // Four boxes met means that none of the calls returned without showing one.
    ASSERT_EQ(keys.met.size(), 4u);
    for (const auto& box : keys.met)
        EXPECT_TRUE(box.closedByKey) << box.title.toStdString();
}

// The file dialog's text field as a user types into it, then Enter.
QString typeIntoAddDialog(const QString& folder, const QString& typed) {
    QString seenFolder;
    QTimer::singleShot(0, [&] {
        // The dialog has to be Qt's own widget dialog, as a native one would neither be the active
        // modal widget nor have the "fileNameEdit" child, the name Qt gives its text field.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        seenFolder = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            ADD_FAILURE() << "no file name field";
            dialog->reject();
            return;
        }
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        // Still open after Enter means the text was refused. Rejecting lets openFiles() return, so
        // the test fails instead of hanging.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Enter did not accept " << typed.toStdString();
            dialog->reject();
        }
    });
    FileDialogRequest request;
    request.title = "Add files";
    request.startFolder = folder;
    request.filter = "All websites (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*";
    request.defaultExtension = "htm;html";
    const QString selection = QtPrompter().openFiles(nullptr, request);
    // Checked only here, because the timer fills seenFolder while openFiles() is running.
    EXPECT_EQ(seenFolder, folder);
    return selection;
}

TEST(QtPrompter, PathsTypedInFullStayAsTypedAndOthersResolveAgainstTheFolder) {
    const testing_support::TempDir temp;
    for (const char* file : {"site/index.html", "site/sub/page.htm", "other/here.htm"}) {
        std::filesystem::create_directories((temp / file).parent_path());
        testing_support::writeFile(temp / file, "<html></html>");
    }
    const QString root = QString::fromStdString(temp.path().string());
    const QString other = root + "/other";
    struct Case {
        const char* name;
        QString typed;
        QStringList expected;
    };
    // The dialog opens in root/other. A bare "here.htm" therefore means root/other/here.htm, and
    // "../site/index.html" means root/site/index.html. Several names are typed in quotes, a single
    // path without.
    const std::vector<Case> cases = {
        {"two full paths in other folders",
         '"' + root + "/site/index.html\" \"" + root + "/site/sub/page.htm\"",
         {root + "/site/index.html", root + "/site/sub/page.htm"}},
        {"a name and a full path",
         "\"here.htm\" \"" + root + "/site/sub/page.htm\"",
         {other + "/here.htm", root + "/site/sub/page.htm"}},
        {"a relative path",
         "\"../site/index.html\" \"here.htm\"",
         {root + "/site/index.html", other + "/here.htm"}},
        {"one full path", root + "/site/sub/page.htm", {root + "/site/sub/page.htm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSelectedFiles(typeIntoAddDialog(other, c.typed)), c.expected) << c.name;
}

TEST(SelectionText, KeepsPathsOfOtherFoldersWhole) {
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"one folder", {"/site/a.htm", "/site/b.htm"}},
        {"a sub-folder", {"/site/index.html", "/site/sub/page.htm"}},
        {"different roots", {"/a/x.htm", "/b/y.htm", "/a/z.htm"}},
        {"one path", {"/site/a.htm"}},
    };
    // A round trip: whatever selectionText() writes, ParseSelectedFiles() must read back as the
    // same paths in the same order.
    for (const auto& [name, paths] : cases)
        EXPECT_EQ(ParseSelectedFiles(selectionText(paths)), paths) << name;
    // Paths that share a folder are written as the folder followed by bare names, split by NUL
    // characters. The length is given because fromLatin1() would otherwise stop at the first NUL:
    // 5 + 1 + 5 + 1 + 5 = 17.
    EXPECT_EQ(selectionText({"/site/a.htm", "/site/b.htm"}),
              QString::fromLatin1("/site\0a.htm\0b.htm", 17));
}

TEST(QtTranslations, GermanPutsQtsOwnTextsIntoGerman) {
    EXPECT_EQ(installQtTranslations(Language::English), nullptr);
    // A folder without the translation file gives null, just as English does, which needs no
    // translator.
    EXPECT_EQ(installQtTranslations(Language::German, "/no/such/folder"), nullptr);
    if (!QFile::exists(qtTranslationsFolder() + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's German translations are not installed (qt6-translations-l10n)";

    // Built once, before the translator exists; the text is made at each toString() call, so the
    // same sequence reads differently below.
    const QKeySequence open(Qt::CTRL | Qt::Key_O);
    {
        // The block limits the translator's life. Leaving it destroys the translator, and the last
        // check shows that Qt's texts are then English again.
        const auto translator = installQtTranslations(Language::German);
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(open.toString(QKeySequence::NativeText), "Strg+O");
        testing_support::BoxKeys keys({{Qt::Key_Escape}});
        EXPECT_FALSE(
            QtPrompter().ask(nullptr, "Programm beenden?", "Programm wirklich verlassen?"));
        ASSERT_EQ(keys.met.size(), 1u);
        QStringList buttons = keys.met[0].buttons;
        // Mnemonic marks are dropped and the captions sorted, because the button order depends on
        // the platform's style.
        buttons.replaceInStrings("&", "");
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"Ja", "Nein"}));
    }
    EXPECT_EQ(open.toString(QKeySequence::NativeText), "Ctrl+O") << "removed with its translator";
}

TEST(QtNameFilters, KeepTheDescriptionsAndGiveQtThePatterns) {
    // Input alternates between description and patterns, split by "|". The patterns are added in a
    // second pair of parentheses with spaces for semicolons, and "*.*" becomes "*", which also
    // matches names without a dot.
    EXPECT_EQ(qtNameFilters("All websites (*.htm;*.html;*.mht;*.mhtml;*.asp)|*.htm;*.html;*.mht;"
                            "*.mhtml|All files (*.*)|*.*"),
              QStringList({"All websites (*.htm;*.html;*.mht;*.mhtml;*.asp) (*.htm *.html *.mht "
                           "*.mhtml)",
                           "All files (*.*) (*)"}));
    EXPECT_EQ(qtNameFilters("Qf Veilpost file list (*.vpl)|*.vpl"),
              QStringList{"Qf Veilpost file list (*.vpl) (*.vpl)"});
    // Neither an empty text nor a description without patterns yields a filter.
    EXPECT_EQ(qtNameFilters(""), QStringList());
    EXPECT_EQ(qtNameFilters("Only a description"), QStringList());
}

} // namespace
} // namespace veilpost
