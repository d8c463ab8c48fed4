// The command-line meter run as a user runs it, on files written for the purpose.

#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>

using namespace velmora::test;

namespace
{
    struct Result
    {
        int status = -1;
        juce::String out;
        juce::String err;
    };

    Result runMeter (const juce::String& arguments)
    {
        const auto errFile = juce::File::createTempFile (".err");
        const auto command = juce::String (VELMORA_METER_EXECUTABLE).quoted() + " " + arguments + " 2>" + errFile.getFullPathName().quoted();

        Result result;
        FILE* pipe = popen (command.toRawUTF8(), "r");
        if (pipe == nullptr)
            return result;

        char chunk[4096];
        size_t got = 0;
        juce::MemoryOutputStream out;
        while ((got = fread (chunk, 1, sizeof (chunk), pipe)) > 0)
            out.write (chunk, got);

        const int status = pclose (pipe);
        result.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        result.out = out.toUTF8();
        result.err = errFile.loadFileAsString();
        errFile.deleteFile();
        return result;
    }

    /** A 1 kHz tone at a level with a one-second raised-cosine fade-in, written with a format. */
    void writeTone (juce::AudioFormat& format, const juce::File& file, int channels, double levelDbfs, double seconds, int bits,
                    double rate = 48000.0)
    {
        const int length = juce::jmax (1, samplesFor (rate, seconds));
        juce::AudioBuffer<float> buffer (channels, length);
        const double amplitude = fromDecibels (levelDbfs);

        for (int n = 0; n < length; ++n)
        {
            const double fade = n < rate ? 0.5 - 0.5 * std::cos (pi * n / rate) : 1.0;
            for (int c = 0; c < channels; ++c)
                buffer.setSample (c, n, static_cast<float> (fade * amplitude * std::sin (2.0 * pi * 1000.0 * n / rate)));
        }

        file.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), rate,
                                                                                static_cast<unsigned int> (channels), bits, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
    }

    class VelmoraMeterCommand : public testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::createTempFile ("velmora-meter-test");
            folder.createDirectory();
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::String path (const char* name) const { return folder.getChildFile (name).getFullPathName().quoted(); }

        juce::File folder;
    };

    double number (const juce::var& object, const char* name)
    {
        const auto value = object.getProperty (name, {});
        EXPECT_FALSE (value.isVoid()) << name;
        return static_cast<double> (value);
    }
}

TEST_F (VelmoraMeterCommand, AlignmentToneReadsZeroOnEveryScaleAndBadFilesAreNamed)
{
    juce::WavAudioFormat wav;
    juce::FlacAudioFormat flac;
    writeTone (wav, folder.getChildFile ("tone.wav"), 2, -18.0, 20.0, 32);
    writeTone (flac, folder.getChildFile ("mono.flac"), 1, -18.0, 20.0, 24);
    writeTone (wav, folder.getChildFile ("surround.wav"), 3, -18.0, 1.0, 16);
    folder.getChildFile ("notes.wav").replaceWithText ("these are not samples");

    const auto run = runMeter ("--json " + path ("tone.wav") + " " + path ("notes.wav") + " " + path ("missing.wav") + " "
                               + path ("surround.wav") + " " + path ("mono.flac"));

    EXPECT_EQ (run.status, 1);
    const auto json = juce::JSON::parse (run.out);
    const auto* files = json.getProperty ("files", {}).getArray();
    const auto* errors = json.getProperty ("errors", {}).getArray();
    ASSERT_NE (files, nullptr) << run.out;
    ASSERT_NE (errors, nullptr);
    ASSERT_EQ (files->size(), 2);
    ASSERT_EQ (errors->size(), 3);

    EXPECT_TRUE ((*errors)[0].getProperty ("error", {}).toString().contains ("supported audio format"));
    EXPECT_TRUE ((*errors)[1].getProperty ("error", {}).toString().contains ("no such file"));
    EXPECT_TRUE ((*errors)[2].getProperty ("error", {}).toString().contains ("3 channels"));
    EXPECT_TRUE (run.err.contains ("notes.wav")) << run.err;
    EXPECT_TRUE (run.err.contains ("missing.wav"));

    struct Expected { int channels; double loudness; };
    const Expected expected[] = { { 2, -18.0 }, { 1, -21.0 } };

    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE (f);
        const auto& file = (*files)[f];
        EXPECT_EQ (static_cast<int> (file.getProperty ("channels", {})), expected[f].channels);

        const auto loudness = file.getProperty ("loudness", {});
        // The one-second fade-in pulls the integrated loudness about 0.06 LU down, and the gating
        // histogram resolves 0.1 LU: together within 0.15 of the tone's loudness.
        EXPECT_NEAR (number (loudness, "integratedLufs"), expected[f].loudness, 0.15);
        EXPECT_NEAR (number (loudness, "maximumMomentaryLufs"), expected[f].loudness, 0.1);
        EXPECT_NEAR (number (loudness, "maximumShortTermLufs"), expected[f].loudness, 0.1);

        const auto* channels = file.getProperty ("channelReadings", {}).getArray();
        ASSERT_NE (channels, nullptr);
        EXPECT_EQ (channels->size(), expected[f].channels == 1 ? 1 : 3);

        for (const auto& c : *channels)
        {
            EXPECT_NEAR (number (c, "maximumTruePeakDbtp"), -18.0, 0.05);
            EXPECT_NEAR (number (c, "maximumVu"), 0.0, 0.05);
            EXPECT_NEAR (number (c, "maximumPpmEbuBbcDb"), 0.0, 0.05);
            EXPECT_NEAR (number (c, "maximumPpmDin"), -9.0, 0.05);
        }
    }
}

