#pragma once

#include "display/core/volume_control.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vornel {

// pbVolume, the volume control of the main window: a knob (Image10) on an
// engraved wedge, driven by the mouse; it follows the mixer line, also when
// other programs change it. Without a mixer it is drawn disabled and does
// nothing. GUI thread only; lives as long as the main window.
class VolumeWedge : public QWidget {
    Q_OBJECT
public:
    VolumeWedge(VolumeControl& control, QWidget* parent);

    // ReadVolume then DrawVolume: after the mixer reported a change.
    void ReadVolume();
    // StepVolume: wheel and arrow keys.
    void StepVolume(int delta);
    // DrawVolume: compose the control and set its hint.
    void DrawVolume();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    VolumeControl& control_;
    QPixmap Image10;
    QImage image_;
};

} // namespace vornel
