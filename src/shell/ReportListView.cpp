/*
 * Implements a flat list on QTreeWidget that can keep its rows sorted and that turns mouse, key
 * and drop events into signals. Rows enter through appendRow and insertRow, which looks up their
 * place by binary search while m_sorted is set. sortRows sets that state and stopSorting ends it.
 * The pop-up and copy signals go out only after a row has been made current, so their slots can
 * read the selection.
 */
#include "shell/ReportListView.h"

#include "shell/CellOrder.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

namespace veilpost {
namespace {

// A row that orders its cells as the list's sort does, so that Qt's own sort agrees with it.
class ReportRow : public QTreeWidgetItem {
public:
    explicit ReportRow(const QStringList& cells) : QTreeWidgetItem(cells) {}

    // A row that is not yet in a list has no sort column and compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return compareCells(text(column), other.text(column)) < 0;
    }
};

// The keys that open a pop-up menu from the keyboard: Menu, and Shift+F10 where there is none.
bool isMenuKey(const QKeyEvent& event) {
    // The keypad flag only tells where a key sits, so it is dropped; Ctrl or Alt held down still
    // makes the match fail.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Web links are skipped, so a drop without local files gives an empty list.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    return paths;
}

} // namespace

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false); // sorting follows header clicks through sortRows, not Qt's toggle
    header()->setSectionsClickable(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setSortIndicatorShown(false);
}

QTreeWidgetItem* ReportListView::appendRow(const QStringList& cells) {
    return insertRow(new ReportRow(cells));
}

QTreeWidgetItem* ReportListView::appendRow(const QStringList& cells,
                                           const QColor& firstCellColour) {
    auto* row = new ReportRow(cells);
    row->setForeground(0, firstCellColour);
    return insertRow(row);
}

// Inserting hands the row over to the list, which deletes it; the returned pointer is valid only
// as long as the row stays there.
QTreeWidgetItem* ReportListView::insertRow(QTreeWidgetItem* row) {
    insertTopLevelItem(m_sorted ? sortedInsertPosition(*row) : topLevelItemCount(), row);
    return row;
}

QStringList ReportListView::columnTexts(int column) const {
    QStringList texts;
    for (int i = 0; i < topLevelItemCount(); ++i)
        texts.append(topLevelItem(i)->text(column));
    return texts;
}

