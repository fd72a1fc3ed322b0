#include "app/cli_commands.h"

#include "tracklist/track_list_parser.h"
#include "tracklist/track_list_report.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTextStream>

namespace vornel {

namespace {

// The player's language rule: Japanese when the system locale is in Japan.
// It also picks the legacy code page for lists without a byte-order mark.
int SystemLanguage() {
    return QLocale::system().territory() == QLocale::Japan ? 1 : 0;
}

} // namespace

// vornel-cli lstcheck [--json] FILE...: parses each track list as the player
// does and reports its values, entries and messages. Exit 0 when every file
// loads, 1 when one does not, 2 on bad usage.
int RunLstCheck(const QStringList& arguments) {
    bool json = false;
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--json")) {
            json = true;
        } else if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            QTextStream(stderr) << "lstcheck: unknown option " << argument << '\n'
                                << "usage: vornel-cli lstcheck [--json] FILE...\n";
            return 2;
        } else {
            files.append(argument);
        }
    }
    if (files.isEmpty()) {
        QTextStream(stderr) << "usage: vornel-cli lstcheck [--json] FILE...\n";
        return 2;
    }

    const int language = SystemLanguage();
    QTextStream out(stdout);
    QJsonArray reports;
    bool allLoaded = true;
    for (const QString& file : files) {
        const TrackListResult result = LoadTrackList(file, language);
        allLoaded = allLoaded && result.Loaded;
        if (json) {
            reports.append(TrackListToJson(file, result));
        } else if (!QFileInfo(file).isFile()) {
            out << file << ": not loaded (no such file)\n";
        } else {
            out << DescribeTrackList(file, result);
        }
    }
    if (json)
        out << QJsonDocument(reports).toJson(QJsonDocument::Indented);
    out.flush();
    return allLoaded ? 0 : 1;
}

} // namespace vornel
