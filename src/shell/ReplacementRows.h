#pragma once

#include <QString>

class QTreeWidgetItem;

namespace veilpost {

class ReportListView;

// The selected row of the replacement list, or nullptr when none is selected.
[[nodiscard]] QTreeWidgetItem* selectedReplacementRow(const ReportListView& list);

// One row as clipboard text: File, TAB, Old tag, TAB, New tag, without a line end.
[[nodiscard]] QString replacementRowText(const QTreeWidgetItem& row);

// Every row in display order, each as replacementRowText followed by CR LF, the last one too;
// "" for an empty list.
[[nodiscard]] QString replacementListText(const ReportListView& list);

} // namespace veilpost
