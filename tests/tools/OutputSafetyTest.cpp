// Nothing of the user's is lost: every output is checked against the inputs and the other outputs
// before any work, regular files are replaced only whole and only where named, special files are
// written to and never replaced, and no run waits for ever on a FIFO or a closed standard input.

#include "MeterCommand.h"

#include <functional>
#include <map>
#include <string>

using namespace velmora::test;

namespace
{
/** Every file under a folder (links as links), by its path within it, with a checksum of what it
    holds; a FIFO by its kind. */
std::map<juce::String, juce::String> listing (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        const auto& f = entry.getFile();
        const auto name = f.getRelativePathFrom (folder);

        if (f.isSymbolicLink())
            files[name] = "link to " + f.getLinkedTarget().getFileName();
        else if (runShell ("test -p " + f.getFullPathName().quoted()).status == 0)
            files[name] = "fifo";
        else
        {
            juce::MemoryBlock bytes;
            f.loadFileAsData (bytes);
            files[name] = juce::String::toHexString (static_cast<juce::int64> (std::hash<std::string> {}(bytes.toString().toStdString()))) + " "
                + juce::String (bytes.getSize());
        }
    }

    return files;
}

juce::String meterPath() { return juce::String (VELMORA_METER_EXECUTABLE).quoted(); }
} // namespace

