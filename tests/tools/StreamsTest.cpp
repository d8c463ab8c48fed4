// velmora-meter at the end of a pipe: the standard input, "-", and a FIFO given by name are read as
// streams, and read the same as the file they carry.

#include "MeterCommand.h"

using namespace velmora::test;

namespace
{
/** A report's readings without the name of what was read. */
juce::String readingsOf (const juce::String& json)
{
    // Text that does not parse gives a void value, and indexing void gives void again, so the
    // object check below is what keeps a failed report from being dereferenced.
    auto report = juce::JSON::parse (json)["files"][0];

    if (auto* object = report.getDynamicObject())
        object->removeProperty ("file");

    return juce::JSON::toString (report, true);
}
}

/** A programme of `seconds`: a tone with noise over it, which no codec packs small. */
static Channels noisyTone (double seconds)
{
    auto signal = tone ({ -18.0, -23.0 }, seconds, 48000.0, 0.5);
    juce::Random random (1);
    for (auto& channel : signal)
        for (auto& x : channel)
            x += 0.2f * (random.nextFloat() - 0.5f);
    return signal;
}

TEST_F (VelmoraMeterCommand, PipesAndFifosReadTheSameAsTheFile)
{
    // Each format short, and long: past the first MB a stream keeps for its readers to look back
    // into (the lossless ones past 8 MB).
    struct Format
    {
        const char* name;
        const char* ffmpegCoding; // from the WAV; null: the WAV itself
    };
    const Format formats[] = {
        { "take.wav", nullptr },
        { "take.flac", "-c:a flac" },
        { "take.ogg", "-c:a libvorbis -q:a 10" },
        { "take.opus", "-c:a libopus -b:a 256k" },
        { "take.mp3", "-c:a libmp3lame -b:a 320k" },
        { "take.m4a", "-c:a aac -b:a 256k -movflags +faststart" },
        { "take.mkv", "-c:a alac" },
    };

    const auto fifo = file ("fifo");
    ASSERT_EQ (runShell ("mkfifo " + fifo.getFullPathName().quoted()).status, 0);
    const auto meter = juce::String (VELMORA_METER_EXECUTABLE).quoted();

    for (const double seconds : { 5.0, 40.0 })
    {
        ASSERT_TRUE (writeSound (file ("take.wav"), noisyTone (seconds), SF_FORMAT_WAV | SF_FORMAT_PCM_24));

        for (const auto& format : formats)
        {
            const auto name = format.name;
            SCOPED_TRACE (juce::String (name) + ", " + juce::String (seconds) + " s");

            if (format.ffmpegCoding != nullptr)
            {
                ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " " + format.ffmpegCoding + " -y " + path (name)).status, 0);
            }

            const bool lossless = juce::String (name).endsWithIgnoreCase ("wav") || juce::String (name).endsWithIgnoreCase ("flac")
                || juce::String (name).endsWithIgnoreCase ("mkv");
            if (seconds > 5.0)
            {
                EXPECT_GT (file (name).getSize(), lossless ? 8 << 20 : 1 << 20);
            }

            const auto fromFile = runMeter ("--json " + path (name));
            ASSERT_EQ (fromFile.status, 0) << fromFile.err;
            const auto expected = readingsOf (fromFile.out);

            struct Way
            {
                const char* what;
                juce::String commandLine;
            };
            const Way ways[] = {
                { "a pipe into a meter given no file", "cat " + path (name) + " | " + meter + " --json" },
                { "a pipe into -", "cat " + path (name) + " | " + meter + " --json -" },
                { "a pipe by its name", "cat " + path (name) + " | " + meter + " --json /dev/stdin" },
                { "a file redirected into -", meter + " --json - < " + path (name) },
                { "a FIFO given by name",
                  "(cat " + path (name) + " > " + fifo.getFullPathName().quoted() + " &) ; " + meterCommand ("--json " + fifo.getFullPathName().quoted()) },
            };

            for (const auto& way : ways)
            {
                SCOPED_TRACE (way.what);
                const auto streamed = runShell ("timeout 60 sh -c " + way.commandLine.quoted ('\''));
                EXPECT_EQ (streamed.status, 0) << streamed.err;
                EXPECT_EQ (streamed.err, ""); // no progress bar where the error output is not a terminal
                EXPECT_EQ (readingsOf (streamed.out), expected);
            }
        }
    }

    EXPECT_EQ (juce::JSON::parse (
                   runShell ("cat " + path ("take.wav") + " | " + meterCommand ("--json -").upToLastOccurrenceOf (" <", false, false)).out)["files"][0]["file"]
                   .toString(),
               "standard input");
}

TEST_F (VelmoraMeterCommand, AStreamThatCannotBeReadInOrderIsRefusedAndItsFileIsRead)
{
    // An MP4 whose index follows its samples, too far for a stream to go back to: refused through a
    // pipe, read in full when the file itself is the standard input.
    ASSERT_TRUE (writeSound (file ("take.wav"), noisyTone (40.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a aac -b:a 256k -y " + path ("late.m4a")).status, 0);
    const auto meter = juce::String (VELMORA_METER_EXECUTABLE).quoted();

    const auto piped = runShell ("cat " + path ("late.m4a") + " | " + meter + " --json -");
    EXPECT_EQ (piped.status, 1);
    EXPECT_TRUE (piped.err.contains ("standard input: cannot be read from a stream")) << piped.err;
    EXPECT_EQ (juce::JSON::parse (piped.out)["files"].size(), 0);

    const auto redirected = runShell (meter + " --json - < " + path ("late.m4a"));
    EXPECT_EQ (redirected.status, 0) << redirected.err;
    EXPECT_EQ (readingsOf (redirected.out), readingsOf (runMeter ("--json " + path ("late.m4a")).out));
}

TEST_F (VelmoraMeterCommand, AnEmptyPipeIsNamedAndNoInputAtAllMetersTheReference)
{
    const auto empty = runShell ("true | " + juce::String (VELMORA_METER_EXECUTABLE).quoted());
    EXPECT_EQ (empty.status, 1);
    EXPECT_EQ (empty.err, "velmora-meter: standard input: is empty\n");

    // /dev/null is not a stream of audio: with nothing given, the built-in programme is metered.
    const auto nothing = runMeter ("");
    EXPECT_EQ (nothing.status, 0);
    EXPECT_TRUE (nothing.out.startsWith ("built-in reference programme")) << nothing.out;

    // A mistake on the command line exits with 2; an input that fails, like the empty pipe above
    // and the text below, exits with 1.
    const auto twice = runMeter ("- -");
    EXPECT_EQ (twice.status, 2);
    EXPECT_TRUE (twice.err.contains ("- (the standard input) can be given once")) << twice.err;

    const auto text = runShell ("echo 'not audio at all' | " + juce::String (VELMORA_METER_EXECUTABLE).quoted() + " -");
    EXPECT_EQ (text.status, 1);
    EXPECT_TRUE (text.err.startsWith ("velmora-meter: standard input: is not audio")) << text.err;
}
