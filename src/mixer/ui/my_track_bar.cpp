#include "mixer/ui/my_track_bar.h"

#include <QEvent>

namespace vornel {

TMyTrackBar::TMyTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    ClearBand();
}

void TMyTrackBar::changeEvent(QEvent* event) {
    QSlider::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        ClearBand();
}

// Styles fill the groove up to the thumb in the highlight colour; with the
// groove's own colour as highlight nothing shows.
void TMyTrackBar::ClearBand() {
    QPalette band = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        band.setColor(group, QPalette::Highlight, band.color(group, QPalette::Button));
    setPalette(band);
}

} // namespace vornel
