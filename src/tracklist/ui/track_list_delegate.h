#pragma once

#include "tracklist/ui/track_list_rows.h"

#include <QStyledItemDelegate>

#include <functional>

namespace vornel {

// Draws the rows of the track list (ListBox1DrawItem): the number column,
// the title, the playing entry bold in its colour, the selection and the
// focus rectangle. Rows are all `RowHeight` pixels high. GUI thread only;
// lives with its window.
class TrackListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // What the rows show that belongs to the player: the playing entry
    // (CurIndex) and whether numbers are hexadecimal.
    struct Source {
        std::function<int()> curIndex;
        std::function<bool()> hexadecimal;
    };

    TrackListDelegate(Source source, QObject* parent);

    void SetColors(const TrackListColors& colors) { colors_ = colors; }
    const TrackListColors& colors() const { return colors_; }
    void SetRowHeight(int height) { rowHeight_ = height; }
    int RowHeight() const { return rowHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Source source_;
    TrackListColors colors_;
    int rowHeight_ = 14;
};

} // namespace vornel
