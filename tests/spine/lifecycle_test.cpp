#include "app/idle_thread.h"
#include "app/lifecycle.h"
#include "support/fake_engine.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace vornel {
namespace {

using testing::Recorder;
using testing::RecordingEngine;

TEST(EngineStartTest, OptionsAreSetInOrderAroundInit) {
    Recorder().Reset();
    Settings settings;
    settings.SAMPLE_RATE = 44100;
    settings.STEREO_MIX = 30;
    settings.RESET_NORMALIZE = true;
    const EngineApi engine = RecordingEngine();
    ConfigureAndStartEngine(engine, settings, nullptr);
    const QStringList expected{QStringLiteral("setoption 4 14"),    QStringLiteral("setoption 9 100"),
                               QStringLiteral("setoption 7 44100"), QStringLiteral("setoption 0 0"),
                               QStringLiteral("setoption 2 0"),     QStringLiteral("setoption 5 0"),
                               QStringLiteral("setoption 11 30"),   QStringLiteral("init"),
                               QStringLiteral("setoption 8 0")};
    EXPECT_EQ(Recorder().Calls(), expected);
}

struct ShutdownFixture : ::testing::Test {
    void SetUp() override { Recorder().Reset(); }

    EngineApi engine = RecordingEngine();
    std::atomic<bool> pumpOn{true};
    bool idleThreadAlive = false;
    QStringList steps;
};

TEST_F(ShutdownFixture, IdleThreadEndsBeforeTheEngineShutsDown) {
    int argc = 0;
    QCoreApplication application(argc, nullptr);
    TIdleThread thread(engine, pumpOn);
    idleThreadAlive = true;
    QObject::connect(&thread, &QThread::finished, &application, [this] { idleThreadAlive = false; });
    thread.start();
    while (Recorder().idleCalls == 0)
        QThread::msleep(5);

    RunShutdownSequence(
        ShutdownContext{engine, pumpOn, &thread, idleThreadAlive, false, [this] { steps << QStringLiteral("mixer"); },
                        [this] { steps << QStringLiteral("settings"); }, [] { QCoreApplication::processEvents(); }});

    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(pumpOn.load());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("mixer"), QStringLiteral("settings")}));
    const QStringList calls = Recorder().Calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first(), QStringLiteral("run 4 0"));
    EXPECT_EQ(calls.last(), QStringLiteral("shutdown"));
    EXPECT_EQ(Recorder().callsAfterShutdown, 0);
}

TEST_F(ShutdownFixture, NoMixerSaveWhileABootIsPending) {
    RunShutdownSequence(ShutdownContext{engine, pumpOn, nullptr, idleThreadAlive, true,
                                        [this] { steps << QStringLiteral("mixer"); },
                                        [this] { steps << QStringLiteral("settings"); }, [] {}});
    EXPECT_EQ(steps, QStringList{QStringLiteral("settings")});
    EXPECT_EQ(Recorder().Calls().last(), QStringLiteral("shutdown"));
}

} // namespace
} // namespace vornel
