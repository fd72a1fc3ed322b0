/*
 * Makes a line edit look like a label by giving its background the palette's window colour and
 * dropping the frame, while its text stays selectable.
 */
#include "catalogue/ui/read_only_field.h"

#include <QLineEdit>

namespace vornel {

QLineEdit* MakeReadOnlyField(QWidget* parent, const char* name, const QString& text) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setReadOnly(true);
    field->setFrame(false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    return field;
}

} // namespace vornel
