#include "tracklist/ui/track_list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace vornel {

TrackListView::TrackListView(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("ListBox1"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // The vertical scroll bar counts rows, so its value is the top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

int TrackListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TrackListView::SelectRow(int row) {
    if (model() && row >= 0 && row < model()->rowCount())
        setCurrentIndex(model()->index(row, 0));
}

void TrackListView::ClearSelection() {
    if (selectionModel())
        selectionModel()->clear();
}

int TrackListView::TopRow() const {
    return verticalScrollBar()->value();
}

void TrackListView::SetTopRow(int row) {
    // A list just replaced has not been laid out yet; its scroll range
    // must be known before it can scroll.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

void TrackListView::keyboardSearch(const QString& /*search*/) {
    // Typed characters do not jump between rows: letters are transport keys.
}

void TrackListView::keyPressEvent(QKeyEvent* event) {
    if (keyHandler_ && keyHandler_(event))
        return;
    QListView::keyPressEvent(event);
}

void TrackListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QListView::mousePressEvent(event);
        return;
    }
    const QModelIndex row = indexAt(event->position().toPoint());
    if (row.isValid())
        SelectRow(row.row());
    else
        ClearSelection();
    event->accept();
}

} // namespace vornel
