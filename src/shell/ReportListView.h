#pragma once

#include <QStringList>
#include <QTreeWidget>

class QColor;

namespace veilpost {

// A report-style list: rows of text cells under column headers, one selected row, no tree
// decoration. It remembers how it was last sorted, so that rows added later take their sorted
// place, and it reports pointer presses, keys and dropped files as the window's commands need
// them.
class ReportListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    // Appends a row with these cell texts, or puts it at its sorted place while the list is
    // sorted (after rows that order equal). Returns the new row. Rows must come from here:
    // they carry the list's cell order.
    QTreeWidgetItem* appendRow(const QStringList& cells);
    // Like appendRow, with a text colour for the row's first cell.
    QTreeWidgetItem* appendRow(const QStringList& cells, const QColor& firstCellColour);
    // The texts of column 0, top to bottom.
    [[nodiscard]] QStringList columnTexts(int column = 0) const;

    // Sorts the rows by `column` in `order` and keeps them sorted from now on.
    void sortRows(int column, Qt::SortOrder order);
    // Ends the automatic sorting; rows are appended at the end again. The order is kept.
    void stopSorting();
    [[nodiscard]] bool isSorted() const { return m_sorted; }
    // The order of the last sort; ascending before the first.
    [[nodiscard]] Qt::SortOrder lastSortOrder() const { return m_sortOrder; }
    [[nodiscard]] int lastSortColumn() const { return m_sortColumn; }

    // Width that fits column `column`'s cells, and with `withHeader` its header text too.
    [[nodiscard]] int fittingColumnWidth(int column, bool withHeader) const;
    // Width of column `column`'s header text.
    [[nodiscard]] int headerWidth(int column) const;
    // The full text of the cell at `index` when its column is too narrow to show all of it,
    // else "". The list shows it as the cell's tool tip.
    [[nodiscard]] QString hiddenCellText(const QModelIndex& index) const;

    // Files dropped on the list are reported through filesDropped.
    void setAcceptsFileDrops(bool accept);
    // The Enter key is reported through enterPressed instead of going on to the window.
    void setReportsEnter(bool report) { m_reportsEnter = report; }
    // Ctrl+C is reported through copyPressed instead of copying the current cell.
    void setReportsCopy(bool report) { m_reportsCopy = report; }

signals:
    // The right button was pressed on a row, or the Menu key or Shift+F10 on the current row
    // (`byKeyboard`); that row is now selected and the pop-up menu belongs at `globalPos`.
    void popupRequested(const QPoint& globalPos, bool byKeyboard);
    // A double click with the left button, after the press has chosen the row.
    void rowDoubleClicked();
    void deletePressed();
    void enterPressed();
    // Ctrl+C while the list reports it; the current row is now selected.
    void copyPressed();
    // Local files dropped on the list, in the drop's order.
    void filesDropped(const QStringList& paths);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Pointer press: the row under the pointer becomes selected, and below the last row the
    // first one does; on an empty list nothing happens. True when a row was under the pointer.
    bool selectRowAt(const QPoint& position);
    // The keys act on the current row, or on row 1 when there is none yet, and select it
    // first as a press of the pointer would. Null on an empty list.
    QTreeWidgetItem* selectCurrentRow();
    void requestPopupOnCurrentRow();
    QTreeWidgetItem* insertRow(QTreeWidgetItem* row);
    [[nodiscard]] int sortedInsertPosition(const QTreeWidgetItem& row) const;

    bool m_sorted = false;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_reportsEnter = false;
    bool m_reportsCopy = false;
};

} // namespace veilpost
