#pragma once

#include "catalogue/rom_audit.h"

#include <QDialog>

#include <functional>

class QHelpEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vornel {

// TForm5, the ROM information dialog: where a game's archive and its
// parent's were found and one row per ROM file with its size, CRC32 and
// status. The ROM browser runs the audit and shows this dialog modally.
// GUI thread only; lives for the whole run.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    // Runs the full audit of a game, applies it to the catalogue and returns
    // it (the dialog's Rescan uses it).
    using Auditor = std::function<RomAudit(int game)>;

    explicit TForm5(QWidget* parent = nullptr);

    // Creation step: how to audit, and the browser to centre over.
    void FormCreate(Auditor auditor, QWidget* browser);

    // Shows an audit's texts and rows and remembers its game.
    void ShowAudit(const RomAudit& audit);
    // Shows the dialog modally over the browser.
    void ShowModal();

    int LastAuditedGame() const { return lastAuditedGame_; }
    // The text "Copy result to clipboard" puts on the clipboard.
    QString ResultText() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreOverBrowser();
    void ShowNameTip(const QHelpEvent* help);
    void btnRescanClick();

    Auditor auditor_;
    QWidget* browser_ = nullptr;
    int lastAuditedGame_ = -1;
    QList<TRomInfo> files_;

    QLabel* lblFileName = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* lblParentName = nullptr;
    QLineEdit* Edit2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QLabel* lblWarn = nullptr;
    QPushButton* btnRescan = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace vornel
