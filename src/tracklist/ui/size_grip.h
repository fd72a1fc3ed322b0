#pragma once

#include <QSizeGrip>

#include <functional>

namespace vornel {

// The size grip in a window's bottom-right corner. The program runs the
// resize itself: it follows the mouse and hands each proposed outer window
// rectangle to the sizing hook, which snaps the dragged edges and applies
// it; without a hook the window simply takes the proposed size. GUI thread
// only.
class SizeGrip : public QSizeGrip {
    Q_OBJECT
public:
    explicit SizeGrip(QWidget* parent);

    void SetSizingHook(std::function<void(const QRect& proposedFrame)> hook) { sizingHook_ = std::move(hook); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(const QRect&)> sizingHook_;
    bool resizing_ = false;
    QPoint pressPosition_;
    QRect startFrame_;
};

} // namespace vornel
