#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace vornel {
namespace {

TEST(SingleInstanceTest, SecondStartFindsTheFirstAndAsksItToRaise) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    const QString name = QStringLiteral("Vornel test ") + QUuid::createUuid().toString();

    SingleInstance first(name);
    EXPECT_FALSE(first.AnotherInstanceRuns());
    int raiseRequests = 0;
    first.Claim([&raiseRequests] { ++raiseRequests; });

    SingleInstance second(name);
    EXPECT_TRUE(second.AnotherInstanceRuns());
    QElapsedTimer waited;
    waited.start();
    while (raiseRequests == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raiseRequests, 1);

    first.Release();
    SingleInstance third(name);
    EXPECT_FALSE(third.AnotherInstanceRuns());
}

} // namespace
} // namespace vornel
