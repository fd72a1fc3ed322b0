#include "catalogue/game_names.h"

#include "catalogue/catalogue.h"
#include "common/text_helpers.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace vornel {

int SplitTabs(const QString& line, QStringList& fields) {
    fields = line.split(u'\t', Qt::KeepEmptyParts);
    return int(fields.size());
}

bool ApplyGameNames(const QByteArray& bytes, RomCatalogue& catalogue) {
    if (!HasUtf8Mark(bytes))
        return false;

    // The first record of each set name (filled backwards so the first one
    // stays); lines for unknown names are ignored.
    QHash<QString, qsizetype> recordOf;
    for (qsizetype i = catalogue.size() - 1; i >= 0; --i)
        recordOf.insert(catalogue.at(i).RomName, i);

    QStringList fields;
    const QList<QByteArray> lines = SplitLines(bytes.mid(3));
    for (const QByteArray& bytesOfLine : lines) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = utf8.decode(bytesOfLine);
        if (utf8.hasError())
            continue;
        if (line.startsWith(u"//") || TrimText(line).isEmpty())
            continue;
        const int count = SplitTabs(line, fields);
        if (count < 2)
            continue;
        const auto found = recordOf.constFind(fields.at(0));
        if (found == recordOf.cend())
            continue;
        TROMList& record = catalogue[found.value()];
        record.GameTitle = fields.at(1);
        record.SortTitle = count >= 3 ? fields.at(2) : fields.at(1);
    }
    return true;
}

bool LoadGameNames(CatalogueState& state, const QString& programFolder) {
    QFile file(programFolder + state.ListFolder + QStringLiteral("vm1.txt"));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: keep the engine's titles, as for a missing file
    return ApplyGameNames(file.readAll(), state.Catalogue);
}

QString TitleTableText(const RomCatalogue& catalogue) {
    QString text;
    for (const TROMList& record : catalogue)
        text += record.RomName + u'\t' + record.GameTitle + u'\t' + record.SortTitle + QStringLiteral("\r\n");
    return text;
}

} // namespace vornel
