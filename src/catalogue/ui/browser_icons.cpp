#include "catalogue/ui/browser_icons.h"

#include "common/rom_record.h"

#include <QPainter>
#include <QPainterPath>

namespace vornel {

namespace {

constexpr int kIconSize = 16;

// A ROM chip seen from above: a body with four pins on each long side.
void DrawChip(QPainter& painter, const QColor& body, const QColor& outline) {
    painter.setPen(QPen(outline, 1));
    for (int pin = 0; pin < 4; ++pin) {
        const int y = 3 + pin * 3;
        painter.drawLine(1, y, 3, y);
        painter.drawLine(12, y, 14, y);
    }
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3.5, 1.5, 8, 13), 1.5, 1.5);
}

QPixmap DrawStatus(int status) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (status) {
    case Ok: {
        DrawChip(painter, QColor(70, 160, 70), QColor(30, 90, 30));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(5.2, 8.2);
        tick.lineTo(7.0, 10.5);
        tick.lineTo(10.2, 5.2);
        painter.drawPath(tick);
        break;
    }
    case Problem:
        DrawChip(painter, QColor(215, 55, 45), QColor(120, 25, 20));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(7.5, 4.2), QPointF(7.5, 8.8));
        painter.drawPoint(QPointF(7.5, 11.5));
        break;
    default:
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(3.5, 1.5, 8, 13), 1.5, 1.5);
        break;
    }
    return pixmap;
}

} // namespace

QIcon StatusIcon(int status) {
    return QIcon(DrawStatus(status));
}

QPixmap SortMarker(bool ascending) {
    QPixmap pixmap(9, 6);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    const QPolygonF up({QPointF(0.5, 5.5), QPointF(8.5, 5.5), QPointF(4.5, 0.5)});
    const QPolygonF down({QPointF(0.5, 0.5), QPointF(8.5, 0.5), QPointF(4.5, 5.5)});
    painter.drawPolygon(ascending ? up : down);
    return pixmap;
}

} // namespace vornel
