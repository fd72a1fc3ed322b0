#include "catalogue/rom_rescan.h"

namespace vornel {

int RescanAll(const EngineApi& engine, const RomFolders& folders, CatalogueState& state, const RescanHooks& hooks) {
    RefreshListFlags(state, folders.ProgramFolder);
    int audited = 0;
    for (int game = 0; game < std::ssize(state.Catalogue); ++game) {
        if (hooks.cancelled && hooks.cancelled())
            break;
        if (hooks.beforeGame && !hooks.beforeGame(game))
            break;
        state.Catalogue[game].Status = QuickAudit(engine, folders, game);
        ++audited;
        if (hooks.afterGame)
            hooks.afterGame(game);
    }
    return audited;
}

QString RescanProgressText(int index, int gameCount, const QLocale& locale) {
    const double percent = gameCount > 1 ? index * 100.0 / (gameCount - 1) : 100.0;
    return QStringLiteral("Auditing : ") + locale.toString(percent, 'f', 1) + QStringLiteral(" %");
}

} // namespace vornel