TEST_F (VelmoraMeterCommand, AnOutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnything)
{
    const auto signal = tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2);
    ASSERT_TRUE (writeSound (file ("take.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (file ("other.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (file ("take.wav").createSymbolicLink (file ("link.wav"), true));
    ASSERT_TRUE (file ("take.wav").copyFileTo (file ("take.csv"))); // audio, whatever its name
    file ("earlier.jsonl").replaceWithText (runMeter ("--jsonl - " + path ("other.wav")).out);

    struct Case
    {
        const char* what;
        juce::String arguments;
        const char* named; // what the message says
    };
    const Case cases[] = {
        { "--csv onto the input", "--csv " + path ("take.wav") + " " + path ("take.wav"), "is the input" },
        { "--jsonl onto an input through a link", "--jsonl " + path ("link.wav") + " " + path ("take.wav"), "is the input" },
        { "--trace onto the input", "--trace " + path ("take.csv") + " " + path ("take.csv"), "is the input" },
        { "--png onto the input", "--png " + path ("take.wav") + " " + path ("take.wav"), "is the input" },
        { "--csv and --jsonl onto one file", "--csv " + path ("out.txt") + " --jsonl " + path ("out.txt") + " " + path ("take.wav"), "are one file" },
        { "--trace and --csv onto one file", "--trace " + path ("t.csv") + " --csv " + path ("t.csv") + " " + path ("take.wav"), "are one file" },
        { "--png and --plot onto one file", "--png " + path ("p.png") + " --plot " + path ("p.png") + " " + path ("take.wav"), "are one file" },
        { "--merge's output onto what it merges", "--merge --jsonl " + path ("earlier.jsonl") + " " + path ("earlier.jsonl"), "is the input" },
        { "--csv onto the file on the standard input", "--csv " + path ("take.wav") + " - < " + path ("take.wav"), "is the input" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = listing (folder);
        const auto run = runShell (meterPath() + " " + c.arguments + (c.arguments.contains (" < ") ? "" : " </dev/null"));

        EXPECT_EQ (run.status, 2);
        EXPECT_TRUE (run.err.contains (c.named)) << run.err;
        EXPECT_EQ (run.out, "");
        EXPECT_EQ (listing (folder), before);
    }
}

TEST_F (VelmoraMeterCommand, OutputsGoWhereTheyAreNamedAndNothingElseIsReplaced)
{
    const auto signal = tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2);
    ASSERT_TRUE (writeSound (file ("take.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    file ("real.csv").replaceWithText ("an older report\n");
    ASSERT_TRUE (file ("real.csv").createSymbolicLink (file ("link.csv"), true));
    ASSERT_EQ (runShell ("mkfifo " + path ("fifo.csv")).status, 0);

    // A symbolic link: the file it leads to takes the report, the link stays a link.
    ASSERT_EQ (runMeter ("--csv " + path ("link.csv") + " " + path ("take.wav")).status, 0);
    EXPECT_TRUE (file ("link.csv").isSymbolicLink());
    EXPECT_TRUE (file ("real.csv").loadFileAsString().startsWith ("file,error,sample_rate")) << file ("real.csv").loadFileAsString();

    // A FIFO: its reader gets the report, and it stays a FIFO.
    const auto fifo = runShell ("timeout 20 cat " + path ("fifo.csv") + " > " + path ("from-fifo.txt") + " & timeout 20 "
                                + meterCommand ("--csv " + path ("fifo.csv") + " " + path ("take.wav")) + " > /dev/null; wait");
    EXPECT_EQ (fifo.status, 0) << fifo.err;
    EXPECT_TRUE (file ("from-fifo.txt").loadFileAsString().startsWith ("file,error")) << file ("from-fifo.txt").loadFileAsString();
    EXPECT_EQ (listing (folder)["fifo.csv"], "fifo");

    // A name that leads to the standard output, as /dev/stdout does (a link of the test's own, so
    // that a meter that replaced it would not replace the system's), into a pipe and into a file:
    // the report reaches both, after the text report.
    ASSERT_TRUE (juce::File ("/proc/self/fd/1").createSymbolicLink (file ("stdout"), true));
    for (const auto* to : { "| cat", "> stdout.txt; cat stdout.txt" })
    {
        SCOPED_TRACE (to);
        const auto run = runShell ("cd " + folder.getFullPathName().quoted() + " && " + meterPath() + " --jsonl " + path ("stdout") + " " + path ("take.wav")
                                   + " </dev/null " + to);
        EXPECT_EQ (run.status, 0) << run.err;
        EXPECT_TRUE (run.out.startsWith (file ("take.wav").getFullPathName())) << run.out;
        EXPECT_TRUE (run.out.trimEnd().endsWith ("}")) << run.out;
        EXPECT_TRUE (run.out.contains ("\"integratedLufs\"")) << run.out;
        EXPECT_TRUE (file ("stdout").isSymbolicLink());
    }

    // A report the standard output does not take whole (a full disk, a closed output) is an error.
    for (const auto* to : { "> /dev/full", ">&-" })
    {
        SCOPED_TRACE (to);
        const auto run = runShell (meterCommand (path ("take.wav")) + " " + to);
        EXPECT_EQ (run.status, 1);
        EXPECT_TRUE (run.err.contains ("the standard output cannot be written: the report is not whole")) << run.err;
    }

    // A report that cannot be written in full leaves the older file whole.
    file ("kept.csv").replaceWithText ("kept\n");
    juce::String twelveTimes;
    for (int i = 0; i < 12; ++i)
        twelveTimes << path ("take.wav") << " ";
    const auto full = runShell ("ulimit -f 1; " + meterCommand ("--csv " + path ("kept.csv") + " " + twelveTimes));
    EXPECT_EQ (full.status, 1);
    EXPECT_TRUE (full.err.contains ("kept.csv: cannot be written there")) << full.err;
    EXPECT_EQ (file ("kept.csv").loadFileAsString(), juce::String ("kept\r\n"));
}

TEST_F (VelmoraMeterCommand, ACopyNeverReplacesAFileTheUserDidNotName)
{
    const auto signal = tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2);
    ASSERT_TRUE (writeSound (file ("song.flac"), signal, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("song.mp3"), signal, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    const auto before = listing (folder);

    // The MP3's copy is written as FLAC: into the folder given, where the lossless song.flac is.
    const auto run = runMeter ("--target r128 --apply --output " + folder.getFullPathName().quoted() + " " + path ("song.mp3"));
    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.err.contains ("song.mp3: no copy: " + file ("song.flac").getFullPathName() + " is there already and is not a copy velmora-meter wrote"))
        << run.err;
    EXPECT_EQ (listing (folder), before);

    // A copy onto a named output of the run is refused too.
    const auto onto = runMeter ("--target r128 --apply --csv " + path ("song-normalised.flac") + " " + path ("song.flac"));
    EXPECT_EQ (onto.status, 1);
    EXPECT_TRUE (onto.err.contains ("no copy: it would be written over the --csv output")) << onto.err;
}

TEST_F (VelmoraMeterCommand, ApplyingAgainDoesWhatTheFirstRunDid)
{
    const auto reel = folder.getChildFile ("reel");
    reel.createDirectory();
    ASSERT_TRUE (writeSound (reel.getChildFile ("a.wav"), tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (reel.getChildFile ("b.flac"), tone ({ -26.0, -26.0 }, 2.0, 48000.0, 0.2), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const auto arguments = "--target r128 --apply --csv " + reel.getChildFile ("report.csv").getFullPathName().quoted() + " " + reel.getFullPathName().quoted();

    const auto first = runMeter (arguments);
    ASSERT_EQ (first.status, 0) << first.err;
    const auto afterFirst = listing (reel);
    EXPECT_EQ (afterFirst.size(), 5u); // the two inputs, their copies and the report

    // The copies and the report are the first run's outputs, not the second's inputs: it writes
    // the same copies again, and only they change (each copy is dithered anew).
    const auto second = runMeter (arguments);
    EXPECT_EQ (second.status, 0) << second.err;
    EXPECT_EQ (second.out, first.out);
    const auto afterSecond = listing (reel);
    EXPECT_EQ (afterSecond.size(), afterFirst.size());
    EXPECT_EQ (afterSecond.at ("a.wav"), afterFirst.at ("a.wav"));
    EXPECT_EQ (afterSecond.at ("b.flac"), afterFirst.at ("b.flac"));
    EXPECT_EQ (afterSecond.count ("a-normalised-normalised.wav"), 0u);
    EXPECT_EQ (juce::StringArray::fromLines (reel.getChildFile ("report.csv").loadFileAsString().trim()).size(), 3);
}

TEST_F (VelmoraMeterCommand, InputsOfOneStemGetOutputsOfTheirOwn)
{
    const auto signal = tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2);
    ASSERT_TRUE (writeSound (file ("x.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (file ("x.flac"), tone ({ -30.0, -30.0 }, 2.0, 48000.0, 0.2), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));

    const auto run = runMeter ("--trace " + path ("t.csv") + " --plot " + path ("p.png") + " " + path ("x.wav") + " " + path ("x.flac"));
    ASSERT_EQ (run.status, 0) << run.err;

    for (const auto* name : { "t-x-wav.csv", "t-x-flac.csv", "p-x-wav.png", "p-x-flac.png" })
        EXPECT_TRUE (file (name).existsAsFile()) << name;

    // Each trace is its own input's: the quieter one reads 10 LU lower.
    const auto lastLoudness = [] (const juce::File& f) {
        return juce::StringArray::fromTokens (juce::StringArray::fromLines (f.loadFileAsString().trim()).strings.getLast(), ",", "")[3].getDoubleValue();
    };
    EXPECT_NEAR (lastLoudness (file ("t-x-wav.csv")) - lastLoudness (file ("t-x-flac.csv")), 10.0, 0.1);
}

TEST_F (VelmoraMeterCommand, NoRunWaitsOnAFifoOrAClosedStandardInput)
{
    const auto reel = folder.getChildFile ("reel");
    reel.createDirectory();
    ASSERT_TRUE (writeSound (reel.getChildFile ("a.wav"), tone ({ -20.0, -20.0 }, 2.0, 48000.0, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_EQ (runShell ("mkfifo " + reel.getChildFile ("pipe").getFullPathName().quoted()).status, 0);

    // A FIFO met in a folder is named, not opened; with --skip-unknown too.
    for (const auto* options : { "", "--skip-unknown" })
    {
        SCOPED_TRACE (options);
        const auto run = runShell ("timeout 20 " + meterCommand (juce::String (options) + " " + reel.getFullPathName().quoted()));
        EXPECT_EQ (run.status, 1) << run.err;
        EXPECT_TRUE (run.err.contains ("pipe: is not a regular file")) << run.err;
        EXPECT_TRUE (run.out.contains ("a.wav")) << run.out;
    }

    // A FIFO given by name is metered once, as a stream; no copy and no tags are made of it.
    const auto fifo = reel.getChildFile ("pipe").getFullPathName().quoted();
    for (const auto* options : { "--target r128 --apply", "--tag" })
    {
        SCOPED_TRACE (options);
        const auto run = runShell ("(cat " + reel.getChildFile ("a.wav").getFullPathName().quoted() + " > " + fifo + " &); timeout 20 "
                                   + meterCommand (juce::String (options) + " --json " + fifo));
        EXPECT_EQ (run.status, 1) << run.err;
        EXPECT_TRUE (run.err.contains ("it is not a regular file (a FIFO, a device or a socket)")) << run.err;
        const auto files = juce::JSON::parse (run.out)["files"];
        ASSERT_TRUE (files.isArray()) << run.out;
        EXPECT_NEAR (number (files[0]["loudness"], "integratedLufs"), -20.0, 0.15);
    }

    // A closed standard input is not a pipe: with no file, the reference programme; "-" is named.
    const auto closed = runShell ("timeout 20 " + meterPath() + " --json <&-");
    EXPECT_EQ (closed.status, 0) << closed.err;
    const auto reference = juce::JSON::parse (closed.out)["files"];
    ASSERT_TRUE (reference.isArray()) << closed.out;
    EXPECT_TRUE (reference[0]["file"].toString().startsWith ("built-in reference programme")) << closed.out;
    const auto dash = runShell ("timeout 20 " + meterPath() + " - <&-");
    EXPECT_EQ (dash.status, 1);
    EXPECT_EQ (dash.err, "velmora-meter: standard input: is closed: there is nothing to read\n");
}

TEST_F (VelmoraMeterCommand, CopiesWaitingForTheirNamesHoldAFewFilesOpenHoweverMany)
{
    // A long take first, then many short ones whose copies are ready long before the first's.
    const auto reel = folder.getChildFile ("reel");
    reel.createDirectory();
    ASSERT_TRUE (writeSound (reel.getChildFile ("0-long.wav"), tone ({ -20.0, -20.0 }, 40.0, 48000.0, 0.2), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const auto shortTake = tone ({ -24.0, -24.0 }, 0.6, 48000.0, 0.05);
    for (int i = 1; i <= 120; ++i)
        ASSERT_TRUE (writeSound (reel.getChildFile (juce::String (i) + ".wav"), shortTake, SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    const auto out = folder.getChildFile ("out");
    const auto run = runShell (
        "ulimit -n 64; " + meterCommand ("--target r128 --apply --jobs 4 --output " + out.getFullPathName().quoted() + " " + reel.getFullPathName().quoted()));
    EXPECT_EQ (run.status, 0) << run.err.substring (0, 2000);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "*.wav"), 121);
}
