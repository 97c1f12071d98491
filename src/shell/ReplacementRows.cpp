/*
 * Turns rows of the replacement list into tab-separated text and finds the selected row.
 */
#include "shell/ReplacementRows.h"

#include "shell/ReportListView.h"

namespace veilpost {

QTreeWidgetItem* selectedReplacementRow(const ReportListView& list) {
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    // The list allows a single selection, so the first entry is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

QString replacementRowText(const QTreeWidgetItem& row) {
    return row.text(0) + u'\t' + row.text(1) + u'\t' + row.text(2);
}

QString replacementListText(const ReportListView& list) {
    QString text;
    // Sorting moves the items themselves, so index order is display order.
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        text += replacementRowText(*list.topLevelItem(index)) + QStringLiteral("\r\n");
    return text;
}

} // namespace veilpost
