// The 16 ms refresh driven by a processor fed real audio and a clock the test controls.

#include "EditorFixture.h"
#include "editor/Readouts.h"
#include "ui/ScaleLaws.h"

#include <functional>

using namespace velmora;
using namespace velmora::test;

namespace
{
using NeedleDriveTest = EditorFixture;
using Group = VelmoraContent::ButtonGroup;
}

TEST_F (NeedleDriveTest, SteadySineAtTheCalibrationSettlesOnTheReferenceMarks)
{
    struct Case
    {
        int meter;
        int ppmType;
        double fraction;
    };
    const Case cases[] = {
        { 0, 0, 0.7079458067484934 }, // 0 VU
        { 1, 0, 0.5 }, // EBU TEST
        { 1, 1, 0.5 }, // BBC 4
        { 1, 2, 0.58 }, // DIN -9
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "meter " << c.meter << " type " << c.ppmType);
        prepareMode (c.meter, c.ppmType);
        play (3.0, dbfs (-18.0));

        for (int k : { 0, 1 })
            EXPECT_NEAR (content->face (k).getNeedle(), c.fraction, 0.002) << "face " << k;
    }

    // 3 dB above the calibration the VU needle reaches the end of the scale.
    prepare (2);
    play (3.0, dbfs (-15.0));
    EXPECT_NEAR (content->face (0).getNeedle(), 1.0, 0.002);
}

TEST_F (NeedleDriveTest, GhostHoldsTheHighestPointThenSinksAndAHigherBurstRestartsTheHold)
{
    setParameter ("meter", 1.0f); // PPM EBU: quick ballistics, a clear ghost
    setParameter ("ppm_hold", 2.0f);
    play (0.5, dbfs (-18.0));
    play (0.3, dbfs (-10.0));
    const double ghost = content->face (0).getPeak();
    EXPECT_GT (ghost, 0.75);
    EXPECT_TRUE (content->face (0).isShowingPeak());

    play (1.9, 0.0);
    EXPECT_EQ (content->face (0).getPeak(), ghost); // held for 2 s after the last new high
    play (0.3, 0.0);
    EXPECT_LT (content->face (0).getPeak(), ghost); // then it sinks
    EXPECT_GE (content->face (0).getPeak(), content->face (0).getNeedle());

    // A higher burst inside a hold lifts the ghost and starts the hold again.
    play (0.3, dbfs (-10.0));
    play (1.0, 0.0);
    play (0.3, dbfs (-6.0));
    const double higher = content->face (0).getPeak();
    EXPECT_GT (higher, ghost);
    play (1.9, 0.0);
    EXPECT_EQ (content->face (0).getPeak(), higher);

    // Long after, the ghost has come down to the needle.
    play (6.0, 0.0);
    EXPECT_NEAR (content->face (0).getPeak(), content->face (0).getNeedle(), 1e-3);
}

TEST_F (NeedleDriveTest, HoldOffHidesTheGhostAndKeepsTruePeaksForAThirdOfASecond)
{
    setParameter ("hold", 0.0f);
    play (0.5, dbfs (-6.0));
    EXPECT_FALSE (content->face (0).isShowingPeak());

    // The tone's abrupt end rings a little above its level; let that pass, then time the hold.
    play (0.048, 0.0);
    const double held = content->needleDrive().channel (0).heldTruePeak;
    EXPECT_NEAR (20.0 * std::log10 (held), -6.0, 0.1);

    play (0.192, 0.0);
    EXPECT_EQ (content->needleDrive().channel (0).heldTruePeak, held);
    play (0.2, 0.0);
    EXPECT_LT (content->needleDrive().channel (0).heldTruePeak, 1e-6);
}

