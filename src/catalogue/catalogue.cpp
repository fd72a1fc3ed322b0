#include "catalogue/catalogue.h"

#include "catalogue/folder_listing.h"
#include "catalogue/game_names.h"
#include "catalogue/maker_normalizer.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vornel {

void BuildCatalogue(const EngineApi& engine, CatalogueState& state) {
    state.GameCount = std::max(0, engine.get_info_int(ENGINE_INFO_GAME_COUNT, 0));
    state.Catalogue.clear();
    state.Catalogue.reserve(state.GameCount);
    for (int game = 0; game < state.GameCount; ++game) {
        TROMList record;
        const int board = engine.get_info_int(ENGINE_INFO_BOARD, game);
        record.RomName = engine.text(ENGINE_INFO_SET_NAME, game);
        record.ParentName = engine.text(ENGINE_INFO_PARENT, game);
        record.GameTitle = engine.text(ENGINE_INFO_TITLE, game);
        record.Year = engine.text(ENGINE_INFO_YEAR, game);
        record.Maker = engine.text(ENGINE_INFO_MAKER, game);
        record.SystemName = engine.text(ENGINE_INFO_SYSTEM, board);
        record.Hardware = engine.text(ENGINE_INFO_HARDWARE, board);
        record.SortTitle = engine.text(ENGINE_INFO_TITLE, game);
        record.PlayCount = 0;
        record.Maker = NormalizeMaker(record.Maker, record.RomName);
        record.GameNo = game;
        record.Status = Missing;
        record.HasList.clear();
        state.Catalogue.append(record);
    }
}

bool ApplyLanguage(CatalogueState& state, int languageInUse, const QString& programFolder) {
    if (languageInUse == 1) {
        state.ListFolder = QStringLiteral("lists/jp/");
        return LoadGameNames(state, programFolder);
    }
    state.ListFolder = QStringLiteral("lists/en/");
    return true;
}

QString OutdatedTitleFileWarning(const QString& programFolder, const QString& listFolder) {
    using namespace Qt::StringLiterals;
    return u"古い\"vm1.txt\"ファイルが見つかりました。\u3000 \r\n場所："_s + programFolder + listFolder +
           u"vm1.txt  \r\n\r\n"
           u"ゲーム名を日本語で表示するにはこのファイルが必要です。\u3000\u3000\r\n"
           u"付属の utf-8 版と差し替えてください。  "_s;
}

void RefreshListFlags(CatalogueState& state, const QString& programFolder) {
    // One read of the folder instead of one look-up per game.
    const QSet<QString> present = EntryNamesIn(programFolder + state.ListFolder);
    for (TROMList& record : state.Catalogue) {
        if (record.RomName.contains(u'/')) {
            RefreshListFlag(record, programFolder, state.ListFolder);
            continue;
        }
        const bool exists = present.contains(record.RomName + QStringLiteral(".lst"));
        record.HasList = exists ? QStringLiteral("Yes") : QString();
    }
}

void RefreshListFlag(TROMList& record, const QString& programFolder, const QString& listFolder) {
    const bool exists = QFileInfo::exists(programFolder + listFolder + record.RomName + QStringLiteral(".lst"));
    record.HasList = exists ? QStringLiteral("Yes") : QString();
}

} // namespace vornel
