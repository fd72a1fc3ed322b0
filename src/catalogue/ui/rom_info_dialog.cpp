#include "catalogue/ui/rom_info_dialog.h"

namespace vornel {

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("ROM Information"));
}

} // namespace vornel