TEST_F (NeedleDriveTest, StallsAndBackwardClocks)
{
    NeedleDrive drive;
    EXPECT_DOUBLE_EQ (drive.advanceClock (10.0), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ (drive.advanceClock (10.016), 0.016);
    EXPECT_DOUBLE_EQ (drive.advanceClock (15.0), 0.1);
    EXPECT_DOUBLE_EQ (drive.advanceClock (14.0), 0.0);

    // After stalls of seconds a falling ghost moves as the needle would in 0.1 s, and long steps
    // are taken in stable pieces: it comes down to the needle without swinging about it.
    setParameter ("meter", 1.0f);
    play (0.5, dbfs (-6.0));
    play (1.2, 0.0); // past the 1 s hold, the ghost is falling
    double previous = content->face (0).getPeak();

    for (int stall = 0; stall < 40; ++stall)
    {
        tick (5.0);
        const double ghost = content->face (0).getPeak();
        EXPECT_LE (ghost, previous);
        EXPECT_GE (ghost, content->face (0).getNeedle());
        previous = ghost;
    }

    EXPECT_NEAR (previous, content->face (0).getNeedle(), 1e-3);

    NeedleState fall { 1.0, 0.0 };
    EXPECT_GE (stepNeedleInStableSteps (fall, 0.0, 0.1), 0.0);
}

TEST_F (NeedleDriveTest, MonoInputShowsOneFaceWithMonoLitAndThePairsDisabled)
{
    prepare (1);
    tick();
    EXPECT_TRUE (content->isSingleFace());
    EXPECT_FALSE (content->face (1).isVisible());

    for (auto group : { Group::vuNeedles, Group::ppmNeedles })
    {
        EXPECT_TRUE (content->findButton (group, "MONO")->getToggleState());
        EXPECT_FALSE (content->findButton (group, "STEREO")->getToggleState());
        EXPECT_FALSE (content->findButton (group, "MONO")->isEnabled());
    }

    play (2.0, dbfs (-18.0));
    EXPECT_NEAR (content->face (0).getNeedle(), 0.7079458, 0.002);
}

TEST_F (NeedleDriveTest, AHostChangeShowsWithinOneTickAndEmptiesTheHolds)
{
    play (0.5, dbfs (-6.0));
    EXPECT_GT (content->needleDrive().channel (0).heldTruePeak, 0.4);
    EXPECT_TRUE (content->findButton (Group::vuHold, "1 s")->getToggleState());

    setParameter ("hold", 2.0f);
    tick();
    EXPECT_TRUE (content->findButton (Group::vuHold, "2 s")->getToggleState());
    EXPECT_FALSE (content->findButton (Group::vuHold, "1 s")->getToggleState());

    setParameter ("mode", 1.0f); // MONO: the faces merge at the next tick
    tick();
    EXPECT_TRUE (content->isSingleFace());
    EXPECT_FALSE (content->face (1).isVisible());
}

TEST_F (NeedleDriveTest, ResetClearsTheTruePeakNumbersAtOnce)
{
    setParameter ("meter", 2.0f);
    play (1.0, dbfs (-3.0));
    ASSERT_GT (content->needleDrive().channel (2).heldTruePeak, 0.5);

    content->findButton (Group::other, "RESET")->onClick();
    EXPECT_EQ (content->needleDrive().channel (2).heldTruePeak, 0.0);
    EXPECT_TRUE (processor->resetRequested.load());
    EXPECT_EQ (content->face (0).getReadouts().size(), 4u);
}

TEST_F (NeedleDriveTest, LoudnessNeedlesFollowTheirButtonsAndHideWithoutAValue)
{
    setParameter ("meter", 2.0f);
    setParameter ("lufs_m", 1.0f);
    setParameter ("lufs_i", 1.0f);
    tick();
    const auto& face = content->face (0);
    EXPECT_FALSE (face.isShowingMain()); // no value yet: hidden though lit
    EXPECT_FALSE (face.isShowingSecond());

    play (1.0, dbfs (-23.0));
    EXPECT_TRUE (face.isShowingMain());
    EXPECT_TRUE (face.isShowingSecond());
    EXPECT_TRUE (face.isShowingThird());
    EXPECT_NEAR (face.getNeedle(), scalePosition (FaceMode::lufs, -23.0), 0.01);

    setParameter ("lufs_m", 0.0f);
    tick();
    EXPECT_FALSE (face.isShowingSecond());
}

TEST_F (NeedleDriveTest, EveryKindOfSettingsChangeEmptiesTheHolds)
{
    // A burst fills the ghost needle, the true-peak hold and the level hold; long holds keep them
    // full through the silence after it. A change of any setting the display depends on must empty
    // them at the next tick: the ghost then sits on the needle, the held level is the level of that
    // tick and the held true peak that of the silence.
    struct Case
    {
        const char* name;
        int meter;
        int ppmType;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "meter VU to PPM", 0, 0, [this] { setParameter ("meter", 1.0f); } },
        { "meter PPM to VU", 1, 0, [this] { setParameter ("meter", 0.0f); } },
        { "VU hold", 0, 0, [this] { setParameter ("hold", 2.0f); } },
        { "PPM hold", 1, 0, [this] { setParameter ("ppm_hold", 2.0f); } },
        { "VU calibration", 0, 0, [this] { setParameter ("cal", -12.0f); } },
        { "PPM alignment", 1, 2, [this] { setParameter ("ppm_cal", -12.0f); } },
        { "PPM type EBU to DIN", 1, 0, [this] { setParameter ("ppm_type", 2.0f); } },
        { "PPM type DIN to BBC", 1, 2, [this] { setParameter ("ppm_type", 1.0f); } },
        { "VU needles stereo to mono", 0, 0, [this] { setParameter ("mode", 1.0f); } },
        { "PPM needles stereo to mono", 1, 1, [this] { setParameter ("ppm_mode", 1.0f); } },
        { "two input channels to one", 0, 0,
          [this] {
              juce::AudioProcessor::BusesLayout mono;
              mono.inputBuses.add (juce::AudioChannelSet::mono());
              mono.outputBuses.add (juce::AudioChannelSet::mono());
              processor->setBusesLayout (mono);
              processor->prepareToPlay (rate, 768);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prepareMode (c.meter, c.ppmType);
        setParameter ("hold", 3.0f);
        setParameter ("ppm_hold", 3.0f);
        play (0.5, dbfs (-6.0));
        play (1.0, 0.0);

        for (int k = 0; k < 3; ++k)
        {
            const auto& d = content->needleDrive().channel (k);
            ASSERT_GT (d.ghost, d.needle + 0.05) << "channel " << k;
            ASSERT_GT (d.heldLevel, d.level + 6.0) << "channel " << k; // in the face's unit (dB)
            ASSERT_GT (d.heldTruePeak, 0.4) << "channel " << k;
        }

        c.change();
        tick();

        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE (testing::Message() << "channel " << k);
            const auto& d = content->needleDrive().channel (k);
            // No audio came since the last tick: nothing but the present reading may remain.
            EXPECT_DOUBLE_EQ (d.ghost, d.needle);
            EXPECT_DOUBLE_EQ (d.heldLevel, d.level);
            EXPECT_EQ (d.heldTruePeak, 0.0);
        }
    }
}

// Every setting the display depends on is in its key; of them only a new mode, number of faces or
// of input channels moves things on the panel.
TEST (SettingsKey, EverySettingCountsAndOnlyModeFacesAndChannelsMoveThePanel)
{
    struct Case
    {
        const char* name;
        void (*change) (DisplaySettings&);
        bool relayout;
    };
    const Case cases[] = {
        { "mode", [] (DisplaySettings& s) { s.meter = MeterMode::lufs; }, true },
        { "hold", [] (DisplaySettings& s) { s.holdIndex = 3; }, false },
        { "calibration", [] (DisplaySettings& s) { s.calibration = -12; }, false },
        { "PPM type", [] (DisplaySettings& s) { s.ppmType = PpmType::din; }, false },
        { "single face", [] (DisplaySettings& s) { s.singleFace = true; }, true },
        { "input channels", [] (DisplaySettings& s) { s.inputChannels = 1; }, true },
    };

    const DisplaySettings before;
    EXPECT_NE (before.key(), SettingsKey {}); // the first tick always counts as a change

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto after = before;
        c.change (after);
        EXPECT_NE (after.key(), before.key());
        EXPECT_EQ (after.key().changesLayoutFrom (before.key()), c.relayout);
    }
}

