/*
 * Builds a small game collection on disk for a soak run: one zip per game and a driver list
 * describing them. The sound program is assembled once from six song variants, then copied for
 * each set with one extra byte, while the data ROM is computed from a set name. Sizes and CRCs in
 * the list come from the very bytes that go into the archives. The list is written last, after
 * every archive has succeeded.
 */
#include "soak/soak_content.h"

#include "sound_program.h"
#include "support/rom_sets.h"

#include <QDir>
#include <QFile>

namespace vornel::soak {

namespace {

namespace format = m1::format;

constexpr std::uint32_t dataRomSize = 1024;

// A few different short songs; song n of a game plays variant n % count.
// Each is a note or two at a fast tempo on one to three channels, so songs
// end at different points of an idle call.
std::vector<std::vector<std::uint8_t>> SongVariants() {
    // Tempos run from 360 to 585, inside the engine's range. Variants 0 and 2 have one channel, 1,
    // 3 and 4 have two, and 5, being both odd and at least 4, has three.
    std::vector<std::vector<std::uint8_t>> songs;
    for (int variant = 0; variant < 6; ++variant) {
        m1::SongData song;
        song.tempo = 360 + 45 * variant; // the engine plays 20 to 600 beats a minute
        const auto note = static_cast<std::uint8_t>(60 + variant);
        const auto length = static_cast<std::uint8_t>(1 + variant % 3);
        song.channels.push_back({format::volume, 12, note, length, format::rest, 1, format::end});
        if (variant % 2 == 1)
            song.channels.push_back(
                {format::volume, 8, format::duty, 2, static_cast<std::uint8_t>(note + 7), 2, format::end});
        if (variant >= 4)
            song.channels.push_back({format::volume, 10, static_cast<std::uint8_t>(note - 12), 3, format::end});
        songs.push_back(m1::BuildSong(song));
    }
    return songs;
}

QByteArray Bytes(const std::vector<std::uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

// The bytes depend only on the name, so a parent's name gives its clones the same data and CRC.
// For "ab", byte 3 is 'b' ^ 39 = 0x45. The name must not be empty, as its length is the divisor.
QByteArray DataRom(const QString& set) {
    QByteArray rom(dataRomSize, '\0');
    const QByteArray seed = set.toUtf8();
    for (int i = 0; i < rom.size(); ++i)
        rom[i] = char(seed.at(i % seed.size()) ^ (i * 13));
    return rom;
}

// Pads to eight digits: 0x1a2b becomes 0x00001a2b.
QString Hex(std::uint32_t value) {
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

} // namespace

bool WriteSoakContent(const QString& folder, const std::vector<SoakGame>& games) {
    if (!QDir(folder).mkpath(QStringLiteral("roms")))
        return false;
    std::vector<std::uint32_t> offsets;
    const std::vector<std::uint8_t> program = m1::BuildProgram(SongVariants(), 0, offsets);
    QString list = QStringLiteral("[board 0]\nsystem = Soak Board\nhardware = KPSG-5\nchip = KPSG-5\n"
                                  "channel = Pulse A | pulse | 100 | -40\n"
                                  "channel = Pulse B | pulse | 100 | 40\n"
                                  "channel = Triangle | triangle | 100 | 0\n"
                                  "channel = Noise | noise | 90 | 10\n\n");
    for (const SoakGame& game : games) {
        // Each set's program differs in its padding byte, so CRCs differ.
        std::vector<std::uint8_t> own = program;
        // Goes after the songs, so the offsets from the shared build hold for every set.
        own.push_back(static_cast<std::uint8_t>(qHash(game.set)));
        const QByteArray programBytes = Bytes(own);
        const QString dataOwner = game.parent.isEmpty() ? game.set : game.parent;
        const QByteArray dataBytes = DataRom(dataOwner);
        // The two-argument arg() fills %1 and %2 in one pass and leaves %3 for the next call.
        // Songs count from 0, so 10 songs give a highest song of 9.
        list += QStringLiteral("[game %1]\nparent = %2\ntitle = Soak %1\nyear = 2001\nmaker = Vornel\nboard = 0\n"
                               "default song = 0\nhighest song = %3\n")
                    .arg(game.set, game.parent)
                    .arg(game.songCount - 1);
        list += QStringLiteral("rom = %1_snd.bin | %2 | %3 | program\n")
                    .arg(game.set)
                    .arg(programBytes.size())
                    .arg(Hex(testing::Crc32(programBytes)));
        // A clone lists this file under its parent's name and CRC, though its own archive lacks
        // it.
        list += QStringLiteral("rom = %1_cpu.bin | %2 | %3 | data\n")
                    .arg(dataOwner)
                    .arg(dataBytes.size())
                    .arg(Hex(testing::Crc32(dataBytes)));
        for (int song = 0; song < game.songCount; ++song) {
            // With six variants, song 8 starts at the offset of variant 2.
            list += QStringLiteral("song = %1 | %2_snd.bin | %3 | end\n")
                        .arg(song)
                        .arg(game.set)
                        .arg(offsets[std::size_t(song) % offsets.size()]);
        }
        list += QLatin1Char('\n');
        std::vector<testing::ZipEntry> entries{{game.set + QStringLiteral("_snd.bin"), programBytes}};
        if (game.parent.isEmpty())
            entries.push_back({game.set + QStringLiteral("_cpu.bin"), dataBytes});
        if (!testing::WriteZip(folder + QStringLiteral("/roms/") + game.set + QStringLiteral(".zip"), entries))
            return false;
    }
    QFile file(folder + QStringLiteral("/m1drivers.ini"));
    return file.open(QIODevice::WriteOnly) && file.write(list.toUtf8()) > 0;
}

} // namespace vornel::soak
