#pragma once

#include <QSlider>

namespace vornel {

// TMyTrackBar, the mixer's volume slider: a horizontal slider whose only
// change is that its groove shows no band between its start and the thumb,
// so a channel's level reads from the thumb alone. GUI thread only.
class TMyTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TMyTrackBar(QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ClearBand();
};

} // namespace vornel
