#pragma once

#include <QObject>
#include <QString>

class QMenu;
class QAction;
class QSystemTrayIcon;

namespace vornel {

// The notification-area icon of the minimised player and its menu
// (PopupMenu2). Where the desktop has no tray, Available() is false and the
// main window keeps its taskbar entry instead. GUI thread only; lives as
// long as the main window.
class TrayController : public QObject {
    Q_OBJECT
public:
    explicit TrayController(QObject* parent = nullptr);
    ~TrayController() override;

    static bool Available();

    // SetTrayTip: the tip text; while the icon is shown its tip follows.
    void SetTrayTip(const QString& text);
    const QString& TrayTip() const { return trayTip_; }
    // The tip the icon shows (or would show).
    QString ShownTip() const;

    void AddTrayIcon();
    void RemoveTrayIcon();
    bool TrayIconShown() const { return trayIconShown_; }

    QMenu* PopupMenu2() const { return menu_; }
    QAction* popPrevious;
    QAction* popPlay;
    QAction* popPause;
    QAction* popStop;
    QAction* popNext;
    QAction* popLoad;
    QAction* popOptions;
    QAction* popExit;

Q_SIGNALS:
    void doubleClicked();
    // PopupMenu2 is about to open: time to set the items' enabled states.
    void menuOpening();

private:
    QString trayTip_;
    bool trayIconShown_ = false;
    QMenu* menu_;
    QSystemTrayIcon* icon_ = nullptr;
};

} // namespace vornel
