#pragma once

namespace veilpost {

class ReportListView;

// The kind of sort key MultiSortListView builds; every caller uses numeric-aware keys.
inline constexpr int kNumericAwareSort = 1;

// Sorts `list` by column `column` (0 = the rows' own text), in the direction opposite to the
// list's last sort, whichever column that was: a list sorts descending on its first header
// click, ascending on the second, and so on. Numbers sort by value, other texts ignoring
// letter case. The list stays sorted: rows added later take their sorted place.
void MultiSortListView(int column, ReportListView& list, int sortType = kNumericAwareSort);

// Fits the columns 0 up to and including (column count − endColumnsToExclude) to their widest
// cell, or with `accountForHeaders` to the widest of cell and header text: 1 fits every column,
// 2 keeps the last column's width, and so on. Indexes beyond the last column are skipped.
// Every column but the last is kept within an equal share of the view's width (column count
// parts, but never narrower than its header), so that the last column stays in sight; this
// only while the list is on screen.
void AdjustColumnWidth(ReportListView& list, bool accountForHeaders, int endColumnsToExclude);

} // namespace veilpost
