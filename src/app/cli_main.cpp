#include "app/cli_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// vornel-cli: tools for track list authors and for scripting collections.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const QString command = arguments.isEmpty() ? QString() : arguments.takeFirst();
    const QString programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    if (command == QLatin1String("lstcheck"))
        return vornel::RunLstCheck(arguments);
    if (command == QLatin1String("games"))
        return vornel::RunGames(arguments, programFolder);
    if (command == QLatin1String("verify"))
        return vornel::RunVerify(arguments, programFolder);
    QTextStream(stderr) << "usage: vornel-cli lstcheck [--json] FILE...\n"
                           "       vornel-cli games [--json] [--lang en|jp]\n"
                           "       vornel-cli verify [--json] [--full] [SET...]\n";
    return 2;
}
