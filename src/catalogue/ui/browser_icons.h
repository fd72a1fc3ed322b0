#pragma once

#include <QIcon>
#include <QPixmap>

namespace vornel {

// The ROM browser's small pictures, drawn by the program itself: the row
// icons by set status (0 missing, 1 OK, 2 problem) and the header markers of
// the primary sort column. Each call draws anew: callers keep what they
// use. GUI thread only, while the application object exists.
QIcon StatusIcon(int status);
QPixmap SortMarker(bool ascending);

} // namespace vornel