TEST_F (NeedleDriveTest, TheHeldLevelKeepsItsMaximumForTheHoldTimeWhileTheLevelFalls)
{
    // A burst at -6 dBFS reads 12 dB above the -18 dBFS calibration: +12 VU (with the needle's
    // 1.25 % overshoot), +12 dB on EBU and BBC, +3 on the DIN scale.
    struct Case
    {
        const char* name;
        int meter;
        int ppmType;
        FaceMode faceMode;
        double burst;
    };
    const Case cases[] = { { "VU", 0, 0, FaceMode::vu, 12.0 + 20.0 * std::log10 (1.0125) },
                           { "EBU", 1, 0, FaceMode::ppmEbu, 12.0 },
                           { "BBC", 1, 1, FaceMode::ppmBbc, 12.0 },
                           { "DIN", 1, 2, FaceMode::ppmDin, 3.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        prepareMode (c.meter, c.ppmType);
        setParameter ("mode", 1.0f); // one face, with the readouts
        setParameter ("ppm_mode", 1.0f);
        setParameter ("hold", 2.0f);
        setParameter ("ppm_hold", 2.0f);

        play (0.5, dbfs (-6.0));
        const auto& mid = content->needleDrive().channel (2);
        const double held = mid.heldLevel;
        ASSERT_GE (held, mid.level);
        ASSERT_NEAR (held, c.burst, 0.15);

        // 14 dB softer: for 1.2 s the level falls while the held number stays on the maximum.
        for (int t = 0; t < 75; ++t)
        {
            play (tickSeconds, dbfs (-20.0));
            ASSERT_EQ (mid.heldLevel, held) << "after " << (t + 1) * tickSeconds << " s";
            ASSERT_EQ (content->face (0).getReadouts().at (2).value, ReadoutTexts::level (held));
        }

        EXPECT_LT (mid.level, held - 6.0);

        // Two seconds after the last new maximum the hold lets go.
        play (1.5, dbfs (-20.0));
        EXPECT_LT (mid.heldLevel, held - 6.0);
    }
}

TEST_F (NeedleDriveTest, TwoFacesShowLeftThenRightWithTheirCaptions)
{
    // Left at -20 dBFS and right at -26 dBFS with the calibration at -18 dBFS: -2 and -8 VU, or dB
    // from alignment on EBU and BBC (DIN -11 and -17).
    struct Case
    {
        int meter;
        int ppmType;
        FaceMode faceMode;
        const char* caption;
    };
    const Case cases[] = {
        { 0, 0, FaceMode::vu, "VU" }, { 1, 0, FaceMode::ppmEbu, "EBU" }, { 1, 1, FaceMode::ppmBbc, "BBC" }, { 1, 2, FaceMode::ppmDin, "DIN" }
    };
    const double levels[2] = { -20.0, -26.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        prepareMode (c.meter, c.ppmType);
        play (3.0, dbfs (levels[0]), dbfs (levels[1]));
        ASSERT_FALSE (content->isSingleFace());

        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE (k == 0 ? "left face" : "right face");
            auto& face = content->face (k);
            EXPECT_EQ (face.getLeftCaption(), k == 0 ? "L" : "R");
            EXPECT_EQ (face.getRightCaption(), c.caption);

            const double relative = levels[k] + 18.0 - (c.faceMode == FaceMode::ppmDin ? 9.0 : 0.0); // in the face's unit
            const double expected = scalePosition (c.faceMode, relative);
            EXPECT_NEAR (face.getNeedle(), expected, 0.003);
        }
    }
}
