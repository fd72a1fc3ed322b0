// The ROM browser's import of music packs: a folder chooser, the import
// behind a progress dialog, the catalogue built again, then the summary.
#include "catalogue/rom_audit.h"
#include "catalogue/rom_status_file.h"
#include "catalogue/ui/browser_table_model.h"
#include "catalogue/ui/pack_import_progress.h"
#include "catalogue/ui/rom_browser_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

namespace vornel {

void TForm3::btnImportClick() {
    if (rescanning_)
        return;
    const QString start = importFolder_.isEmpty() ? QDir::homePath() : importFolder_;
    const QString folder = context_->chooseFolder
                               ? context_->chooseFolder(this, start)
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("Import Music Packs"), start);
    if (folder.isEmpty())
        return;
    importFolder_ = folder;

    SetBusy(true);
    Settings& settings = context_->settings;
    const packs::ImportSummary summary =
        RunPackImport(this, packs::ImportOptions{context_->programFolder, {folder}, settings.RomDirs});
    if (!summary.romDirs.isEmpty())
        settings.RomDirs = summary.romDirs;
    const bool gamesChanged = !summary.added.isEmpty() || !summary.updated.isEmpty() || !summary.removed.isEmpty();
    if (gamesChanged && context_->reloadGames) {
        context_->reloadGames();
        AuditAndSelectImported(summary.added + summary.updated);
    }
    SetBusy(false);
    ShowImportSummary(this, summary);
}

void TForm3::ReleaseCatalogue() {
    // Play counts and statuses go through the status file, which is keyed
    // by set name, so they survive the new game numbers.
    SaveRomStatus(context_->catalogue, context_->programFolder);
    model_->ReleaseCatalogue();
}

void TForm3::CatalogueRebuilt() {
    CatalogueState& catalogue = context_->catalogue;
    if (!LoadRomStatus(catalogue, context_->programFolder))
        ScanPresence(catalogue, CurrentRomFolders());
    if (!listFilled_)
        return; // filled when the browser is first shown
    for (QComboBox* box : {cmbMaker, cmbChip, cmbSystem})
        box->clear();
    FillFilterBoxes();
    UpdateListView();
}

// The packs just written are audited (they have no status yet) and the
// first of them is selected.
void TForm3::AuditAndSelectImported(const QStringList& changedSets) {
    CatalogueState& catalogue = context_->catalogue;
    const QSet<QString> changed(changedSets.cbegin(), changedSets.cend());
    for (int game = 0; game < std::ssize(catalogue.Catalogue); ++game) {
        TROMList& record = catalogue.Catalogue[std::size_t(game)];
        if (changed.contains(record.RomName))
            record.Status = QuickAudit(context_->engine, CurrentRomFolders(), game);
    }
    if (changedSets.isEmpty() || !listFilled_)
        return;
    context_->settings.SavedSelection = changedSets.first();
    UpdateListView();
    SelectSavedRom();
}

// While a rescan or an import runs, only Cancel acts.
void TForm3::SetBusy(bool busy) {
    for (QWidget* control : std::initializer_list<QWidget*>{btnRescan, btnImport, btnOptions, cmbChip, cmbMaker,
                                                            cmbSystem, edtSearch, btnResetSearch, ComboBox3})
        control->setEnabled(!busy);
    if (busy) {
        btnOK->setEnabled(false);
        btnAudit->setEnabled(false);
    } else {
        btnAudit->setEnabled(btnOK->isEnabled());
    }
}

} // namespace vornel
