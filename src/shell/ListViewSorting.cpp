#include "shell/ListViewSorting.h"

#include "shell/ReportListView.h"

#include <QHeaderView>
#include <algorithm>

namespace veilpost {

void MultiSortListView(int column, ReportListView& list, int sortType) {
    // Only numeric-aware keys exist; the parameter keeps the callers' statement of intent.
    (void)sortType;
    const Qt::SortOrder next =
        list.lastSortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list.sortRows(column, next);
}

void AdjustColumnWidth(ReportListView& list, bool accountForHeaders, int endColumnsToExclude) {
    const int columns = list.columnCount();
    const int last = std::min(columns - endColumnsToExclude, columns - 1);
    // A column with others after it gets at most an equal share of the view, so that a long
    // entry never pushes the columns behind it out of sight; the cell's tool tip holds the
    // whole text. Its header always fits. A list not on screen has no width to share yet.
    const bool shared = list.isVisible() && columns > 1;
    const int share = list.viewport()->width() / std::max(columns, 1);
    for (int column = 0; column <= last; ++column) {
        int width = list.fittingColumnWidth(column, accountForHeaders);
        if (shared && column < columns - 1)
            width = std::max(std::min(width, share), list.headerWidth(column));
        list.header()->resizeSection(column, width);
    }
}

} // namespace veilpost
