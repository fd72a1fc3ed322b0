#include "display/picture_button.h"

#include <QPainter>

namespace vornel {

namespace {

QPixmap Picture(const QString& name, const char* state) {
    return QPixmap(QStringLiteral(":/controls/") + name + QLatin1Char('_') + QLatin1String(state) +
                   QStringLiteral(".png"));
}

} // namespace

PictureButton::PictureButton(const QString& picture, QWidget* parent)
    : QAbstractButton(parent), normal_(Picture(picture, "normal")), pressed_(Picture(picture, "pressed")),
      disabled_(Picture(picture, "disabled")) {
    setFocusPolicy(Qt::NoFocus);
}

QSize PictureButton::sizeHint() const {
    return normal_.size();
}

void PictureButton::paintEvent(QPaintEvent*) {
    const QPixmap& picture = !isEnabled() ? disabled_ : (isDown() || isChecked()) ? pressed_ : normal_;
    QPainter painter(this);
    painter.drawPixmap(rect(), picture);
}

} // namespace vornel
