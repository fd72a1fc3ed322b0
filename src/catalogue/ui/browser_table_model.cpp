#include "catalogue/ui/browser_table_model.h"

#include "catalogue/ui/browser_icons.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace vornel {

namespace {

const QColor kMissingText(128, 128, 128);
const QColor kProblemText(255, 0, 0);
const QColor kOddRowBackground(249, 249, 249);

QString CellText(const TROMList& record, BrowserColumn column) {
    switch (column) {
    case BrowserColumn::Title:
        return record.GameTitle;
    case BrowserColumn::Year:
        return record.Year;
    case BrowserColumn::Rom:
        return record.RomName;
    case BrowserColumn::Manufacturer:
        return record.Maker;
    case BrowserColumn::System:
        return record.SystemName;
    case BrowserColumn::Played:
        return QString::number(record.PlayCount);
    case BrowserColumn::List:
        return record.HasList;
    }
    return {};
}

} // namespace

BrowserTableModel::BrowserTableModel(BrowserView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view), statusIcons_{StatusIcon(Missing), StatusIcon(Ok), StatusIcon(Problem)} {
}

void BrowserTableModel::Rebuild(const Settings& filters) {
    beginResetModel();
    view_.Rebuild(filters);
    endResetModel();
}

void BrowserTableModel::ReleaseCatalogue() {
    beginResetModel();
    view_.CatalogueReplaced();
    endResetModel();
}

void BrowserTableModel::RepaintAll() {
    if (!view_.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(view_.size() - 1, kColumnCount - 1));
}

int BrowserTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : view_.size();
}

int BrowserTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant BrowserTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= view_.size())
        return {};
    const TROMList& record = view_.at(index.row());
    const auto column = BrowserColumn(index.column() + 1);
    switch (role) {
    case Qt::DisplayRole:
        return CellText(record, column);
    case Qt::DecorationRole:
        if (column == BrowserColumn::Title)
            return statusIcons_[std::size_t(std::clamp(record.Status, 0, 2))];
        return {};
    case Qt::ForegroundRole:
        if (record.Status == Missing)
            return QBrush(kMissingText);
        if (record.Status == Problem)
            return QBrush(kProblemText);
        return {};
    case Qt::BackgroundRole:
        return index.row() % 2 == 1 ? QVariant(QBrush(kOddRowBackground)) : QVariant();
    case Qt::TextAlignmentRole:
        if (column == BrowserColumn::Played)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BrowserTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[kColumnCount] = {"Title",  "Year",   "ROM", "Manufacturer",
                                                       "System", "Played", "List"};
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(captions[section]);
    if (role == Qt::TextAlignmentRole)
        return int((section == int(BrowserColumn::Played) - 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags BrowserTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace vornel
