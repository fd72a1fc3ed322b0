#pragma once

// Running the real vornel-cli from a copy of the program folder, for the
// tests of its commands.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vornel::testing {

inline const QString kProgramFolder = QStringLiteral(VORNEL_PROGRAM_FOLDER "/");

struct CliResult {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs `vornel-cli <command> <arguments>` from `program` (ending in "/").
inline CliResult RunCli(const QString& program, const QString& command, const QStringList& arguments) {
    QProcess process;
    process.start(program + QStringLiteral("vornel-cli"), QStringList{command} + arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

// A program folder holding only the executable and the driver list.
inline void CopyCliProgram(const QString& program) {
    for (const QString& name : {QStringLiteral("vornel-cli"), QStringLiteral("m1drivers.ini")})
        ASSERT_TRUE(QFile::copy(kProgramFolder + name, program + name));
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace vornel::testing
