#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace vornel {

// A button of the main window's strip drawn entirely by its pictures: one
// for normal, one for disabled and one for pressed (held down, or a toggle
// button that is on). The pictures are the program's own, from the
// resources ":/controls/<picture>_normal.png" and so on. GUI thread only.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString& picture, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap disabled_;
};

} // namespace vornel
