#include "options/options_dialog.h"

namespace vornel {

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Options"));
}

} // namespace vornel
