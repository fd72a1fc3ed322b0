#include "mixer/ui/mixer_window.h"

#include "mixer/ui/my_track_bar.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace vornel {

namespace {

constexpr int kClientWidth = 388;
constexpr int kClientHeight = 426;
constexpr int kRowPitch = 24;
constexpr int kIdleVolume = 100;

QString VolumeText(int volume) {
    return QString::number(volume) + QStringLiteral(" %");
}

QLabel* MakeLabel(QWidget* parent, QRect place, Qt::Alignment alignment, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // "&" shows as itself
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

} // namespace

TForm6::TForm6(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm6"));
    setWindowTitle(QStringLiteral("Mixer"));
    setFixedSize(kClientWidth, kClientHeight);
    for (int row = 0; row < RowCount; ++row) {
        const int top = kRowPitch * row;
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("switch%1").arg(row));
        box->setGeometry(10, top + 9, 16, 16);
        switches_[row] = box;
        auto* slider = new TMyTrackBar(this);
        slider->setObjectName(QStringLiteral("slider%1").arg(row));
        slider->setGeometry(28, top + 10, 200, 15);
        slider->setRange(0, 255);
        slider->setPageStep(1);
        sliders_[row] = slider;
        valueLabels_[row] = MakeLabel(this, QRect(225, top + 10, 40, 15), Qt::AlignRight, {});
        nameLabels_[row] = MakeLabel(this, QRect(272, top + 10, kClientWidth - 272 - 4, 15), Qt::AlignLeft, {});
        valueLabels_[row]->setObjectName(QStringLiteral("value%1").arg(row));
        nameLabels_[row]->setObjectName(QStringLiteral("name%1").arg(row));
        MakeRowIdle(row);
        connect(slider, &QSlider::valueChanged, this, [this, row] { TrackBarsChange(row); });
        connect(box, &QCheckBox::toggled, this, [this, row] { CheckBoxClick(row); });
    }
    btnDefault = new QToolButton(this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->setToolTip(QStringLiteral("Restore default settings"));
    btnDefault->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    btnDefault->setAutoRaise(true);
    btnDefault->setFocusPolicy(Qt::NoFocus);
    btnDefault->setGeometry(kClientWidth - 32, kClientHeight - 30, 24, 24);
    btnDefault->setEnabled(false);
    connect(btnDefault, &QToolButton::clicked, this, &TForm6::btnReloadClick);
}

void TForm6::FormCreate(MixerWindowContext context) {
    context_.emplace(context);
    move(context_->settings.MIX_X, context_->settings.MIX_Y);
}

void TForm6::MakeRowIdle(int row) {
    // Disabled first, so that the handlers leave the channel alone.
    for (QWidget* control : {static_cast<QWidget*>(switches_[row]), static_cast<QWidget*>(sliders_[row]),
                             static_cast<QWidget*>(valueLabels_[row]), static_cast<QWidget*>(nameLabels_[row])})
        control->setEnabled(false);
    sliders_[row]->setValue(kIdleVolume);
    valueLabels_[row]->setText(VolumeText(kIdleVolume));
    nameLabels_[row]->setText(QStringLiteral("--"));
    switches_[row]->setChecked(true);
}

void TForm6::ResetRows() {
    for (int row = 0; row < RowCount; ++row)
        MakeRowIdle(row);
    btnDefault->setEnabled(false);
}

void TForm6::ShowChannels() {
    if (!context_)
        return;
    const QList<TMixer>& channels = context_->mixer.MixerChannels;
    const int live = std::min(static_cast<int>(channels.size()), static_cast<int>(RowCount));
    for (int row = 0; row < live; ++row) {
        const TMixer& channel = channels.at(row);
        // The rows take the built values as they are; each channel's volume
        // is sent once below.
        const QSignalBlocker sliderBlocker(sliders_[row]);
        const QSignalBlocker switchBlocker(switches_[row]);
        sliders_[row]->setEnabled(true);
        sliders_[row]->setValue(channel.Volume);
        valueLabels_[row]->setEnabled(true);
        valueLabels_[row]->setText(VolumeText(channel.Volume));
        nameLabels_[row]->setEnabled(true);
        nameLabels_[row]->setText(channel.Name);
        switches_[row]->setEnabled(true);
        switches_[row]->setChecked(channel.Enabled);
        SendVolume(row, channel.Enabled ? channel.Volume : 0);
    }
    for (int row = live; row < RowCount; ++row)
        MakeRowIdle(row);
    UpdateDefaultButton();
}

void TForm6::UpdateDefaultButton() {
    bool differs = false;
    if (context_ && context_->curGame != -1) {
        for (const TMixer& channel : context_->mixer.MixerChannels)
            differs = differs || channel.Volume != channel.DefVolume || !channel.Enabled;
    }
    btnDefault->setEnabled(differs);
}

void TForm6::SendVolume(int row, int volume) {
    const TMixer& channel = context_->mixer.MixerChannels.at(row);
    context_->engine.set_info_int(ENGINE_SET_CHANNEL_VOLUME, channel.Number, channel.Channel, volume);
}

void TForm6::TrackBarsChange(int row) {
    if (!sliders_[row]->isEnabled() || !context_ || row >= context_->mixer.MixerChannels.size())
        return;
    const int position = sliders_[row]->value();
    valueLabels_[row]->setText(VolumeText(position));
    context_->mixer.MixerChannels[row].Volume = position;
    if (switches_[row]->isChecked())
        SendVolume(row, position);
    UpdateDefaultButton();
}

void TForm6::CheckBoxClick(int row) {
    if (!switches_[row]->isEnabled() || !context_ || row >= context_->mixer.MixerChannels.size())
        return;
    const bool on = switches_[row]->isChecked();
    TMixer& channel = context_->mixer.MixerChannels[row];
    SendVolume(row, on ? channel.Volume : 0);
    channel.Enabled = on;
    UpdateDefaultButton();
}

void TForm6::btnReloadClick() {
    if (!context_)
        return;
    QList<TMixer>& channels = context_->mixer.MixerChannels;
    for (int row = 0; row < std::min(static_cast<int>(channels.size()), static_cast<int>(RowCount)); ++row) {
        switches_[row]->setChecked(true);
        channels[row].Enabled = true;
        sliders_[row]->setValue(channels.at(row).DefVolume);
    }
    btnDefault->setEnabled(false);
}

void TForm6::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the program's own show and close count; the window system hiding
    // it with a minimised owner does not change the setting.
    if (event->spontaneous())
        return;
    Q_EMIT visibilityChanged(true);
    // The window starts at its stored place (MIX_X, MIX_Y); one that is not
    // on the desktop comes to a place that is.
    if (!QGuiApplication::screenAt(pos()))
        move(100, 100);
}

void TForm6::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        Q_EMIT visibilityChanged(false);
}

} // namespace vornel
