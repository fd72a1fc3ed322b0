#include "app/cli_commands.h"
#include "app/cli_engine.h"
#include "app/settings_file.h"
#include "catalogue/catalogue.h"
#include "common/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace vornel {

namespace {

int GamesUsage() {
    QTextStream(stderr) << "usage: vornel-cli games [--json] [--lang en|jp]\n";
    return 2;
}

std::optional<int> LanguageFromName(const QString& name) {
    if (name == u"en")
        return 0;
    if (name == u"jp")
        return 1;
    return std::nullopt;
}

// The language the player would use at start-up: the system locale, unless
// the settings file says otherwise.
int PlayerLanguage(const QString& programFolder) {
    Settings settings;
    settings.LanguageInUse = QLocale::system().territory() == QLocale::Japan ? 1 : 0;
    settings.LANGUAGE = settings.LanguageInUse;
    ReadSettings(programFolder, settings);
    return settings.LanguageInUse;
}

QByteArray GamesJson(const CatalogueState& state) {
    QJsonArray games;
    for (const TROMList& record : state.Catalogue) {
        QJsonObject game;
        game.insert(QStringLiteral("game"), record.GameNo);
        game.insert(QStringLiteral("rom"), record.RomName);
        game.insert(QStringLiteral("parent"), record.ParentName);
        game.insert(QStringLiteral("title"), record.GameTitle);
        game.insert(QStringLiteral("sort_title"), record.SortTitle);
        game.insert(QStringLiteral("year"), record.Year);
        game.insert(QStringLiteral("maker"), record.Maker);
        game.insert(QStringLiteral("system"), record.SystemName);
        game.insert(QStringLiteral("hardware"), record.Hardware);
        games.append(game);
    }
    return QJsonDocument(games).toJson(QJsonDocument::Indented);
}

QString GamesTable(const CatalogueState& state) {
    QString text;
    for (const TROMList& record : state.Catalogue) {
        const QStringList fields{QString::number(record.GameNo),
                                 record.RomName,
                                 record.GameTitle,
                                 record.Year,
                                 record.Maker,
                                 record.SystemName};
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

} // namespace

int RunGames(const QStringList& arguments, const ProgramFolders& folders) {
    const QString& programFolder = folders.program;
    bool json = false;
    std::optional<int> language;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--json") {
            json = true;
        } else if (argument == u"--lang" && i + 1 < arguments.size()) {
            language = LanguageFromName(arguments.at(++i));
            if (!language)
                return GamesUsage();
        } else if (argument.startsWith(u"--lang=")) {
            language = LanguageFromName(argument.mid(7));
            if (!language)
                return GamesUsage();
        } else {
            return GamesUsage();
        }
    }
    if (!language)
        language = PlayerLanguage(programFolder);

    CatalogueState state;
    {
        const CliEngine engine(folders);
        if (!engine.started())
            return 1;
        BuildCatalogue(engine.api(), state);
    }
    if (!ApplyLanguage(state, *language, programFolder))
        QTextStream(stderr) << OutdatedTitleFileWarning(programFolder, state.ListFolder) << '\n';

    if (json) {
        const QByteArray bytes = GamesJson(state);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    } else {
        QTextStream(stdout) << GamesTable(state);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace vornel
