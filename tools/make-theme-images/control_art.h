#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace vornel::art {

// A picture of the main window's controls, with the name it is stored under.
struct NamedImage {
    QString name;
    QImage image;
};

// The button strip's pictures: for every button a normal, a disabled and a
// pressed picture ("<button>_normal" and so on), drawn for the button's size.
QList<NamedImage> PaintButtonPictures();

// The tray menu's transport pictures (16 x 16), the program icon and the
// volume knob (10 x 20).
QList<NamedImage> PaintMenuPictures();
QImage PaintProgramIcon();
QImage PaintVolumeKnob();

} // namespace vornel::art
