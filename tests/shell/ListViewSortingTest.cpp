#include "shell/ListViewSorting.h"

#include "WindowTest.h"
#include "shell/CellOrder.h"
#include "shell/ReportListView.h"

#include <QHeaderView>
#include <QTest>

namespace veilpost {
namespace {

// A replacement list with rows of File, Old tag, New tag.
class ListSorting : public ::testing::Test {
protected:
    ListSorting() {
        list.setColumnCount(3);
        list.setHeaderLabels({"File", "Old tag", "New tag"});
        list.header()->setStretchLastSection(false);
    }
    void add(std::initializer_list<const char*> rows) {
        for (const char* row : rows)
            list.appendRow(QString(row).split(u'|'));
    }

    ReportListView list;
};

TEST_F(ListSorting, EachClickFlipsTheListsDirectionWhateverTheColumn) {
    add({"b.htm|mailto:c|1", "a.htm|mailto:a|2", "c.htm|mailto:b|3"});
    MultiSortListView(1, list); // first click: descending
    EXPECT_EQ(list.columnTexts(1), QStringList({"mailto:c", "mailto:b", "mailto:a"}));
    MultiSortListView(0, list); // another column: ascending, the opposite of the last
    EXPECT_EQ(list.columnTexts(0), QStringList({"a.htm", "b.htm", "c.htm"}));
    MultiSortListView(0, list);
    EXPECT_EQ(list.columnTexts(0), QStringList({"c.htm", "b.htm", "a.htm"}));
    // Every cell keeps its text; rows move whole.
    EXPECT_EQ(list.columnTexts(2), QStringList({"3", "1", "2"}));
}

TEST_F(ListSorting, NumbersSortByValueAndTextIgnoringCase) {
    add({"10|x|", "9|x|", "b|x|", "100|x|", "A|x|", "-2|x|", "2.5|x|"});
    MultiSortListView(0, list);
    MultiSortListView(0, list); // ascending
    EXPECT_EQ(list.columnTexts(0), QStringList({"-2", "2.5", "9", "10", "100", "A", "b"}));
}

TEST_F(ListSorting, SortKeysArePaddedNumbersOrTheTextItself) {
    const QLocale c(QLocale::C);
    EXPECT_EQ(cellSortKey("9", c), QString(29, u'0') + "9." + QString(30, u'0'));
    EXPECT_EQ(cellSortKey(" 12.5 ", c), QString(28, u'0') + "12.5" + QString(29, u'0'));
    EXPECT_EQ(cellSortKey("index.htm", c), "index.htm");
    EXPECT_EQ(cellSortKey("", c), "");
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(cellSortKey("1,5", german), QString(29, u'0') + "1,5" + QString(29, u'0'));
    EXPECT_LT(compareCells("9", "10", german), 0);
    EXPECT_LT(compareCells("1,5", "1,25e1", german), 0);
}

TEST_F(ListSorting, ASortedListPutsNewRowsInPlace) {
    add({"b|", "d|"});
    MultiSortListView(0, list); // descending
    add({"c|", "a|", "e|"});
    EXPECT_EQ(list.columnTexts(0), QStringList({"e", "d", "c", "b", "a"}));
    list.stopSorting();
    add({"c|"});
    EXPECT_EQ(list.columnTexts(0).last(), "c");
}

TEST_F(ListSorting, AClickOnAnEmptyListOnlyFlipsTheDirection) {
    MultiSortListView(0, list);
    EXPECT_EQ(list.lastSortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(ListSorting, AdjustColumnWidthFitsAllButTheExcludedEndColumns) {
    add({"a-rather-long-file-name.htm|mailto:someone-with-a-long-name@example.org|&#109;&#97;&#105;"
         "&#108;&#116;&#111;&#58;"});
    for (int column = 0; column < 3; ++column)
        list.header()->resizeSection(column, 60);

    AdjustColumnWidth(list, true, 2);
    EXPECT_GT(list.columnWidth(0), 100);
    EXPECT_GT(list.columnWidth(1), 150);
    EXPECT_EQ(list.columnWidth(2), 60) << "the last column keeps its width";

    AdjustColumnWidth(list, true, 1);
    EXPECT_GT(list.columnWidth(2), 150);
}

TEST_F(ListSorting, AdjustColumnWidthTakesTheHeaderOnlyWhenAsked) {
    list.setHeaderLabels({"A header much wider than its cells", "Old tag", "New tag"});
    add({"a|b|c"});
    AdjustColumnWidth(list, false, 1);
    const int cellsOnly = list.columnWidth(0);
    AdjustColumnWidth(list, true, 1);
    EXPECT_GT(list.columnWidth(0), cellsOnly + 50);
}

class HeaderClicks : public testing_support::WindowTest {
protected:
    void clickHeader(ReportListView& list, int column) {
        QHeaderView& header = *list.header();
        const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                            header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre);
    }
};

TEST_F(HeaderClicks, SortTheClickedListAndFitItsColumns) {
    start();
    window().show();
    ReportListView& replacements = *window().ui().lvwReplacements;
    replacements.appendRow({"b.htm", "mailto:zed@example.org-a-long-address", "x"});
    replacements.appendRow({"a.htm", "mailto:amy@example.org", "y"});
    const int oldTagWidth = replacements.columnWidth(1);

    clickHeader(replacements, 1); // Old tag, descending
    EXPECT_EQ(replacements.columnTexts(1).first(), "mailto:zed@example.org-a-long-address");
    EXPECT_GT(replacements.columnWidth(1), oldTagWidth);
    clickHeader(replacements, 0); // File, ascending
    EXPECT_EQ(replacements.columnTexts(0), QStringList({"a.htm", "b.htm"}));

    // The file list keeps a direction of its own.
    ReportListView& files = *window().ui().lvwFiles;
    files.appendRow({"/a.htm"});
    files.appendRow({"/b.htm"});
    clickHeader(files, 0);
    EXPECT_EQ(files.columnTexts(0), QStringList({"/b.htm", "/a.htm"}));
}

TEST_F(HeaderClicks, LongEntriesLeaveTheNewTagColumnInSight) {
    start();
    window().show();
    ReportListView& replacements = *window().ui().lvwReplacements;
    const QString longTarget = "mailto:" + QString(300, u'x') + "@example.org";
    replacements.appendRow({QString(120, u'f') + ".htm", longTarget, "&#109;"});
    replacements.appendRow({"a.htm", "b", "c"});
    for (const int excluded : {2, 1}) { // after a run, and after a header click
        AdjustColumnWidth(replacements, true, excluded);
        const int view = replacements.viewport()->width();
        EXPECT_LE(replacements.columnWidth(0), view / 3) << excluded;
        EXPECT_LE(replacements.columnWidth(1), view / 3) << excluded;
        EXPECT_LT(replacements.header()->sectionViewportPosition(2) + 100, view)
            << "New tag in sight";
    }
    // The cut texts are there in full as tool tips; texts that fit need none.
    const auto cell = [&](int row, int column) { return replacements.model()->index(row, column); };
    EXPECT_EQ(replacements.hiddenCellText(cell(0, 1)), longTarget);
    EXPECT_EQ(replacements.hiddenCellText(cell(0, 0)), QString(120, u'f') + ".htm");
    EXPECT_EQ(replacements.hiddenCellText(cell(1, 1)), "");
    EXPECT_EQ(replacements.hiddenCellText(cell(0, 2)), "");

    // A short header is not cut below its text, however narrow the share.
    replacements.setHeaderLabels({"File", "A rather long header for an old tag", "New tag"});
    window().resize(200, window().height());
    AdjustColumnWidth(replacements, true, 2);
    EXPECT_GE(replacements.columnWidth(1), replacements.headerWidth(1));
}

} // namespace
} // namespace veilpost
