#include "catalogue/ui/rom_browser_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace vornel {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Load ROM"));
    ListView1_ = new QListWidget(this);
    ListView1_->setObjectName(QStringLiteral("ListView1"));
    ListView1_->setUniformItemSizes(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1_, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ListView1_, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(420, 480);
}

int TForm3::Choose(const QList<TROMList>& catalogue, int current) {
    ListView1_->clear();
    for (const TROMList& game : catalogue) {
        auto* item = new QListWidgetItem(game.GameTitle + QStringLiteral("  (") + game.RomName + QLatin1Char(')'));
        item->setData(Qt::UserRole, game.GameNo);
        ListView1_->addItem(item);
    }
    ListView1_->setCurrentRow(current >= 0 ? current : 0);
    ListView1_->setFocus();
    if (exec() != QDialog::Accepted || !ListView1_->currentItem())
        return -1;
    return ListView1_->currentItem()->data(Qt::UserRole).toInt();
}

} // namespace vornel
