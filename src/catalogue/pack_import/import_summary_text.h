#pragma once

#include "catalogue/pack_import/pack_import.h"

#include <QString>

namespace vornel {

// What an import did in a sentence or two: the counts of packs added,
// updated, unchanged, removed and refused, and whether it was cancelled.
QString ImportSummaryText(const packs::ImportSummary& summary);

// The refusals, one "<path>: <reason>" line each, and the track lists kept
// because the user had edited them; empty when there are none.
QString ImportSummaryDetails(const packs::ImportSummary& summary);

} // namespace vornel
