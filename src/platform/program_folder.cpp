/*
 * Decides which folder the program works in and fills it from the shipped one when the two differ.
 * ResolveProgramFolders makes the choice and runs the seeding at each start that uses the data
 * folder, which adds whatever is missing by then; a shipped file the user has deleted therefore
 * comes back. Failures are logged and the remaining folders and files still get their turn.
 */
#include "platform/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgramFolder, "vornel.platform.folder")

namespace vornel {

namespace {

// What a program folder gets from the shipped one: folders copied file by
// file, and the folders created empty.
const char* const kSeededFolders[] = {"lists", "m1cfg", "themes", "roms"};
const char* const kCreatedFolders[] = {"lists", "roms", "waves"};

QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool CopyMissingFiles(const QString& from, const QString& to) {
    bool ok = true;
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to + source.mid(from.size());
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy does not create folders, so the target's parent is made first.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) {
            qCWarning(lcProgramFolder) << "cannot copy" << source << "to" << target;
            ok = false;
            continue;
        }
        // Shipped files are read-only; the user's copies are theirs to edit.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return ok;
}

} // namespace

QString ExecutableFolder() {
    // The kernel's link to the running binary. /opt/vornel/vornel gives /opt/vornel/, and an
    // unreadable link gives an empty string.
    const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return executable.left(executable.lastIndexOf(QLatin1Char('/')) + 1);
}

ProgramFolders ResolveProgramFolders(const QString& executableFolder, const QString& dataHome) {
    const QString shipped = WithSlash(executableFolder);
    if (QFileInfo(shipped).isWritable())
        return {shipped, shipped};
    const QString program = WithSlash(dataHome) + QStringLiteral("vornel/");
    // The result is not used: start-up goes on with whatever could be seeded.
    SeedProgramFolder(program, shipped);
    return {program, shipped};
}

bool SeedProgramFolder(const QString& program, const QString& shipped) {
    bool ok = true;
    for (const char* folder : kCreatedFolders) {
        if (!QDir().mkpath(program + QLatin1String(folder))) {
            qCWarning(lcProgramFolder) << "cannot create" << program + QLatin1String(folder);
            ok = false;
        }
    }
    for (const char* folder : kSeededFolders) {
        const QString from = shipped + QLatin1String(folder);
        // A folder that was not shipped is no failure. The copy stands before "&& ok" so that an
        // earlier failure does not skip it.
        if (QFileInfo(from).isDir())
            ok = CopyMissingFiles(from, program + QLatin1String(folder)) && ok;
    }
    return ok;
}

} // namespace vornel
