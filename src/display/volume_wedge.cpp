#include "display/volume_wedge.h"

#include <QMouseEvent>
#include <QPainter>

namespace vornel {

VolumeWedge::VolumeWedge(VolumeControl& control, QWidget* parent)
    : QWidget(parent), control_(control), Image10(QStringLiteral(":/controls/knob.png")),
      image_(VolumeControl::Width, VolumeControl::Height, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("pbVolume"));
    setFixedSize(VolumeControl::Width, VolumeControl::Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setEnabled(control_.Available());
    DrawVolume();
}

void VolumeWedge::ReadVolume() {
    control_.ReadVolume();
    DrawVolume();
}

void VolumeWedge::StepVolume(int delta) {
    control_.StepVolume(delta);
    DrawVolume();
    // The mixer need not report this program's own change; read it back so
    // the knob follows.
    ReadVolume();
}

void VolumeWedge::DrawVolume() {
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    image_.fill(palette().color(group, QPalette::Window));
    QPainter painter(&image_);
    const int right = VolumeControl::Width - 1;
    const int base = VolumeControl::Height - 3;
    painter.setPen(palette().color(group, QPalette::Light));
    painter.drawPolyline(QPolygon{QPoint(-1, base), QPoint(right, base), QPoint(right, 2)});
    painter.setPen(palette().color(group, QPalette::Dark));
    painter.drawLine(QPoint(right, 2), QPoint(0, base));
    if (!isEnabled())
        painter.setOpacity(0.35);
    painter.drawPixmap(control_.KnobLeft, 0, Image10);
    painter.end();
    update();
    setToolTip(control_.Hint());
}

void VolumeWedge::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, image_);
}

void VolumeWedge::mousePressEvent(QMouseEvent* event) {
    control_.Press(event->position().toPoint().x());
    DrawVolume();
}

void VolumeWedge::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    control_.Drag(event->position().toPoint().x());
    DrawVolume();
}

} // namespace vornel
