#include "catalogue/folder_listing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vornel {
namespace {

using namespace Qt::StringLiterals;

TEST(FolderListing, FilesLinksFoldersAndBrokenLinks) {
    QTemporaryDir folder;
    const QString path = folder.path() + u'/';
    QFile file(path + u"a.zip"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir(path).mkpath(u"folder.zip"_s);
    ASSERT_TRUE(QFile::link(path + u"a.zip"_s, path + u"link.zip"_s));
    ASSERT_TRUE(QFile::link(path + u"gone"_s, path + u"broken.zip"_s));
    QFile hidden(path + u".hidden.zip"_s);
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    EXPECT_EQ(FileNamesIn(path), QSet<QString>({u"a.zip"_s, u"link.zip"_s, u".hidden.zip"_s}));
    EXPECT_EQ(EntryNamesIn(path), QSet<QString>({u"a.zip"_s, u"link.zip"_s, u".hidden.zip"_s, u"folder.zip"_s}));
    EXPECT_TRUE(FileNamesIn(path + u"missing/"_s).isEmpty());
}

} // namespace
} // namespace vornel
