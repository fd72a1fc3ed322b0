#pragma once

#include <QDialog>

namespace vornel {

// TForm4, the options dialog. GUI thread only; lives for the whole run.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};

} // namespace vornel
