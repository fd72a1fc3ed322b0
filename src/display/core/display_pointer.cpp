#include "display/core/display_pointer.h"

#include "display/core/display_layout.h"

namespace vornel {

DisplayPress PressAt(QPoint point) {
    if (RectLine2.contains(point))
        return DisplayPress::BeginDragLine2;
    if (RectLine1.contains(point))
        return DisplayPress::BeginDragLine1;
    for (const QRect& area : {RectNormalize, RectListMode, RectAutoMove, RectCounter, RectMeters}) {
        if (area.contains(point))
            return DisplayPress::OnRelease;
    }
    return DisplayPress::MoveWindow;
}

DisplayHover HoverAt(QPoint point, const PointerContext& context) {
    const auto hand = [](const QString& hint) { return DisplayHover{true, Qt::PointingHandCursor, hint}; };
    if (RectNormalize.contains(point))
        return hand(QStringLiteral("Click to toggle output normalization"));
    if (RectListMode.contains(point)) {
        if (!context.listLoaded)
            return DisplayHover{false, Qt::ArrowCursor, std::nullopt};
        return hand(QStringLiteral("Click to toggle List Mode"));
    }
    if (RectAutoMove.contains(point))
        return hand(QStringLiteral("Click to toggle Auto Moving"));
    if (RectCounter.contains(point) || RectMeters.contains(point))
        return DisplayHover{true, Qt::PointingHandCursor, std::nullopt};
    if ((RectLine2.contains(point) && context.line2Long) || (RectLine1.contains(point) && context.line1Long))
        return DisplayHover{true, Qt::SizeHorCursor, std::nullopt};
    return DisplayHover{};
}

DisplayRelease ReleaseAt(QPoint point, const PointerContext& context) {
    if (context.line2Dragging)
        return DisplayRelease::EndDragLine2;
    if (context.line1Dragging)
        return DisplayRelease::EndDragLine1;
    if (RectNormalize.contains(point))
        return DisplayRelease::ToggleNormalize;
    if (RectListMode.contains(point))
        return context.listLoaded ? DisplayRelease::ToggleListMode : DisplayRelease::None;
    if (RectAutoMove.contains(point))
        return DisplayRelease::ToggleAutoMove;
    if (RectCounter.contains(point))
        return DisplayRelease::ToggleHexadecimal;
    if (RectMeters.contains(point))
        return DisplayRelease::TogglePeaks;
    return DisplayRelease::None;
}

} // namespace vornel
