#include "tracklist/ui/track_list_model.h"

namespace vornel {

bool TrackListModel::ShowEntries(const TrackListEntries& entries) {
    if (entries.constData() == entries_.constData() && entries.size() == entries_.size())
        return false;
    beginResetModel();
    entries_ = entries;
    endResetModel();
    return true;
}

int TrackListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entries_.at(index.row()).Title;
    return {};
}

} // namespace vornel
