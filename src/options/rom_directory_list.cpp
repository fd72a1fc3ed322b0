/*
 * Shows the directories as single-line rows painted by a delegate and lets the user reorder them
 * with the mouse. The delegate asks the list for its dragged row and its extent, so those two
 * fields decide the row colours and the row width. Press, move and release are handled here
 * without calling the base class, so the view's own mouse selection and dragging take no part. A
 * press on a row starts the drag, and a release over another row ends it in MoveRow.
 */
#include "options/rom_directory_list.h"

#include "options/options_rules.h"

#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vornel {

namespace {

constexpr int kLeftMargin = 2;

// Draws the rows: the selected row (or, during a drag, the dragged row) in
// the highlight colours; during a drag all other rows in the window text
// colour on the button-highlight colour.
class DirectoryRowDelegate : public QStyledItemDelegate {
public:
    explicit DirectoryRowDelegate(RomDirectoryList* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        const bool dragging = list_->DraggedRow() >= 0;
        const bool highlighted =
            dragging ? index.row() == list_->DraggedRow() : option.state.testFlag(QStyle::State_Selected);
        QColor background = palette.color(QPalette::Base);
        QColor text = palette.color(QPalette::Text);
        if (highlighted) {
            background = palette.color(QPalette::Highlight);
            text = palette.color(QPalette::HighlightedText);
        } else if (dragging) {
            background = palette.color(QPalette::Light);
            text = palette.color(QPalette::WindowText);
        }
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(kLeftMargin, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
        painter->restore();
    }

    // All rows report the same width, the extent, which gives the view its horizontal scroll
    // range. QFontInfo yields a pixel size even for a font set in points; 12 pixels make a row 13
    // high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override {
        return QSize(list_->Extent(), QFontInfo(option.font).pixelSize() + 1);
    }

private:
    RomDirectoryList* list_;
};

} // namespace

RomDirectoryList::RomDirectoryList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("ListBox1"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new DirectoryRowDelegate(this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QListWidget::currentRowChanged, this, &RomDirectoryList::rowChosen);
}

void RomDirectoryList::SetDirectories(const QStringList& directories) {
    clear();
    addItems(directories);
    UpdateExtent();
}

QStringList RomDirectoryList::Directories() const {
    QStringList directories;
    for (int row = 0; row < count(); ++row)
        directories << item(row)->text();
    return directories;
}

int RomDirectoryList::SelectedRow() const {
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void RomDirectoryList::SelectRow(int row) {
    setCurrentRow(row);
}

// The target is the final index, so it needs no correction for the gap left by the removal: in A,
// B, C, moving 0 to 2 leaves B, C and then gives B, C, A. Taking the current row makes another row
// current, so rowChosen can go out before the move is complete.
void RomDirectoryList::MoveRow(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    insertItem(to, takeItem(from));
    SelectRow(to);
}

void RomDirectoryList::UpdateExtent() {
    QList<int> widths;
    for (int row = 0; row < count(); ++row)
        widths << fontMetrics().horizontalAdvance(item(row)->text());
    // Stored before the layout, because doItemsLayout makes the view ask sizeHint again. MoveRow
    // needs no new extent, as it keeps the same texts.
    extent_ = HorizontalExtent(viewport()->width(), widths);
    doItemsLayout();
}

void RomDirectoryList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (!pressed.isValid())
        return; // below the last row: nothing
    SelectRow(pressed.row());
    // A press on the row that is already current gives no currentRowChanged, so this emit covers
    // that case. For another row the signal goes out twice.
    Q_EMIT rowChosen();
    draggedRow_ = pressed.row();
    viewport()->setCursor(Qt::ForbiddenCursor);
    viewport()->update();
}

void RomDirectoryList::mouseMoveEvent(QMouseEvent* event) {
    if (draggedRow_ < 0)
        return;
    const QModelIndex over = indexAt(event->position().toPoint());
    const bool onAnotherRow = over.isValid() && over.row() != draggedRow_;
    viewport()->setCursor(onAnotherRow ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void RomDirectoryList::mouseReleaseEvent(QMouseEvent* event) {
    if (draggedRow_ < 0)
        return;
    const QModelIndex over = indexAt(event->position().toPoint());
    const int from = draggedRow_;
    // Cleared before MoveRow, so that slots run by its signals, and the repaint, already see no
    // drag.
    draggedRow_ = -1;
    viewport()->unsetCursor();
    if (over.isValid() && over.row() != from)
        MoveRow(from, over.row());
    viewport()->update();
}

} // namespace vornel
