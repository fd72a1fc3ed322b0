#include "catalogue/folder_listing.h"

#include <QFile>

#include <filesystem>

namespace vornel {

namespace {

template <typename Keep> QSet<QString> NamesIn(const QString& folder, Keep keep) {
    QSet<QString> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return names;
    for (const std::filesystem::directory_entry& entry : entries) {
        // The entry type comes with the directory read; only links are
        // followed with a look-up of their own.
        if (keep(entry, error) && !error)
            names.insert(QFile::decodeName(QByteArray::fromStdString(entry.path().filename().native())));
    }
    return names;
}

} // namespace

QSet<QString> EntryNamesIn(const QString& folder) {
    return NamesIn(folder, [](const std::filesystem::directory_entry& entry, std::error_code& error) {
        return entry.exists(error);
    });
}

QSet<QString> FileNamesIn(const QString& folder) {
    return NamesIn(folder, [](const std::filesystem::directory_entry& entry, std::error_code& error) {
        return entry.is_regular_file(error);
    });
}

} // namespace vornel
