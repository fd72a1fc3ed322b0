#include "app/stale_temporaries.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vornel {
namespace {

class StaleTemporariesTest : public ::testing::Test {
protected:
    // Creates `relative` in the program folder, last changed `ageSeconds` ago.
    void Make(const QString& relative, qint64 ageSeconds = 3600) {
        const QString path = Folder() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Written out first, or closing the file would stamp it anew.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }
    QString Folder() const { return dir_.path() + QLatin1Char('/'); }
    bool Exists(const QString& relative) const { return QFile::exists(Folder() + relative); }

    QTemporaryDir dir_;
};

TEST_F(StaleTemporariesTest, RemovesOnlyTheTemporariesOfTheProgramsOwnFiles) {
    const struct {
        const char* file;
        bool removed;
    } cases[] = {
        {"vornel.ini.AbCdEf", true},
        {"romstatus.ini.QWErty", true},
        {"m1cfg/pacman.cfg.xYzAbC", true},
        {"m1cfg/default.cfg.zzzzzz", true},
        {"vornel.ini", false},
        {"romstatus.ini", false},
        {"m1cfg/pacman.cfg", false},
        {"vornel.ini.AbCdE", false},   // five letters
        {"vornel.ini.AbCdEfG", false}, // seven letters
        {"vornel.ini.AbCd3f", false},  // QSaveFile uses letters only
        {"vornel.ini.AbCdEf.bak", false},
        {"other.ini.AbCdEf", false},
        {"pacman.cfg.AbCdEf", false},       // a mixer temporary outside m1cfg
        {"m1cfg/vornel.ini.AbCdEf", false}, // a settings temporary inside m1cfg
        {"m1cfg/pacman.lst.AbCdEf", false},
        {"lists/en/pacman.cfg.AbCdEf", false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        Make(QLatin1String(c.file));
        if (c.removed)
            expected << QLatin1String(c.file);
    }
    // A folder with a temporary's name is not the program's.
    QDir().mkpath(Folder() + QStringLiteral("romstatus.ini.Folder"));

    QStringList removed = RemoveStaleTemporaries(Folder(), false);
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const auto& c : cases)
        EXPECT_EQ(Exists(QLatin1String(c.file)), !c.removed) << c.file;
    EXPECT_TRUE(Exists(QStringLiteral("romstatus.ini.Folder")));
}

TEST_F(StaleTemporariesTest, WhileOtherCopiesMayRunOnlyOldTemporariesGo) {
    Make(QStringLiteral("vornel.ini.Recent"), 5);
    Make(QStringLiteral("m1cfg/pacman.cfg.Recent"), 5);
    Make(QStringLiteral("romstatus.ini.OldOne"), 120);

    EXPECT_EQ(RemoveStaleTemporaries(Folder(), true), QStringList{QStringLiteral("romstatus.ini.OldOne")});
    EXPECT_TRUE(Exists(QStringLiteral("vornel.ini.Recent")));
    EXPECT_TRUE(Exists(QStringLiteral("m1cfg/pacman.cfg.Recent")));

    QStringList removed = RemoveStaleTemporaries(Folder(), false);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{QStringLiteral("m1cfg/pacman.cfg.Recent"), QStringLiteral("vornel.ini.Recent")}));
}

TEST_F(StaleTemporariesTest, AMissingFolderRemovesNothing) {
    EXPECT_TRUE(RemoveStaleTemporaries(Folder() + QStringLiteral("absent/"), false).isEmpty());
}

} // namespace
} // namespace vornel
