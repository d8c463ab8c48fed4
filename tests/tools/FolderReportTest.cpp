// What velmora-meter says of inputs it cannot meter, or meters only in part: every file of a folder
// is accounted for, with its reason, in every output and in the exit status.

#include "MeterCommand.h"

#include <juce_graphics/juce_graphics.h>

using namespace velmora::test;

TEST_F (VelmoraMeterCommand, DamagedFilesOfEachFormatAreNamedWithTheirReasonWhileTheRestAreMetered)
{
    // Each format: a sound file that meters, and a damaged one named with what is wrong with it.
    enum Damage
    {
        headerCut,
        halfCut,
        wildSamples
    };
    struct Case
    {
        const char* extension;
        int format;
        Damage damage;
        const char* reason;
    };
    const Case cases[] = {
        { "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, headerCut, "is damaged: Error in WAV file" },
        { "rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, headerCut, "is damaged: Error in RF64 file" },
        { "w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT, wildSamples, "not numbers or lie 60 dB or more over full scale" },
        { "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, headerCut, "is damaged" },
        { "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, halfCut, "is truncated: it ends after" },
        { "ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, halfCut, "is truncated: its stream breaks off after" },
        { "opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, halfCut, "is truncated: its stream breaks off after" },
        { "mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, halfCut, "is truncated: it ends after" },
    };

    juce::String arguments;

    for (const auto& c : cases)
    {
        const auto good = folder.getChildFile (juce::String ("good.") + c.extension);
        const auto bad = folder.getChildFile (juce::String ("bad.") + c.extension);
        ASSERT_TRUE (writeSound (good, tone ({ -20.0, -20.0 }, 4.0, 48000.0, 0.0), c.format)) << c.extension;

        auto signal = tone ({ -20.0, -20.0 }, 4.0, 48000.0, 0.0);
        if (c.damage == wildSamples)
            signal[1][60000] = std::numeric_limits<float>::quiet_NaN();

        ASSERT_TRUE (writeSound (bad, signal, c.format));

        if (c.damage != wildSamples)
            cut (bad, c.damage == headerCut ? 30 : static_cast<int> (bad.getSize() / 2));

        arguments << good.getFullPathName().quoted() << " " << bad.getFullPathName().quoted() << " ";
    }

    file ("notes.wav").replaceWithText ("these are not samples");
    file ("empty.wav").create();
    file ("no-audio").createDirectory();
    arguments << path ("notes.wav") << " " << path ("empty.wav") << " " << path ("missing.wav") << " " << path ("no-audio");

    const auto run = runMeter ("--csv - " + arguments);
    EXPECT_EQ (run.status, 1);

    // Every line of the error output is velmora-meter's: the MP3 decoder's own warnings too.
    for (const auto& line : juce::StringArray::fromLines (run.err.trim()))
        EXPECT_TRUE (line.startsWith ("velmora-meter: ")) << line;
    EXPECT_TRUE (run.err.contains ("velmora-meter: a decoding library says: ")) << run.err;

    const auto lines = juce::StringArray::fromLines (run.out.trim());
    ASSERT_EQ (lines.size(), 1 + 2 * static_cast<int> (std::size (cases)) + 4) << run.out;

    for (int i = 0; i < static_cast<int> (std::size (cases)); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.extension);
        const auto good = juce::StringArray::fromTokens (lines[1 + 2 * i], ",", "\"");
        const auto bad = lines[2 + 2 * i];

        // The good file is metered (lossy formats within a few tenths of the tone's loudness).
        EXPECT_TRUE (good[0].contains (juce::String ("good.") + c.extension));
        EXPECT_TRUE (good[1].isEmpty()) << good[1];
        EXPECT_NEAR (good[5].getDoubleValue(), -20.0, 0.3) << lines[1 + 2 * i];

        // The damaged one is named with its reason, on the error output too; one whose samples
        // begin is metered to where they end or break off as well.
        EXPECT_TRUE (bad.contains (juce::String ("bad.") + c.extension) && bad.contains (c.reason)) << bad;
        const auto badFields = juce::StringArray::fromTokens (bad, ",", "\"");
        EXPECT_EQ (badFields[4].isNotEmpty(), c.damage != headerCut) << bad;
        const auto errorLine =
            run.err.fromFirstOccurrenceOf (juce::String ("bad.") + c.extension + ": ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_TRUE (errorLine.contains (c.reason)) << run.err;
    }

    const auto last = lines.size() - 4;
    EXPECT_TRUE (lines[last].contains ("notes.wav") && lines[last].contains ("is not audio")) << lines[last];
    EXPECT_TRUE (lines[last + 1].contains ("empty.wav") && lines[last + 1].contains ("is empty")) << lines[last + 1];
    EXPECT_TRUE (lines[last + 2].contains ("missing.wav") && lines[last + 2].contains ("no such file")) << lines[last + 2];
    EXPECT_TRUE (lines[last + 3].contains ("no-audio") && lines[last + 3].contains ("a folder with no files")) << lines[last + 3];
}

TEST_F (VelmoraMeterCommand, FoldersAreMeteredFileByFileAndSubfoldersOnlyWhenRecursive)
{
    const auto album = folder.getChildFile ("album");
    album.getChildFile ("disc 2").createDirectory();
    album.getChildFile (".thumbnails").createDirectory();
    // By characters alone "10 outro" would sort before "2 intro"; the lists expected below have 2
    // first, so numbers in names are ordered by value.
    ASSERT_TRUE (writeSound (album.getChildFile ("10 outro.wav"), tone ({ -20.0 }, 1.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (album.getChildFile ("2 intro.flac"), tone ({ -20.0 }, 1.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (album.getChildFile ("disc 2/1 reprise.ogg"), tone ({ -20.0 }, 1.0), SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    album.getChildFile ("cover.txt").replaceWithText ("not audio");
    // Hidden files and folders are not the folder's content.
    album.getChildFile ("._2 intro.flac").replaceWithText ("a file manager's copy of a resource fork");
    album.getChildFile (".thumbnails/1.png").replaceWithText ("not audio");

    struct Run
    {
        juce::String files, errors;
        int status;
    };
    // Reduces the JSON of one run to two strings: paths from album/ on, and each error up to its
    // first colon, so "is not audio: ..." becomes "is not audio".
    const auto run = [this] (const juce::String& options) {
        const auto result = runMeter ("--json " + options + " " + folder.getChildFile ("album").getFullPathName().quoted());
        const auto parsed = juce::JSON::parse (result.out);
        juce::StringArray files, errors;
        for (const auto& f : *parsed["files"].getArray())
            files.add (f["file"].toString().fromLastOccurrenceOf ("album/", false, false));
        for (const auto& e : *parsed["errors"].getArray())
            errors.add (e["file"].toString().fromLastOccurrenceOf ("album/", false, false) + ": "
                        + e["error"].toString().upToFirstOccurrenceOf (":", false, false));
        return Run { files.joinIntoString ("|"), errors.joinIntoString ("|"), result.status };
    };

    // The subfolder and the hidden file are passed over without an error; cover.txt alone makes
    // the status 1.
    const auto plain = run ("");
    EXPECT_EQ (plain.files, "2 intro.flac|10 outro.wav");
    EXPECT_EQ (plain.errors, "cover.txt: is not audio");
    EXPECT_EQ (plain.status, 1);

    // With --skip-unknown, cover.txt is no longer a problem and the status is 0. The reprise comes
    // last although its own name starts with 1, so the order is not that of bare file names.
    const auto recursive = run ("--recursive --skip-unknown");
    EXPECT_EQ (recursive.files, "2 intro.flac|10 outro.wav|disc 2/1 reprise.ogg");
    EXPECT_EQ (recursive.errors, "");
    EXPECT_EQ (recursive.status, 0);
}

TEST_F (VelmoraMeterCommand, AFolderIsReportedFileByFileInEveryOutput)
{
    // A delivery folder as they come: a good take, a silent one, one cut short of the length its
    // header declares, one with a bad sample 21 ms in, a codec nobody decodes, a cover and notes.
    const auto reel = folder.getChildFile ("reel");
    reel.createDirectory();
    ASSERT_TRUE (writeSound (reel.getChildFile ("good.wav"), tone ({ -20.0, -20.0 }, 4.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (reel.getChildFile ("silent.wav"), tone ({ -300.0, -300.0 }, 2.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (reel.getChildFile ("truncated.wav"), tone ({ -20.0 }, 8.3, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    cut (reel.getChildFile ("truncated.wav"), 44 + 48000 * 2 * 7 / 10);

    auto bad = tone ({ -20.0, -20.0 }, 3.0, 48000.0, 0.0);
    bad[1][1008] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE (writeSound (reel.getChildFile ("nan.w64"), bad, SF_FORMAT_W64 | SF_FORMAT_FLOAT));

    juce::MemoryOutputStream oddCodec; // a WAV whose samples are coded as 0x1234
    oddCodec.write ("RIFF", 4);
    oddCodec.writeInt (4 + 26 + 8 + 4000);
    oddCodec.write ("WAVEfmt ", 8);
    oddCodec.writeInt (18);
    for (const short field : { short { 0x1234 }, short { 1 } })
        oddCodec.writeShort (field);
    oddCodec.writeInt (48000);
    oddCodec.writeInt (96000);
    for (const short field : { short { 2 }, short { 16 }, short { 0 } })
        oddCodec.writeShort (field);
    oddCodec.write ("data", 4);
    oddCodec.writeInt (4000);
    oddCodec.writeRepeatedByte (0, 4000);
    reel.getChildFile ("odd-codec.wav").replaceWithData (oddCodec.getData(), oddCodec.getDataSize());

    juce::Image picture (juce::Image::RGB, 32, 32, true);
    juce::MemoryOutputStream jpeg;
    ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (picture, jpeg));
    reel.getChildFile ("cover.jpg").replaceWithData (jpeg.getData(), jpeg.getDataSize());
    reel.getChildFile ("notes.txt").replaceWithText ("mix notes");

    const auto inReel = [this] (const juce::String& options) {
        return runShell ("cd " + folder.getFullPathName().quoted() + " && " + meterCommand (options + " reel"));
    };

    // The reasons, in the order of the files' names; a truncated file is metered as well, and so is
    // the damaged one, to its bad sample.
    const std::pair<const char*, const char*> problems[] = {
        { "reel/cover.jpg", "is not audio: it reads as" },
        { "reel/nan.w64", "is damaged: at 0.021 s it holds samples that are not numbers" },
        { "reel/notes.txt", "is not audio: it is in no format that can be read" },
        { "reel/odd-codec.wav", "is in a format that is not read: it holds audio coded as 0x1234" },
        { "reel/truncated.wav", "is truncated: it ends after 0.700 s of the 8.300 s its header declares" },
    };

    // Text: every file in the summary, "no value" where there is none, the truncated one marked.
    const auto text = inReel ("");
    EXPECT_EQ (text.status, 1);
    const auto summary = juce::StringArray::fromLines (text.out.fromFirstOccurrenceOf ("\nfile ", true, false).trim());
    ASSERT_EQ (summary.size(), 8) << text.out;
    EXPECT_TRUE (summary[2].startsWith ("reel/good.wav") && summary[2].contains ("-20.0      0.0    -20.0    -20.0    -20.0      0.0")) << summary[2];
    EXPECT_TRUE (summary[6].startsWith ("reel/silent.wav") && summary[6].endsWith ("no value no value no value no value no value no value")) << summary[6];
    EXPECT_TRUE (summary[7].startsWith ("reel/truncated.wav") && summary[7].endsWith ("  truncated") && summary[7].contains ("no value")) << summary[7];
    EXPECT_TRUE (summary[3].startsWith ("reel/nan.w64") && summary[3].endsWith ("  damaged")) << summary[3];
    EXPECT_FALSE (text.out.contains ("inf"));

    for (const auto& [name, reason] : problems)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (text.err.contains (juce::String ("velmora-meter: ") + name + ": " + reason)) << text.err;
        if (! juce::String (reason).contains ("truncated") && ! juce::String (reason).contains ("damaged"))
        {
            EXPECT_TRUE (summary.joinIntoString ("\n").contains (juce::String (name).paddedRight (' ', 36) + "not metered: " + reason)) << text.out;
        }
    }

    // CSV: a row per file, the reason in the error column.
    const auto csv = inReel ("--csv -");
    const auto rows = juce::StringArray::fromLines (csv.out.trim());
    ASSERT_EQ (rows.size(), 8) << csv.out;
    const char* const rowStarts[] = {
        "\"reel/cover.jpg\",\"is not audio",
        "\"reel/good.wav\",,48000,2,4.000,",
        "\"reel/nan.w64\",\"is damaged: at 0.021 s",
        "\"reel/notes.txt\",\"is not audio",
        "\"reel/odd-codec.wav\",\"is in a format that is not read",
        "\"reel/silent.wav\",,48000,2,2.000,,,,,,,,,",
        "\"reel/truncated.wav\",\"is truncated: it ends after 0.700 s of the 8.300 s its header declares (metered to there)\",48000,1,0.700,-23.0"
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (rows[i + 1].startsWith (rowStarts[i])) << rows[i + 1];

    // JSON: the metered files (null where there is no value), then every problem.
    const auto document = juce::JSON::parse (inReel ("--json").out);
    const auto* files = document["files"].getArray();
    const auto* errors = document["errors"].getArray();
    ASSERT_TRUE (files != nullptr && errors != nullptr);
    ASSERT_EQ (files->size(), 4);
    EXPECT_EQ ((*files)[0]["file"].toString(), "reel/good.wav");
    EXPECT_TRUE ((*files)[1]["damaged"].toString().startsWith ("is damaged: at 0.021 s")) << (*files)[1]["damaged"].toString();
    EXPECT_NEAR (static_cast<double> ((*files)[1]["seconds"]), 0.021, 0.0005);
    EXPECT_TRUE ((*files)[2]["loudness"]["integratedLufs"].isVoid() && (*files)[2]["loudness"]["maximumTruePeakDbtp"].isVoid());
    EXPECT_EQ ((*files)[3]["truncated"].toString(), "it ends after 0.700 s of the 8.300 s its header declares");
    EXPECT_TRUE ((*files)[0]["truncated"].isVoid() && (*files)[0]["damaged"].isVoid());
    ASSERT_EQ (errors->size(), static_cast<int> (std::size (problems)));
    for (int i = 0; i < errors->size(); ++i)
    {
        EXPECT_EQ ((*errors)[i]["file"].toString(), problems[i].first);
        EXPECT_TRUE ((*errors)[i]["error"].toString().startsWith (problems[i].second)) << (*errors)[i]["error"].toString();
    }

    // JSON Lines: a line per report and a line per problem, in the files' order.
    const auto lines = juce::StringArray::fromLines (inReel ("--jsonl -").out.trim());
    juce::StringArray kinds;
    for (const auto& line : lines)
    {
        const auto parsed = juce::JSON::parse (line);
        kinds.add (parsed["file"].toString().fromFirstOccurrenceOf ("/", false, false) + (parsed.hasProperty ("error") ? " error" : " report"));
    }
    EXPECT_EQ (kinds.joinIntoString (", "),
               "cover.jpg error, good.wav report, nan.w64 report, nan.w64 error, notes.txt error, odd-codec.wav error, silent.wav report, "
               "truncated.wav report, truncated.wav error");

    // Not audio at all: left out when asked; the rest still counts.
    const auto skipping = inReel ("--skip-unknown --csv -");
    EXPECT_EQ (skipping.status, 1);
    EXPECT_EQ (juce::StringArray::fromLines (skipping.out.trim()).size(), 6);
    EXPECT_FALSE (skipping.out.contains ("cover.jpg") || skipping.out.contains ("notes.txt") || skipping.err.contains ("cover.jpg"));
}

TEST_F (VelmoraMeterCommand, FilesOpenedAtOnceEachGetTheirOwnReason)
{
    // Damaged files of two formats opened on many threads at once: each is named with what is wrong
    // with its own format, never another's.
    juce::String arguments;
    for (int i = 0; i < 24; ++i)
        for (const auto& [extension, format] :
             { std::pair<const char*, int> { "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 }, { "rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24 } })
        {
            const auto bad = folder.getChildFile (juce::String (i) + "." + extension);
            ASSERT_TRUE (writeSound (bad, tone ({ -20.0 }, 0.5), format));
            cut (bad, 30);
            arguments << bad.getFullPathName().quoted() << " ";
        }

    const auto run = runMeter ("--jobs 8 --csv - " + arguments);
    EXPECT_EQ (run.status, 1);
    const auto lines = juce::StringArray::fromLines (run.out.trim());
    ASSERT_EQ (lines.size(), 1 + 48) << run.out;

    for (int i = 1; i < lines.size(); ++i)
    {
        const bool wav = lines[i].contains (".wav\"");
        EXPECT_TRUE (lines[i].contains (wav ? "Error in WAV file" : "Error in RF64 file")) << lines[i];
    }
}

TEST_F (VelmoraMeterCommand, CutAndDamagedFilesAreMeteredToTheirLastGoodSampleAndSaySo)
{
    // Twenty seconds of tone in each format, cut at half its bytes, and with 4 KiB of garbage at
    // half (where the format can tell: PCM takes any bytes as samples). Each reads the whole file's
    // loudness over what it holds, flagged, the place named.
    struct Case
    {
        const char* extension;
        const char* coding;
        const char* cut; // what the cut one says
        const char* damaged; // what the damaged one says; null where garbage reads as samples
    };
    const Case cases[] = {
        { "wav", "-c:a pcm_s16le", "is truncated: it ends after 10.000 s of the 20.000 s", nullptr },
        { "flac", "-c:a flac", "is truncated: it ends after", "is damaged: decoding stops after" },
        { "ogg", "-c:a libvorbis", "is truncated: its stream breaks off after", "of its 20.000 s cannot be decoded" },
        { "opus", "-c:a libopus", "is truncated: its stream breaks off after", "of its 20.000 s cannot be decoded" },
        { "mp3", "-c:a libmp3lame", "is truncated: it ends after", "is damaged: decoding stops after" },
        { "m4a", "-c:a aac -movflags +faststart", "is truncated: it ends after", "is damaged: at " },
        { "mka", "-c:a flac", "is truncated: it ends after", "is damaged: at " },
        { "wv", "-c:a wavpack", "is truncated: it ends after 10.000 s of the 20.000 s", "is damaged: at " },
    };

    const auto source = file ("tone.wav");
    ASSERT_TRUE (writeSound (source, tone ({ -20.0, -20.0 }, 20.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extension);
        const auto whole = file ((juce::String ("whole.") + c.extension).toRawUTF8());
        ASSERT_EQ (
            runShell ("ffmpeg -nostdin -loglevel error -i " + source.getFullPathName().quoted() + " " + c.coding + " -y " + whole.getFullPathName().quoted())
                .status,
            0);

        const auto wholeFiles = juce::JSON::parse (runMeter ("--json " + whole.getFullPathName().quoted()).out)["files"];
        ASSERT_EQ (wholeFiles.size(), 1);
        const double steady = number (wholeFiles[0]["loudness"], "integratedLufs");

        juce::MemoryBlock bytes;
        ASSERT_TRUE (whole.loadFileAsData (bytes));
        const auto half = bytes.getSize() / 2;

        const auto cut = file ((juce::String ("cut.") + c.extension).toRawUTF8());
        cut.replaceWithData (bytes.getData(), half);

        const auto damaged = file ((juce::String ("damaged.") + c.extension).toRawUTF8());
        juce::Random garbage (7);
        for (size_t k = half; k < std::min (bytes.getSize(), half + 4096); ++k)
            bytes[k] = static_cast<char> (garbage.nextInt (256));
        damaged.replaceWithData (bytes.getData(), bytes.getSize());

        for (const auto& [f, said] : { std::pair<juce::File, const char*> { cut, c.cut }, { damaged, c.damaged } })
        {
            if (said == nullptr)
                continue;

            SCOPED_TRACE (f.getFileName());
            const auto run = runMeter ("--json " + f.getFullPathName().quoted());
            EXPECT_EQ (run.status, 1);
            EXPECT_TRUE (run.err.contains (said) && run.err.contains (" s") && run.err.contains ("(metered to there)")) << run.err;

            const auto files = juce::JSON::parse (run.out)["files"];
            ASSERT_EQ (files.size(), 1) << run.out;
            const double seconds = number (files[0], "seconds");
            EXPECT_GT (seconds, f == cut ? 8.0 : 9.0);
            EXPECT_LT (seconds, f == cut ? 10.5 : 19.5);
            EXPECT_NEAR (number (files[0]["loudness"], "integratedLufs"), steady, 0.05);
        }
    }
}

TEST_F (VelmoraMeterCommand, ControlCharactersInNamesAreShownNotObeyed)
{
    // A name with a terminal's escape (set the title) and a bell, metered and merged: shown as \xNN
    // in the text report, the summary and the error output, never written raw.
    const juce::String evil = juce::String ("take") + juce::String::charToString (0x1b) + "]0;owned" + juce::String::charToString (0x07) + ".wav";
    ASSERT_TRUE (writeSound (folder.getChildFile (evil), tone ({ -20.0, -20.0 }, 1.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    folder.getChildFile (juce::String ("bad") + juce::String::charToString (0x1b) + "[2J.wav").replaceWithText ("not audio");

    const auto run = runMeter (folder.getFullPathName().quoted());
    EXPECT_EQ (run.status, 1);
    for (const auto& text : { run.out, run.err })
    {
        EXPECT_FALSE (text.containsChar (0x1b) || text.containsChar (0x07)) << text;
        EXPECT_TRUE (text.contains ("\\x1b")) << text;
    }
    EXPECT_TRUE (run.out.contains ("take\\x1b]0;owned\\x07.wav")) << run.out;

    // The same names come back from JSON Lines merged into a summary.
    const auto lines = runMeter ("--jsonl - " + folder.getFullPathName().quoted()).out;
    file ("runs.jsonl").replaceWithText (lines, false, false, "\n");
    const auto summary = runMeter ("--merge " + path ("runs.jsonl"));
    EXPECT_FALSE (summary.out.containsChar (0x1b) || summary.err.containsChar (0x1b)) << summary.out << summary.err;
    EXPECT_TRUE (summary.out.contains ("\\x1b]0;owned\\x07.wav")) << summary.out;
}
