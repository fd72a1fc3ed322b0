#include "catalogue/pack_import/game_section.h"

#include <QSet>

#include <algorithm>

namespace vornel::packs {

QString DriverListValue(const QString& text) {
    QString value;
    value.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'|')
            value += u'/';
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            value += u' ';
        else
            value += c;
    }
    return value.simplified();
}

QStringList RomFileNames(const PackDescription& pack) {
    QStringList names;
    QSet<QString> used;
    for (std::size_t index = 0; index < pack.files.size(); ++index) {
        QString name = DriverListValue(pack.files[index].name);
        if (name.isEmpty() || used.contains(name))
            name = QStringLiteral("%1 %2").arg(index + 1).arg(name).trimmed();
        used.insert(name);
        names.append(name);
    }
    return names;
}

QString GameSectionText(const PackDescription& pack, const QString& setName) {
    const QStringList fileNames = RomFileNames(pack);
    const int highestSong = std::max(0, int(pack.songs.size()) - 1);
    const int defaultSong = std::clamp(pack.defaultSong, 0, highestSong);
    QString text = QStringLiteral("[game %1]\n").arg(setName);
    const auto line = [&text](QStringView key, const QString& value) {
        text += key + QStringLiteral(" = ") + value + u'\n';
    };
    line(u"title", DriverListValue(pack.title.isEmpty() ? pack.name : pack.title));
    line(u"year", DriverListValue(pack.year));
    line(u"maker", DriverListValue(pack.maker));
    line(u"board", QStringLiteral("pack"));
    line(u"system", DriverListValue(pack.system));
    line(u"hardware", DriverListValue(pack.hardware));
    line(u"default song", QString::number(defaultSong));
    line(u"highest song", QString::number(highestSong));
    for (std::size_t index = 0; index < pack.files.size(); ++index) {
        const PackFile& file = pack.files[index];
        line(u"rom", QStringLiteral("%1 | %2 | 0x%3 | music")
                         .arg(fileNames[qsizetype(index)])
                         .arg(file.size)
                         .arg(file.crc32, 8, 16, QLatin1Char('0')));
    }
    for (std::size_t number = 0; number < pack.songs.size(); ++number) {
        const PackSong& song = pack.songs[number];
        const auto file = std::find_if(pack.files.cbegin(), pack.files.cend(),
                                       [&song](const PackFile& candidate) { return candidate.name == song.file; });
        if (file == pack.files.cend())
            continue; // the engine drops a game with a song missing; the caller refuses such a pack
        line(u"song", QStringLiteral("%1 | %2 | %3 | %4")
                          .arg(number)
                          .arg(fileNames[file - pack.files.cbegin()])
                          .arg(song.track)
                          .arg(song.loops ? QStringLiteral("loop") : QStringLiteral("end")));
    }
    return text;
}

QByteArray PackListText(const QStringList& sections) {
    QString text = QStringLiteral("; Music packs imported by \"vornel-cli import\" or the ROM browser.\n"
                                  "; Written anew by each import: changes made here are lost.\n");
    for (const QString& section : sections)
        text += u'\n' + section;
    return text.toUtf8();
}

} // namespace vornel::packs