TEST_F (VelmoraMeterCommand, FilesSampledBelowEightKilohertzAreRefusedAndTheNextOneIsStillMetered)
{
    juce::WavAudioFormat wav;
    writeTone (wav, folder.getChildFile ("four-kilohertz.wav"), 2, -18.0, 3.0, 16, 4000.0);
    writeTone (wav, folder.getChildFile ("one-hertz.wav"), 1, -18.0, 30.0, 16, 1.0);
    writeTone (wav, folder.getChildFile ("eight-kilohertz.wav"), 2, -18.0, 3.0, 16, 8000.0);
    writeTone (wav, folder.getChildFile ("tone.wav"), 2, -18.0, 3.0, 16);

    const auto run = runMeter (path ("four-kilohertz.wav") + " " + path ("one-hertz.wav") + " " + path ("eight-kilohertz.wav") + " " + path ("tone.wav"));

    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.err.contains ("four-kilohertz.wav: is sampled at 4000 Hz; only files sampled at 8000 Hz or more can be metered")) << run.err;
    EXPECT_TRUE (run.err.contains ("one-hertz.wav: is sampled at 1 Hz")) << run.err;
    EXPECT_FALSE (run.err.contains ("eight-kilohertz.wav")) << run.err;

    // The two good files are metered, with finite readings only.
    EXPECT_TRUE (run.out.contains ("eight-kilohertz.wav")) << run.out;
    EXPECT_TRUE (run.out.contains ("tone.wav")) << run.out;
    EXPECT_FALSE (run.out.contains ("four-kilohertz")) << run.out;
    EXPECT_FALSE (run.out.containsIgnoreCase ("inf") || run.out.containsIgnoreCase ("nan")) << run.out;
}

TEST_F (VelmoraMeterCommand, CalibrationOptionsShiftTheScales)
{
    juce::WavAudioFormat wav;
    writeTone (wav, folder.getChildFile ("tone.wav"), 2, -18.0, 3.0, 24);

    const auto run = runMeter ("--json --cal -20 --align -12 --block 1000 " + path ("tone.wav"));
    ASSERT_EQ (run.status, 0) << run.err;
    const auto channel = (*juce::JSON::parse (run.out)["files"][0]["channelReadings"].getArray())[0];
    EXPECT_NEAR (number (channel, "maximumVu"), 2.0, 0.05);
    EXPECT_NEAR (number (channel, "maximumPpmEbuBbcDb"), -6.0, 0.05);
    EXPECT_NEAR (number (channel, "maximumPpmDin"), -15.0, 0.05);
}

TEST_F (VelmoraMeterCommand, WithoutFilesItMetersTheReferenceProgramme)
{
    const auto run = runMeter ("");
    EXPECT_EQ (run.status, 0);
    EXPECT_TRUE (run.out.contains ("reference programme")) << run.out;
    EXPECT_TRUE (run.out.contains ("-18.0 LUFS"));
    EXPECT_TRUE (run.out.contains ("+0.0"));
    EXPECT_TRUE (run.out.contains ("-9.0"));
}

TEST_F (VelmoraMeterCommand, WritesAPictureOfTheMeterAtTheEndOfTheInput)
{
    juce::WavAudioFormat wav;
    writeTone (wav, folder.getChildFile ("tone.wav"), 2, -18.0, 3.0, 24);

    const auto picture = folder.getChildFile ("meter.png");
    const auto run = runMeter ("--png " + picture.getFullPathName().quoted() + " --mode lufs --theme claro --size 1.5 " + path ("tone.wav"));
    ASSERT_EQ (run.status, 0) << run.err;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 960);
    EXPECT_EQ (image.getHeight(), 540);
    // The Claro background in the title bar.
    EXPECT_EQ (image.getPixelAt (470, 10).getARGB(), 0xFFDFE3DFu);

    const auto unwritable = runMeter ("--png " + folder.getChildFile ("missing/folder/meter.png").getFullPathName().quoted() + " " + path ("tone.wav"));
    EXPECT_EQ (unwritable.status, 1);
    EXPECT_TRUE (unwritable.err.contains ("cannot be written")) << unwritable.err;
}

TEST_F (VelmoraMeterCommand, UsageMistakesExitWithTwoAndSayWhat)
{
    struct Case { const char* arguments; const char* message; };
    const Case cases[] = {
        { "--cal", "--cal needs a value" },
        { "--cal loud", "--cal expects a level" },
        { "--align 5", "--align expects a level" },
        { "--block 0", "--block expects" },
        { "--frobnicate", "unknown option --frobnicate" },
        { "--theme neon", "unknown theme \"neon\"" },
        { "--size 3", "--size expects" },
    };

    for (const auto& c : cases)
    {
        const auto run = runMeter (c.arguments);
        EXPECT_EQ (run.status, 2) << c.arguments;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
    }

    EXPECT_TRUE (runMeter ("--help").out.contains ("usage: velmora-meter"));
}
