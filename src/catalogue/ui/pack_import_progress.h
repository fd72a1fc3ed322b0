#pragma once

#include "catalogue/pack_import/pack_import.h"

class QWidget;

namespace vornel {

// Imports music packs on a worker thread while a modal progress dialog over
// `parent` shows the pack being read, with a Cancel button that stops the
// import after that pack. Returns what the import did.
packs::ImportSummary RunPackImport(QWidget* parent, const packs::ImportOptions& options);

// The box that tells what an import did: counts, then the refusals with
// their reasons and the track lists kept because the user had edited them.
void ShowImportSummary(QWidget* parent, const packs::ImportSummary& summary);

} // namespace vornel
