#include "app/stale_temporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vornel {

namespace {

// How long a temporary must have been left unchanged before it is taken for
// stale while another copy may be writing.
constexpr qint64 kMinimumAgeSeconds = 60;

struct TemporaryFamily {
    const char* folder; // relative to the program folder, "" for itself
    const char* pattern;
};

// QSaveFile names its temporary after the file, "." and six letters.
constexpr TemporaryFamily kFamilies[] = {
    {"", R"(^(vornel|romstatus)\.ini\.[A-Za-z]{6}$)"},
    {"m1cfg/", R"(^.+\.cfg\.[A-Za-z]{6}$)"},
};

} // namespace

QStringList RemoveStaleTemporaries(const QString& programFolder, bool otherCopiesMayRun) {
    QStringList removed;
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kMinimumAgeSeconds);
    for (const TemporaryFamily& family : kFamilies) {
        const QString folder = QLatin1String(family.folder);
        const QRegularExpression pattern(QLatin1String(family.pattern));
        const QFileInfoList entries =
            QDir(programFolder + folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            if (!pattern.match(entry.fileName()).hasMatch())
                continue;
            if (otherCopiesMayRun && entry.lastModified().toUTC() > cutoff)
                continue;
            if (QFile::remove(entry.filePath()))
                removed << QString(folder + entry.fileName());
        }
    }
    return removed;
}

} // namespace vornel
