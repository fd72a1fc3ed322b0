#include "tracklist/ui/track_list_window.h"

#include "tracklist/time_values.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vornel {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Track List"));
    ListBox1_ = new QListWidget(this);
    ListBox1_->setUniformItemSizes(true);
    lblGain_ = new QLabel(this);
    lblStatus_ = new QLabel(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(lblGain_, 1);
    labels->addWidget(lblStatus_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ListBox1_, 1);
    layout->addLayout(labels);
    connect(ListBox1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { Q_EMIT entryActivated(ListBox1_->row(item)); });
    connect(lblStatus_, &QLabel::linkActivated, this, [this] { SetClipNotice(false); });
}

void TForm2::SetEntries(const TrackListEntries& entries, bool hexadecimal) {
    // A repaint of the list already shown keeps its scroll position and
    // selection; only another list (a load, a reload) or another number
    // format rebuilds the rows. A list is only ever replaced, never changed
    // in place, so sharing the same data means it is the same list.
    const bool sameList = entries.constData() == shownEntries_.constData() && entries.size() == shownEntries_.size();
    if (sameList && hexadecimal == shownHexadecimal_) {
        SetPlayingIndex(playingIndex_);
        return;
    }
    shownEntries_ = entries;
    shownHexadecimal_ = hexadecimal;
    ListBox1_->clear();
    for (const TTrackList& entry : entries) {
        if (entry.Number == -1) {
            ListBox1_->addItem(entry.Title);
            continue;
        }
        const QString number =
            hexadecimal ? QStringLiteral("$%1").arg(entry.Number, 2, 16, QLatin1Char('0')).toUpper() : entry.NumberText;
        QString text = number + QStringLiteral("  ") + entry.Title;
        if (entry.PlayTime > 0)
            text += QStringLiteral("  [") + FormatTime(entry.PlayTime) + QLatin1Char(']');
        ListBox1_->addItem(text);
    }
    if (rowHeight_ > 0) {
        for (int row = 0; row < ListBox1_->count(); ++row)
            ListBox1_->item(row)->setSizeHint(QSize(0, rowHeight_));
    }
    SetPlayingIndex(playingIndex_);
}

void TForm2::SetPlayingIndex(int index) {
    for (int row = 0; row < ListBox1_->count(); ++row) {
        QFont font = ListBox1_->item(row)->font();
        font.setBold(row == index);
        ListBox1_->item(row)->setFont(font);
    }
    playingIndex_ = index;
}

void TForm2::MakeVisible(int index) {
    if (index >= 0 && index < ListBox1_->count())
        ListBox1_->scrollToItem(ListBox1_->item(index));
}

void TForm2::SelectEntry(int index) {
    if (index >= 0 && index < ListBox1_->count())
        ListBox1_->setCurrentRow(index);
}

int TForm2::SelectedIndex() const {
    return ListBox1_->currentRow();
}

void TForm2::SetGainText(const QString& text) {
    lblGain_->setText(text);
}

void TForm2::SetThemeColors(const QColor& panel, const QColor& background, const QColor& text) {
    QPalette window = palette();
    window.setColor(QPalette::Window, panel);
    // The labels on the panel take the list's text colour, readable on the
    // theme's panel whatever its brightness.
    window.setColor(QPalette::WindowText, text);
    setPalette(window);
    setAutoFillBackground(true);
    QPalette list = ListBox1_->palette();
    list.setColor(QPalette::Base, background);
    list.setColor(QPalette::Text, text);
    ListBox1_->setPalette(list);
    ListBox1_->viewport()->update();
}

void TForm2::SetListFont(const QFont& font) {
    ListBox1_->setFont(font);
    rowHeight_ = QFontMetrics(font).height() + 3;
    for (int row = 0; row < ListBox1_->count(); ++row)
        ListBox1_->item(row)->setSizeHint(QSize(0, rowHeight_));
}

void TForm2::SetClipNotice(bool clipped) {
    lblStatus_->setText(clipped ? QStringLiteral("<a href=\"clear\">Wave Clipped</a>") : QString());
    lblStatus_->setCursor(clipped ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TForm2::FocusList() {
    if (isVisible())
        ListBox1_->setFocus();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the program's own show and close count; the window system hiding
    // it with a minimised owner does not change the setting.
    if (!event->spontaneous())
        Q_EMIT visibilityChanged(true);
}

void TForm2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        Q_EMIT visibilityChanged(false);
}

} // namespace vornel
