#include "display/core/tray_tip.h"

namespace vornel {

namespace {

constexpr qsizetype kLongestTip = 64;
constexpr qsizetype kCutTip = 60;

} // namespace

QString ShownTrayTip(const QString& text) {
    if (text.size() > kLongestTip)
        return text.left(kCutTip) + QStringLiteral("...");
    return text;
}

QString TrayTipForNewIcon(const QString& text) {
    if (text == QStringLiteral(": #-1"))
        return QStringLiteral("Game is not loaded");
    return ShownTrayTip(text);
}

} // namespace vornel
