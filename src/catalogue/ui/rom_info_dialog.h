#pragma once

#include <QDialog>

namespace vornel {

// TForm5, the ROM information dialog. GUI thread only; lives for the whole run.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};

} // namespace vornel
