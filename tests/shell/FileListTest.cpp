#include "WindowTest.h"
#include "shell/FileSelection.h"
#include "shell/ListViewSorting.h"
#include "shell/ReportListView.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace veilpost::testing_support {
namespace {

using Kind = ShownMessage::Kind;

TEST(ParseSelectedFiles, SplitsTheDialogsSelectionText) {
    struct Case {
        const char* name;
        QString selection;
        QStringList paths;
    };
    const QChar nul(u'\0');
    const std::vector<Case> cases = {
        {"one file", "/site/index.htm", {"/site/index.htm"}},
        {"one file with blanks", "/my site/a b.htm", {"/my site/a b.htm"}},
        {"three files",
         QString("/site") + nul + "c.htm" + nul + "a.htm" + nul + "b.html",
         {"/site/c.htm", "/site/a.htm", "/site/b.html"}},
        {"root folder", QString("/") + nul + "a.htm" + nul + "b.htm", {"/a.htm", "/b.htm"}},
        {"trailing NUL", QString("/site") + nul + "a.htm" + nul, {"/site/a.htm"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSelectedFiles(c.selection), c.paths) << c.name;
}

TEST(ParseSelectedFiles, ReadsWhatTheDialogAdapterWrites) {
    const QStringList three = {"/site/c.htm", "/site/a.htm", "/site/b.html"};
    EXPECT_EQ(ParseSelectedFiles(selectionText(three)), three);
    EXPECT_EQ(selectionText({"/site/a.htm"}), "/site/a.htm");
    EXPECT_EQ(selectionText({}), "");
}

class FileList : public WindowTest {
protected:
    FileList() { start(); }

    const MainWindowUi& ui() { return window().ui(); }
    QString caption() { return ui().fraFilesToSearch->title(); }
    bool startCommands() {
        const bool go = ui().cmdGo->isEnabled();
        EXPECT_EQ(ui().mnuStart->isEnabled(), go);
        EXPECT_EQ(ui().cmdDescramble->isEnabled(), go);
        EXPECT_EQ(ui().mnuStartDescramble->isEnabled(), go);
        return go;
    }
    // Adds through the file dialog, answered with these names in `folder`.
    void addThroughDialog(const QString& folder, const QStringList& names) {
        QString selection = names.size() == 1 ? QDir(folder).filePath(names[0]) : folder;
        if (names.size() > 1)
            for (const QString& name : names)
                selection += u'\0' + name;
        prompter.fileAnswers = {selection};
        QTest::mouseClick(ui().cmdAddFile, Qt::LeftButton);
    }
    void drop(const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(file));
        QMimeData data;
        data.setUrls(urls);
        // As the desktop delivers a drop: the drag enters, the list accepts it, the files drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(ui().lvwFiles->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui().lvwFiles->viewport(), &dropped);
    }
    QPoint rowCentre(int row) {
        return ui().lvwFiles->visualItemRect(ui().lvwFiles->topLevelItem(row)).center();
    }
    QString selected() {
        const QList<QTreeWidgetItem*> rows = ui().lvwFiles->selectedItems();
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first()->text(0);
    }
    void showWindow() {
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
};

TEST_F(FileList, AddOpensTheDialogWithTheRememberedFolderAndTheWebsiteFilter) {
    store(settings::FilePath, "/home/anna/site");
    prompter.fileAnswers = {""};
    ui().mnuAdd->trigger();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    const FileDialogRequest& request = prompter.dialogs[0];
    EXPECT_EQ(request.title, "Add files");
    EXPECT_EQ(request.startFolder, "/home/anna/site");
    EXPECT_EQ(request.filter, "All websites (*.htm;*.html;*.mht;*.mhtml;*.asp)|*.htm;*.html;*.mht;"
                              "*.mhtml|All files (*.*)|*.*");
    EXPECT_EQ(request.defaultExtension, "htm;html");
    EXPECT_EQ(request.initialName, "");
    // Cancelled: nothing changed, nothing said.
    EXPECT_EQ(ui().lvwFiles->topLevelItemCount(), 0);
    EXPECT_EQ(stored(settings::FilePath), "/home/anna/site");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FileList, AddStartsInTheCurrentFolderTheFirstTime) {
    prompter.fileAnswers = {""};
    ui().mnuAddFile->trigger();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].startFolder, QDir::currentPath());
}

TEST_F(FileList, AddAppendsTheChosenWebPagesInSelectionOrder) {
    addThroughDialog("/site", {"Index.HTM", "notes.txt", "page.MhTmL", "old.asp", "page.html.bak",
                               "README", "b.html"});
    EXPECT_EQ(window().filePaths(),
              QStringList({"/site/Index.HTM", "/site/page.MhTmL", "/site/b.html"}));
    EXPECT_EQ(caption(), "Files to search [3]");
    EXPECT_TRUE(startCommands());
    EXPECT_EQ(stored(settings::FilePath), "/site");

    addThroughDialog("/other", {"Index.HTM"}); // one file: the dialog's full path
    EXPECT_EQ(window().filePaths().last(), "/other/Index.HTM");
    EXPECT_EQ(stored(settings::FilePath), "/other");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FileList, AddingOnlyOtherFilesRefreshesAllTheSameWithoutAMessage) {
    addThroughDialog("/site", {"a.txt", "b.asp"});
    EXPECT_EQ(ui().lvwFiles->topLevelItemCount(), 0);
    EXPECT_EQ(caption(), "Files to search [0]");
    EXPECT_FALSE(startCommands());
    EXPECT_EQ(stored(settings::FilePath), "/site");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FileList, AFileAddedTwiceIsListedTwice) {
    addThroughDialog("/site", {"a.htm"});
    addThroughDialog("/site", {"a.htm"});
    EXPECT_EQ(window().filePaths(), QStringList({"/site/a.htm", "/site/a.htm"}));
}

TEST_F(FileList, DropAppendsTheWebPagesAsAbsolutePaths) {
    drop({"/site/a.htm", "/site/picture.gif", "/site/b.HTML"});
    EXPECT_EQ(window().filePaths(), QStringList({"/site/a.htm", "/site/b.HTML"}));
    EXPECT_EQ(caption(), "Files to search [2]");
    EXPECT_TRUE(startCommands());
    drop({});
    EXPECT_EQ(ui().lvwFiles->topLevelItemCount(), 2);
}

TEST_F(FileList, AfterAHeaderSortDropsTakeTheirPlaceButDialogAddsAppend) {
    drop({"/site/b.htm", "/site/d.htm"});
    MultiSortListView(0, *ui().lvwFiles); // descending
    drop({"/site/c.htm"});
    EXPECT_EQ(window().filePaths(), QStringList({"/site/d.htm", "/site/c.htm", "/site/b.htm"}));
    addThroughDialog("/site", {"z.htm", "a.htm"});
    EXPECT_EQ(window().filePaths(), QStringList({"/site/d.htm", "/site/c.htm", "/site/b.htm",
                                                 "/site/z.htm", "/site/a.htm"}));
}

TEST_F(FileList, RemoveTakesTheSelectedEntry) {
    drop({"/site/a.htm", "/site/b.htm", "/site/c.htm"});
    ui().lvwFiles->setCurrentItem(ui().lvwFiles->topLevelItem(1));
    QTest::mouseClick(ui().cmdRemove, Qt::LeftButton);
    EXPECT_EQ(window().filePaths(), QStringList({"/site/a.htm", "/site/c.htm"}));
    EXPECT_EQ(caption(), "Files to search [2]");

    ui().lvwFiles->clearSelection();
    ui().mnuRemoveFile->trigger();
    EXPECT_EQ(ui().lvwFiles->topLevelItemCount(), 2) << "nothing selected, nothing removed";
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FileList, RemovingTheLastEntryDisablesTheStartCommands) {
    drop({"/site/a.htm"});
    ui().lvwFiles->setCurrentItem(ui().lvwFiles->topLevelItem(0));
    ui().cmdRemove->click();
    EXPECT_FALSE(startCommands());
    EXPECT_EQ(caption(), "Files to search [0]");
}

TEST_F(FileList, RemoveAllEmptiesTheList) {
    drop({"/site/a.htm", "/site/b.htm"});
    ui().mnuRemoveAll->trigger();
    EXPECT_EQ(ui().lvwFiles->topLevelItemCount(), 0);
    EXPECT_FALSE(startCommands());
    EXPECT_EQ(caption(), "Files to search [0]");
}

TEST_F(FileList, RemovingFromAnEmptyListWarns) {
    for (QAbstractButton* command : {static_cast<QAbstractButton*>(ui().cmdRemove),
                                     static_cast<QAbstractButton*>(ui().cmdRemoveAll)})
        command->click();
    ui().mnuRemoveAllFiles->trigger();
    ASSERT_EQ(prompter.shown.size(), 3u);
    for (const ShownMessage& message : prompter.shown) {
        EXPECT_EQ(message.kind, Kind::Warning);
        EXPECT_EQ(message.title, "No files added");
        EXPECT_EQ(message.text, "Nothing to remove in list!");
    }
    EXPECT_EQ(caption(), "Files to search [0]");
}

TEST_F(FileList, TheDeleteKeyRemovesTheSelectedEntry) {
    drop({"/site/a.htm", "/site/b.htm"});
    ui().lvwFiles->setCurrentItem(ui().lvwFiles->topLevelItem(0));
    QTest::keyClick(ui().lvwFiles, Qt::Key_Delete);
    EXPECT_EQ(window().filePaths(), QStringList{"/site/b.htm"});
}

TEST_F(FileList, APressSelectsTheRowUnderThePointerAndTheRightButtonOpensThePopup) {
    showWindow();
    drop({"/site/a.htm", "/site/b.htm", "/site/c.htm"});
    QTest::mouseClick(ui().lvwFiles->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(selected(), "/site/c.htm");
    EXPECT_FALSE(ui().mnuFileWindow->isVisible());

    QTest::mousePress(ui().lvwFiles->viewport(), Qt::RightButton, {}, rowCentre(1));
    EXPECT_EQ(selected(), "/site/b.htm");
    EXPECT_TRUE(ui().mnuFileWindow->isVisible());
    ui().mnuFileWindow->hide();

    // Below the last row: the first entry, and no menu.
    const QPoint below(10, ui().lvwFiles->viewport()->height() - 5);
    QTest::mousePress(ui().lvwFiles->viewport(), Qt::RightButton, {}, below);
    EXPECT_EQ(selected(), "/site/a.htm");
    EXPECT_FALSE(ui().mnuFileWindow->isVisible());
}

TEST_F(FileList, APressOnAnEmptyListDoesNothing) {
    showWindow();
    QTest::mousePress(ui().lvwFiles->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(ui().mnuFileWindow->isVisible());
    EXPECT_EQ(selected(), "<none>");
}

TEST_F(FileList, ADoubleClickOpensOnlyAnExistingWebPage) {
    showWindow();
    const QString page = createFile("page.htm");
    const QString program = createFile("tool.sh", "#!/bin/sh\n");
    drop({page, program, path("missing.htm")});
    // A list file from elsewhere can list anything; only the existing page is opened.
    ui().lvwFiles->appendRow({program});
    for (int row = 0; row < ui().lvwFiles->topLevelItemCount(); ++row)
        QTest::mouseDClick(ui().lvwFiles->viewport(), Qt::LeftButton, {}, rowCentre(row));
    EXPECT_EQ(opened, QStringList{page});
}

TEST_F(FileList, TheCountCaptionIsGerman) {
    discardWindow();
    start({}, Language::German);
    drop({"/site/a.htm"});
    EXPECT_EQ(caption(), "Zu durchsuchende Dateien [1]");
}

} // namespace
} // namespace veilpost::testing_support
