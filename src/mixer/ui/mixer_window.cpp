#include "mixer/ui/mixer_window.h"

#include <QHideEvent>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vornel {

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Mixing"));
    rows_ = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(rows_);
    resize(260, 300);
}

void TForm6::ResetRows() {
    rows_->clear();
}

void TForm6::ShowChannels(const QList<TMixer>& channels) {
    rows_->clear();
    for (const TMixer& channel : channels) {
        rows_->addItem(QStringLiteral("%1:%2  %3  %4 %%5")
                           .arg(channel.Number)
                           .arg(channel.Channel)
                           .arg(channel.Name)
                           .arg(channel.Volume)
                           .arg(channel.Enabled ? QString() : QStringLiteral("  (off)")));
    }
}

void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the program's own show and close count; the window system hiding
    // it with a minimised owner does not change the setting.
    if (!event->spontaneous())
        Q_EMIT visibilityChanged(true);
}

void TForm6::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        Q_EMIT visibilityChanged(false);
}

} // namespace vornel
