#include "display/display_area.h"

#include <QPainter>

namespace vornel {

namespace {

const QColor kBackground(0x10, 0x14, 0x18);
const QColor kText(0x7C, 0xE0, 0x9C);
const QColor kDim(0x4A, 0x7A, 0x5C);

QString GlyphText(int glyph) {
    switch (glyph) {
    case 17:
        return QStringLiteral("\u25B6");
    case 19:
        return QStringLiteral("\u275A\u275A");
    default:
        return QStringLiteral("\u25A0");
    }
}

} // namespace

DisplayArea::DisplayArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    painter.setFont(font);
    const int width = this->width();

    painter.setPen(kText);
    QFont big = font;
    big.setPixelSize(26);
    big.setBold(true);
    painter.setFont(big);
    painter.drawText(QRect(8, 4, 120, 34), Qt::AlignLeft | Qt::AlignVCenter, GlyphText(texts_.StatusGlyph));
    painter.drawText(QRect(width - 130, 4, 122, 34), Qt::AlignRight | Qt::AlignVCenter, texts_.TimeText);

    painter.setFont(font);
    const auto elided = [&](const QString& text, int room) {
        return painter.fontMetrics().elidedText(text, Qt::ElideRight, room);
    };
    painter.drawText(QRect(8, 42, width - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(texts_.DisplayLine1, width - 16));
    painter.drawText(QRect(8, 60, width - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     elided(texts_.DisplayLine2, width - 16));

    painter.setPen(kDim);
    const QStringList info{texts_.InfoYearMaker, texts_.InfoSystem, texts_.InfoHardware,
                           texts_.InfoParent.isEmpty()
                               ? texts_.InfoRomName
                               : texts_.InfoRomName + QStringLiteral(" / ") + texts_.InfoParent};
    int y = 82;
    for (const QString& line : info) {
        painter.drawText(QRect(8, y, width - 70, 16), Qt::AlignLeft | Qt::AlignVCenter, elided(line, width - 70));
        y += 16;
    }

    // Two vertical meters at the right edge, 48 steps each.
    const int meterBottom = height() - 6;
    const int meterHeight = meterBottom - 82;
    const int levels[2] = {texts_.LevelL, texts_.LevelR};
    for (int channel = 0; channel < 2; ++channel) {
        const int x = width - 50 + channel * 22;
        painter.fillRect(QRect(x, 82, 16, meterHeight), kBackground.lighter(160));
        const int filled = meterHeight * levels[channel] / 48;
        painter.fillRect(QRect(x, meterBottom - filled, 16, filled), levels[channel] >= 48 ? QColor(Qt::red) : kText);
    }
}

} // namespace vornel
