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
    const int last = std::min(list.columnCount() - endColumnsToExclude, list.columnCount() - 1);
    for (int column = 0; column <= last; ++column)
        list.header()->resizeSection(column, list.fittingColumnWidth(column, accountForHeaders));
}

} // namespace veilpost
