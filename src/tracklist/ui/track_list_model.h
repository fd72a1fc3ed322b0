#pragma once

#include "common/track_entry.h"

#include <QAbstractListModel>

namespace vornel {

// The rows of the track list window: one row per entry of the list shown,
// drawn by TrackListDelegate. It keeps a shared copy of the loaded list, so
// the rows stay consistent until the window is told of a new list. GUI
// thread only; lives with its window.
class TrackListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `entries`. Returns true when that is another list than the one
    // shown (the rows were rebuilt). A list is only ever replaced, never
    // changed in place, so sharing the same data means it is the same list.
    bool ShowEntries(const TrackListEntries& entries);

    const TTrackList& Entry(int row) const { return entries_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TrackListEntries entries_;
};

} // namespace vornel
