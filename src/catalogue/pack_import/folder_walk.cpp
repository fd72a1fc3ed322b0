#include "catalogue/pack_import/folder_walk.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vornel::packs {

namespace {

void CollectFolders(const QString& folder, QSet<QString>& visited, QStringList& folders) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    folders.append(folder);
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& child : children)
        CollectFolders(folder + u'/' + child, visited, folders);
}

} // namespace

QStringList FoldersBelow(const QString& root) {
    QSet<QString> visited;
    QStringList folders;
    QString start = QDir::cleanPath(root);
    CollectFolders(start, visited, folders);
    std::sort(folders.begin(), folders.end());
    return folders;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace vornel::packs