// Finds the first row that orders after the new one, so equal rows keep their order of arrival.
// The rows must already be sorted by m_sortColumn and m_sortOrder. If the cells order as a, c, c,
// e and a new c comes in, middle 2 is equal and low becomes 3, then middle 3 is e and high becomes
// 3: the row goes in at 3, after both others.
int ReportListView::sortedInsertPosition(const QTreeWidgetItem& row) const {
    const QString key = row.text(m_sortColumn);
    // Descending order flips the sign of the comparison, so one search serves both directions.
    const int sign = m_sortOrder == Qt::AscendingOrder ? 1 : -1;
    int low = 0;
    int high = topLevelItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sign * compareCells(key, topLevelItem(middle)->text(m_sortColumn)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void ReportListView::sortRows(int column, Qt::SortOrder order) {
    // Remembered for sortedInsertPosition, which must search by the same column and order that
    // sortItems uses below.
    m_sorted = true;
    m_sortColumn = column;
    m_sortOrder = order;
    header()->setSortIndicatorShown(true);
    sortItems(column, order); // also moves the header's sort indicator
}

void ReportListView::stopSorting() {
    // Column and order are kept, so lastSortColumn and lastSortOrder still answer after sorting
    // has ended.
    m_sorted = false;
    header()->setSortIndicatorShown(false);
}

int ReportListView::fittingColumnWidth(int column, bool withHeader) const {
    const int cells = sizeHintForColumn(column);
    const int heading = withHeader ? headerWidth(column) : 0;
    // The minimum section size keeps a column without cells or heading from shrinking to nothing.
    return std::max({cells, heading, header()->minimumSectionSize()});
}

int ReportListView::headerWidth(int column) const {
    return header()->isHidden() ? 0 : header()->sectionSizeHint(column);
}

QString ReportListView::hiddenCellText(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell that fits its column exactly counts as fully shown.
    if (text.isEmpty() || sizeHintForIndex(index).width() <= columnWidth(index.column())) return {};
    return text;
}

bool ReportListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QString text = hiddenCellText(index);
    // The event is consumed here too, so that the tip of the cell left behind disappears.
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // An address has no blanks to wrap at; lines of a fixed length keep the tip on screen.
    constexpr int kTipLine = 100;
    // The step is one more than the line length to pass the break just inserted. A text of 250
    // characters gets breaks at 100 and 201, giving lines of 100, 100 and 50.
    for (qsizetype at = kTipLine; at < text.size(); at += kTipLine + 1)
        text.insert(at, u'\n');
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    return true;
}

void ReportListView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    // The focus shows on the current row; an empty list shows it around its area instead, or
    // Tab into it would seem to lose the focus.
    if (!hasFocus() || topLevelItemCount() > 0) return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = viewport()->rect().adjusted(2, 2, -2, -2);
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ReportListView::setAcceptsFileDrops(bool accept) {
    setAcceptDrops(accept);
    // In a scroll area the viewport receives the drag events, so it needs the flag as well.
    viewport()->setAcceptDrops(accept);
    setDragDropMode(accept ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(false);
}

bool ReportListView::selectRowAt(const QPoint& position) {
    if (topLevelItemCount() == 0) return false;
    QTreeWidgetItem* row = itemAt(position);
    // In single selection mode, making a row current also selects it.
    setCurrentItem(row != nullptr ? row : topLevelItem(0));
    return row != nullptr;
}

QTreeWidgetItem* ReportListView::selectCurrentRow() {
    if (topLevelItemCount() == 0) return nullptr;
    QTreeWidgetItem* row = currentItem() != nullptr ? currentItem() : topLevelItem(0);
    setCurrentItem(row);
    scrollToItem(row);
    return row;
}

void ReportListView::requestPopupOnCurrentRow() {
    // This scrolls the row into view first, so the rectangle read below lies within the viewport.
    const QTreeWidgetItem* row = selectCurrentRow();
    if (row == nullptr) return;
    // On the row's first cell, a little in from its left edge.
    const QRect cell = visualItemRect(row);
    const QPoint at(cell.left() + fontMetrics().height(), cell.center().y());
    emit popupRequested(viewport()->mapToGlobal(at), true);
}

// Replaces the base class's handling altogether: a press of any button chooses a row.
void ReportListView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const bool onRow = selectRowAt(event->position().toPoint());
    // A right press below the last row selects the first row but opens no menu.
    if (onRow && event->button() == Qt::RightButton)
        emit popupRequested(viewport()->mapToGlobal(event->position().toPoint()), false);
    event->accept();
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
    selectRowAt(event->position().toPoint());
    // Sent even when no row is under the pointer or the list is empty, so a slot must check the
    // selection itself.
    if (event->button() == Qt::LeftButton) emit rowDoubleClicked();
    event->accept();
}

// Keys claimed here are accepted and go no further. The rest, such as the arrows, Shift+Delete, or
// Enter while m_reportsEnter is off, go to QTreeWidget.
void ReportListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Unlike the menu and copy keys, Delete does not choose a row first, so there may be none
        // selected.
        emit deletePressed();
        event->accept();
        return;
    }
    // Key_Return is the main key, Key_Enter the one on the keypad.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_reportsEnter) {
        emit enterPressed();
        event->accept();
        return;
    }
    if (isMenuKey(*event)) {
        requestPopupOnCurrentRow();
        event->accept();
        return;
    }
    if (m_reportsCopy && event->matches(QKeySequence::Copy)) {
        // On an empty list the key is consumed without a signal.
        if (selectCurrentRow() != nullptr) emit copyPressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event) {
    // X11 sends the Menu key both as this event and as a key press; whichever comes first
    // opens the menu, which then takes the other. The pointer's press opens it itself.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->ignore();
        return;
    }
    requestPopupOnCurrentRow();
    event->accept();
}

// Accepts any URLs, web links included; the choice of local files is made only at the drop.
void ReportListView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Repeats the check of dragEnterEvent, because the base class would decide by what the item model
// accepts.
void ReportListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportListView::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFiles(event->mimeData());
    event->acceptProposedAction();
    // The list is empty when the drop held no local file.
    emit filesDropped(paths);
}

} // namespace veilpost
