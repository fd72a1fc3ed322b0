#include "tracklist/ui/track_list_delegate.h"

#include "tracklist/ui/track_list_model.h"

#include <QPainter>

namespace vornel {

namespace {

constexpr int kTextIndent = 4;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs;

} // namespace

TrackListDelegate::TrackListDelegate(Source source, QObject* parent)
    : QStyledItemDelegate(parent), source_(std::move(source)) {}

void TrackListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = static_cast<const TrackListModel*>(index.model());
    const TTrackList& entry = model->Entry(index.row());
    const TrackListRowLook look =
        RowLook(entry, index.row(), source_.curIndex(), option.state.testFlag(QStyle::State_Selected),
                source_.hexadecimal(), colors_);
    painter->save();
    painter->fillRect(option.rect, look.background);
    painter->setPen(look.text);
    QFont font = option.font;
    painter->setFont(font);
    QRect text = option.rect.adjusted(kTextIndent, 0, 0, 0);
    if (entry.Number != -1) {
        const int column = static_cast<int>(look.number.size() + 1) * painter->fontMetrics().horizontalAdvance(u'8');
        painter->drawText(QRect(text.left(), text.top(), column, text.height()), kTextFlags, look.number);
        text.setLeft(text.left() + column);
    }
    font.setBold(look.bold);
    painter->setFont(font);
    painter->drawText(text, kTextFlags, entry.Title);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        painter->setPen(QPen(colors_.text, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize TrackListDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
    return QSize(0, rowHeight_);
}

} // namespace vornel
