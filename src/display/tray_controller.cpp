#include "display/tray_controller.h"

#include "display/core/tray_tip.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace vornel {

namespace {

QAction* MenuItem(QMenu* menu, const char* name, const QString& caption, const char* picture = nullptr) {
    QAction* action =
        picture ? menu->addAction(
                      QIcon(QStringLiteral(":/controls/") + QLatin1String(picture) + QStringLiteral(".png")), caption)
                : menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

TrayController::TrayController(QObject* parent) : QObject(parent), menu_(new QMenu) {
    menu_->setObjectName(QStringLiteral("PopupMenu2"));
    popPrevious = MenuItem(menu_, "popPrevious", QStringLiteral("P&revious"), "menu_prev");
    popPlay = MenuItem(menu_, "popPlay", QStringLiteral("P&lay"), "menu_play");
    popPause = MenuItem(menu_, "popPause", QStringLiteral("P&ause"), "menu_pause");
    popStop = MenuItem(menu_, "popStop", QStringLiteral("&Stop"), "menu_stop");
    popNext = MenuItem(menu_, "popNext", QStringLiteral("&Next"), "menu_next");
    menu_->addSeparator();
    popLoad = MenuItem(menu_, "popLoad", QStringLiteral("&Load"));
    popOptions = MenuItem(menu_, "popOptions", QStringLiteral("&Options..."));
    menu_->addSeparator();
    popExit = MenuItem(menu_, "popExit", QStringLiteral("E&xit"));
    connect(menu_, &QMenu::aboutToShow, this, &TrayController::menuOpening);
}

TrayController::~TrayController() {
    delete icon_;
    delete menu_;
}

bool TrayController::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayController::SetTrayTip(const QString& text) {
    trayTip_ = text;
    if (trayIconShown_ && icon_)
        icon_->setToolTip(ShownTip());
}

QString TrayController::ShownTip() const {
    return ShownTrayTip(trayTip_);
}

void TrayController::AddTrayIcon() {
    trayTip_ = TrayTipForNewIcon(trayTip_);
    if (!icon_) {
        icon_ = new QSystemTrayIcon(QIcon(QStringLiteral(":/controls/program.png")));
        icon_->setContextMenu(menu_);
        connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Trays that follow the StatusNotifierItem protocol report one click as
            // Trigger and no double-click; either restores the player.
            if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
                Q_EMIT doubleClicked();
        });
    }
    icon_->setToolTip(trayTip_);
    icon_->show();
    trayIconShown_ = true;
}

void TrayController::RemoveTrayIcon() {
    if (icon_)
        icon_->hide();
    trayIconShown_ = false;
}

} // namespace vornel
