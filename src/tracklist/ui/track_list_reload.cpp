#include "tracklist/ui/track_list_reload.h"

#include "tracklist/track_list_parser.h"

namespace vornel {

TrackListReload ReloadTrackList(PlayerState& player, const EngineApi& engine, const QString& listPath, int language) {
    TrackListReload reload;
    const TrackListResult list = LoadTrackList(listPath, language);
    reload.messages = list.Messages;
    // A failed parse keeps the entries read before the error on screen.
    player.TrackList = list.Entries;
    player.SongMax = list.SongMax;
    player.FixedVolume = list.FixedVolume;
    if (list.DefaultSong)
        player.DefaultSong = *list.DefaultSong;
    player.ListLoaded = list.Loaded;

    if (!player.ListLoaded) {
        player.ListMode = false;
        player.CurIndex = -1;
    } else if (player.CurIndex >= player.TrackList.size()) {
        reload.clearSelection = true;
        player.CurIndex = -1;
    } else if (player.CurIndex >= 0) {
        const TTrackList& entry = player.TrackList.at(player.CurIndex);
        if (entry.Number != -1) {
            reload.selectRow = player.CurIndex;
            player.CurSong = entry.Number;
        } else {
            reload.clearSelection = true;
            player.CurIndex = -1;
        }
    }

    if (player.SongMax == -1)
        player.SongMax = engine.get_info_int(ENGINE_INFO_SONG_MAX, 0);
    engine.setoption(ENGINE_OPT_VOLUME, player.FixedVolume == -1 ? 100 : player.FixedVolume);
    if (!player.NormalizeOn) {
        reload.gainText = player.FixedVolume == -1 ? QStringLiteral("Fixed Volume: --- %")
                                                   : QStringLiteral("Fixed Volume: ") +
                                                         QString::number(player.FixedVolume) + QStringLiteral(" %");
    }
    return reload;
}

} // namespace vornel
