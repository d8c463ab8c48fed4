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

// Each file is metered by name first. That report, less its name, is the text that four ways of
// streaming the same bytes must give back exactly.
TEST_F (VelmoraMeterCommand, PipesAndFifosReadTheSameAsTheFile)
{
    // The two levels differ, so channels swapped on the way through a stream would change the
    // readings.
    const auto signal = tone ({ -18.0, -23.0 }, 5.0, 48000.0, 0.5);
    ASSERT_TRUE (writeSound (file ("take.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("take.flac"), signal, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("take.ogg"), signal, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    ASSERT_TRUE (writeSound (file ("take.mp3"), signal, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    // ffmpeg reads the WAV written above, so this has to come after it. -nostdin keeps it off the
    // test's own input.
    ASSERT_TRUE (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a alac -y " + path ("take.mkv")).status == 0);

    const auto fifo = file ("fifo");
    // Made once, before the loop, because mkfifo fails on a path that already exists.
    ASSERT_EQ (runShell ("mkfifo " + fifo.getFullPathName().quoted()).status, 0);

    for (const auto* name : { "take.wav", "take.flac", "take.ogg", "take.mp3", "take.mkv" })
    {
        SCOPED_TRACE (name);
        const auto fromFile = runMeter ("--json " + path (name));
        ASSERT_EQ (fromFile.status, 0) << fromFile.err;
        const auto expected = readingsOf (fromFile.out);

        struct Way
        {
            const char* what;
            juce::String commandLine;
        };
        // A pipeline's status is that of its last command, so the status checked below is the
        // meter's and not cat's. For the FIFO, cat runs in the background: opening a FIFO for
        // writing blocks until a reader opens it, and in the foreground the shell would not get as
        // far as the meter.
        const Way ways[] = {
            { "a pipe into a meter given no file", "cat " + path (name) + " | " + juce::String (VELMORA_METER_EXECUTABLE).quoted() + " --json" },
            { "a pipe into -", "cat " + path (name) + " | " + juce::String (VELMORA_METER_EXECUTABLE).quoted() + " --json -" },
            { "a file redirected into -", juce::String (VELMORA_METER_EXECUTABLE).quoted() + " --json - < " + path (name) },
            { "a FIFO given by name",
              "(cat " + path (name) + " > " + fifo.getFullPathName().quoted() + " &) ; " + meterCommand ("--json " + fifo.getFullPathName().quoted()) },
        };

        for (const auto& way : ways)
        {
            SCOPED_TRACE (way.what);
            const auto streamed = runShell (way.commandLine);
            EXPECT_EQ (streamed.status, 0) << streamed.err;
            EXPECT_EQ (streamed.err, ""); // no progress bar where the error output is not a terminal
            EXPECT_EQ (readingsOf (streamed.out), expected);
        }
    }

    // A redirection inside the command would win over the pipe, so the text from the last " <" on
    // is cut off and cat feeds the meter. The name checked here is the one readingsOf removes.
    EXPECT_EQ (juce::JSON::parse (
                   runShell ("cat " + path ("take.wav") + " | " + meterCommand ("--json -").upToLastOccurrenceOf (" <", false, false)).out)["files"][0]["file"]
                   .toString(),
               "standard input");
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
