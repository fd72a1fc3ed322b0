#pragma once

#include "common/rom_record.h"

#include <QDialog>
#include <QList>

class QListWidget;

namespace vornel {

// TForm3, the ROM browser: for now a modal chooser listing the catalogue's
// titles with OK and Cancel. GUI thread only; lives for the whole run.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Shows the catalogue modally with `current` selected. Returns the chosen
    // game number, or -1 when cancelled or nothing was chosen.
    int Choose(const QList<TROMList>& catalogue, int current);

private:
    QListWidget* ListView1_;
};

} // namespace vornel
