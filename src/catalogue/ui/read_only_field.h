#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace vornel {

// A read-only, borderless edit on the window colour: a text the user can
// select and copy but not change (the browser's game details, the ROM
// information dialog's archive paths). GUI thread only.
QLineEdit* MakeReadOnlyField(QWidget* parent, const char* name, const QString& text = QString());

} // namespace vornel
