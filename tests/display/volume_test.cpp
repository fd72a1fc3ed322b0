/*
 * Checks, against a fake mixer, how mouse positions become mixer levels and how levels become a
 * knob position and a hint. Most tests drive VolumeControl directly; the last sends Qt mouse
 * events to a VolumeWedge built on one. Presses, drags and steps write the mixer's level, while
 * ReadVolume takes in a change made elsewhere. The knob's left edge runs from 0 to 47, which
 * stands for levels 0 to 65535.
 */
#include "display/core/volume_control.h"
#include "display/volume_wedge.h"
#include "fake_mixer.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vornel {
namespace {

using testing::FakeMixer;

// Case is ignored and "wav" may stand anywhere in the name, as in "Line out (wav)". An empty list
// also gives 0, so the index alone does not prove that a line exists.
TEST(VolumeControlTest, ChoosesTheFirstWaveLineOrTheFirstLine) {
    const struct {
        QStringList names;
        int line;
    } cases[] = {
        {{QStringLiteral("Master"), QStringLiteral("PCM"), QStringLiteral("Wave"), QStringLiteral("WAVE 2")}, 2},
        {{QStringLiteral("Master"), QStringLiteral("Line out (wav)")}, 1},
        {{QStringLiteral("Master"), QStringLiteral("PCM")}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        FakeMixer mixer(c.names);
        VolumeControl control(mixer);
        control.ChooseMixerLine();
        EXPECT_EQ(control.MixerLineIndex, c.line) << qPrintable(c.names.join(QLatin1Char(',')));
    }
}

TEST(VolumeControlTest, PressesPlaceTheKnobAndSetTheLine) {
    FakeMixer mixer({QStringLiteral("Master"), QStringLiteral("Wave")});
    VolumeControl control(mixer);
    control.ChooseMixerLine();
    // The left edge would be 56 - 5 = 51 and is clamped to 47.
    control.Press(56);
    EXPECT_EQ(control.KnobLeft, 47);
    EXPECT_EQ(mixer.Level(1), 65535);
    EXPECT_FALSE(mixer.Muted(1));
    EXPECT_EQ(control.Hint(), QStringLiteral("Volume: 100%"));
    control.Press(0);
    EXPECT_EQ(control.KnobLeft, 0);
    EXPECT_EQ(mixer.Level(1), 0);
    EXPECT_EQ(control.Hint(), QStringLiteral("Volume: 0%"));

    // Beside the knob its centre jumps to the mouse; inside, it is held
    // where it was hit while it is dragged.
    control.Press(30);
    EXPECT_EQ(control.KnobLeft, 25);
    EXPECT_EQ(control.KnobGrab, 5);
    EXPECT_EQ(mixer.Level(1), 25 * 65535 / 47);
    control.Press(27);
    EXPECT_EQ(control.KnobGrab, 2);
    EXPECT_EQ(control.KnobLeft, 25);
    // The held offset of 2 still applies: 40 - 2 = 38.
    control.Drag(40);
    EXPECT_EQ(control.KnobLeft, 38);
    control.Drag(-100);
    EXPECT_EQ(control.KnobLeft, 0);
    EXPECT_EQ(control.Percent(), 0);
    // The knob's own edges are not inside it.
    control.Press(10);
    // With the knob at 0, a hit counted as inside would have given 10 here.
    EXPECT_EQ(control.KnobGrab, 5);
}

TEST(VolumeControlTest, StepsClampAtBothEnds) {
    FakeMixer mixer({QStringLiteral("Master")});
    VolumeControl control(mixer);
    mixer.ChangeFromOutside(0, 65535 - 1000);
    control.ReadVolume();
    // 64535 + 2048 = 66583, which is cut to 65535.
    control.StepVolume(2048);
    EXPECT_EQ(control.VolumeLevel, 65535);
    EXPECT_EQ(mixer.Level(0), 65535);
    mixer.ChangeFromOutside(0, 1000);
    control.ReadVolume();
    // The division rounds down to 0, so a low but nonzero level leaves the knob at its left end.
    EXPECT_EQ(control.KnobLeft, 47 * 1000 / 65535);
    control.StepVolume(-2048);
    EXPECT_EQ(control.VolumeLevel, 0);
    EXPECT_EQ(mixer.Level(0), 0);
    control.StepVolume(2048);
    EXPECT_EQ(mixer.Level(0), 2048);
}

TEST(VolumeControlTest, WithoutAMixerNothingIsReadOrWritten) {
    FakeMixer mixer({QStringLiteral("Master")}, false);
    VolumeControl control(mixer);
    control.ReadVolume();
    control.Press(40);
    control.StepVolume(2048);
    EXPECT_EQ(mixer.writes, 0);
    EXPECT_EQ(control.VolumeLevel, 100);
    EXPECT_EQ(control.Hint(), QStringLiteral("Volume: not available"));
}

TEST(VolumeWedgeTest, FollowsTheMouseAndOtherPrograms) {
    FakeMixer mixer({QStringLiteral("Master")});
    VolumeControl control(mixer);
    VolumeWedge wedge(control, nullptr);
    // The handler keeps a reference to the wedge, so the mixer must not report changes once the
    // wedge is gone.
    mixer.SetChangeHandler([&wedge] { wedge.ReadVolume(); });
    EXPECT_TRUE(wedge.isEnabled());

    QTest::mouseClick(&wedge, Qt::LeftButton, Qt::NoModifier, QPoint(56, 10));
    EXPECT_EQ(mixer.Level(0), 65535);
    EXPECT_EQ(wedge.toolTip(), QStringLiteral("Volume: 100%"));
    QTest::mousePress(&wedge, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QTest::mouseMove(&wedge, QPoint(20, 10));
    // The press at 50 hit the knob at 47, an offset of 3, so the move to 20 gives 17.
    EXPECT_EQ(control.KnobLeft, 17);
    QTest::mouseRelease(&wedge, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseClick(&wedge, Qt::RightButton, Qt::NoModifier, QPoint(0, 10));
    EXPECT_EQ(mixer.Level(0), 0);

    mixer.ChangeFromOutside(0, 32768);
    EXPECT_EQ(control.KnobLeft, 23);
    // The percentage follows the knob, not the level: 23 * 100 / 47 is 48, though 32768 is half of
    // the range.
    EXPECT_EQ(wedge.toolTip(), QStringLiteral("Volume: 48%"));

    FakeMixer none({}, false);
    VolumeControl absent(none);
    VolumeWedge disabled(absent, nullptr);
    EXPECT_FALSE(disabled.isEnabled());
    EXPECT_EQ(disabled.toolTip(), QStringLiteral("Volume: not available"));
}

} // namespace
} // namespace vornel
