#include "catalogue/pack_import/game_names_update.h"

#include <QList>

namespace vornel::packs {

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

QByteArray TitleLine(const QString& setName, QString title) {
    for (QChar& c : title)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' '; // a tab would start a sort title, a line break a line of its own
    return (setName + u'\t' + title.simplified()).toUtf8();
}

QString LineKey(const QByteArray& line) {
    const qsizetype tab = line.indexOf('\t');
    QByteArray key = tab < 0 ? line : line.left(tab);
    if (key.endsWith('\r'))
        key.chop(1);
    return QString::fromUtf8(key);
}

} // namespace

QByteArray UpdatedGameNames(const QByteArray& current, const QMap<QString, QString>& titles,
                            const QSet<QString>& managed) {
    const QByteArray body = current.startsWith(kByteOrderMark) ? current.mid(kByteOrderMark.size()) : current;
    QList<QByteArray> lines = body.split('\n');
    const bool endsWithLineBreak = body.endsWith('\n');
    if (body.isEmpty() || endsWithLineBreak)
        lines.removeLast();

    QList<QByteArray> kept;
    QSet<QString> written;
    for (const QByteArray& line : std::as_const(lines)) {
        const QString setName = LineKey(line);
        if (line.startsWith("//") || !managed.contains(setName)) {
            kept.append(line);
            continue;
        }
        // The first line of a pack carries its title; repeated lines go.
        if (titles.contains(setName) && !written.contains(setName))
            kept.append(TitleLine(setName, titles.value(setName)));
        written.insert(setName);
    }
    bool appended = false;
    for (auto title = titles.cbegin(); title != titles.cend(); ++title) {
        if (!written.contains(title.key())) {
            kept.append(TitleLine(title.key(), title.value()));
            appended = true;
        }
    }
    QByteArray result = kByteOrderMark + kept.join('\n');
    if (!kept.isEmpty() && (endsWithLineBreak || appended))
        result += '\n';
    return result;
}

} // namespace vornel::packs
