#include "catalogue/catalogue.h"

#include "catalogue/folder_listing.h"
#include "catalogue/game_names.h"
#include "catalogue/maker_normalizer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vornel {

namespace {

// Engine texts that repeat across games (years, parents, makers), each
// converted from the engine's bytes once; the games that name one share its
// string. A null text reads as empty text.
class SharedEngineTexts {
public:
    QString Get(const char* bytes) {
        const std::string_view key = bytes ? std::string_view(bytes) : std::string_view();
        auto found = texts_.find(key);
        if (found == texts_.end())
            found = texts_.emplace(std::string(key), bytes ? QString::fromUtf8(key) : QString()).first;
        return found->second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts_;
};

} // namespace

void BuildCatalogue(const EngineApi& engine, CatalogueState& state) {
    state.GameCount = std::max(0, engine.get_info_int(ENGINE_INFO_GAME_COUNT, 0));
    state.Catalogue.clear();
    state.Catalogue.reserve(state.GameCount);
    // Boards are shared by many games: their texts are read once and the
    // records share them.
    QHash<int, std::pair<QString, QString>> boardTexts;
    MakerNormalizer makers;
    SharedEngineTexts shared;
    for (int game = 0; game < state.GameCount; ++game) {
        TROMList record;
        const int board = engine.get_info_int(ENGINE_INFO_BOARD, game);
        auto texts = boardTexts.constFind(board);
        if (texts == boardTexts.constEnd())
            texts = boardTexts.insert(
                board, {engine.text(ENGINE_INFO_SYSTEM, board), engine.text(ENGINE_INFO_HARDWARE, board)});
        record.RomName = engine.text(ENGINE_INFO_SET_NAME, game);
        record.ParentName = shared.Get(engine.get_info_str(ENGINE_INFO_PARENT, game));
        record.GameTitle = engine.text(ENGINE_INFO_TITLE, game);
        record.Year = shared.Get(engine.get_info_str(ENGINE_INFO_YEAR, game));
        record.Maker = makers.Normalize(shared.Get(engine.get_info_str(ENGINE_INFO_MAKER, game)), record.RomName);
        record.SystemName = texts->first;
        record.Hardware = texts->second;
        record.SortTitle = record.GameTitle;
        record.PlayCount = 0;
        record.GameNo = game;
        record.Status = Missing;
        state.Catalogue.push_back(std::move(record));
    }
}

std::future<CatalogueState> BuildCatalogueInBackground(const EngineApi& engine) {
    return std::async(std::launch::async, [engine] {
        CatalogueState state;
        BuildCatalogue(engine, state);
        return state;
    });
}

QString ListFolderFor(int languageInUse) {
    return languageInUse == 1 ? QStringLiteral("lists/jp/") : QStringLiteral("lists/en/");
}

bool ApplyLanguage(CatalogueState& state, int languageInUse, const QString& programFolder) {
    state.ListFolder = ListFolderFor(languageInUse);
    return languageInUse != 1 || LoadGameNames(state, programFolder);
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
