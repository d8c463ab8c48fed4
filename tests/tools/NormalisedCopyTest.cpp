// --apply: copies at the target's gain, metered again here; in the input's format where it can be
// written, dithered to integers, tags kept, no input written over, nothing left of a failed write.

#include "MeterCommand.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/xiphcomment.h>
#include <taglib/tpropertymap.h>

#include <cstring>

#include <ebur128.h>

using namespace velmora::test;

namespace
{
/** Four seconds of tone with a swell, at a level, then half a second of digital silence. */
Channels swellThenSilence (int channels, double levelDbfs)
{
    // No fade-in, so the swell below is the signal's one envelope: 4 s at 48 kHz give 192000
    // samples a channel.
    auto signal = tone (std::vector<double> (static_cast<size_t> (channels), levelDbfs), 4.0, 48000.0, 0.0);

    for (auto& channel : signal)
    {
        // The factor runs between 0.2 and 1.0 in a period of two seconds: 1.0 at n = 24000, 0.2
        // (14 dB lower) at n = 72000. The tone therefore never exceeds the level asked for, and
        // its loudness varies enough to give a loudness range.
        for (size_t n = 0; n < channel.size(); ++n)
            channel[n] *= static_cast<float> (0.6 + 0.4 * std::sin (2.0 * pi * 0.5 * static_cast<double> (n) / 48000.0));

        // The zeros come after the swell has been applied: 24000 of them make 216000 samples, 4.5
        // s. The silence checks on the copies count on this length.
        channel.resize (channel.size() + 24000, 0.0f);
    }

    return signal;
}

// The report's entry for a copy, from a new run of the meter on the written file, so a test
// compares what is on disk with what the first run claimed. A failed run is noted with EXPECT
// because ASSERT cannot be used in a function that returns a value.
juce::var meteredCopy (const juce::File& copy)
{
    const auto run = runMeter ("--json " + copy.getFullPathName().quoted());
    EXPECT_EQ (run.status, 0) << run.err;
    return juce::JSON::parse (run.out)["files"][0];
}

// The libsndfile format word of a file, or 0 when it cannot be opened. No format the tests expect
// is 0, so a missing or unreadable file fails the comparison made with it.
int formatOf (const juce::File& file)
{
    // Zeroed first, as libsndfile wants before it opens a file for reading.
    SF_INFO info {};
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (sound != nullptr)
        sf_close (sound);
    return sound != nullptr ? info.format : 0;
}
}

// One run of the meter for each input, its copy checked straight afterwards: the format first,
// then loudness and true peak from a second metering, then the samples of the closing silence,
// which tell whether dither was added.
TEST_F (VelmoraMeterCommand, CopiesReadTheTargetInTheirOwnFormatDitheredToIntegers)
{
    struct Case
    {
        const char* name;
        int format; // 0: made with ffmpeg from the WAV
        int channels;
        const char* copyName;
        int copyFormat;
        // At 32 the silence is not examined: the test for one step of dither takes integer copies
        // of fewer bits, and the test for exact zeros takes the floating-point WAV.
        int integerBits; // of the copy; 0 for floating point or lossy
    };
    // Most inputs keep their format. The MP3 and the M4A are the exceptions, both copied as 24-bit
    // FLAC under a new extension.
    const Case cases[] = {
        { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16 },
        { "pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, "pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24 },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0 },
        { "surround.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 6, "surround.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24 },
        { "long.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 2, "long.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 24 },
        { "take.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_32, 2, "take.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_32, 32 },
        { "take.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, "take.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24 },
        { "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16 },
        { "take.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, "take.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0 },
        { "take.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, "take.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 0 },
        { "take.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24 },
        { "take.m4a", 0, 2, "take.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24 },
    };

    // Two folders, because with --output a copy keeps its input's name and would otherwise land on
    // the input. The second folder is not created here: the meter has to make it.
    const auto in = folder.getChildFile ("in"), out = folder.getChildFile ("out");
    in.createDirectory();

    // Three of the cases end as take.flac in the same folder, so a copy must be checked within its
    // own turn, before a later run writes over it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto source = in.getChildFile (c.name);
        const auto signal = swellThenSilence (c.channels, -12.0);

        if (c.format != 0)
        {
            ASSERT_TRUE (writeSound (source, signal, c.format));
        }
        else
        {
            // The WAV to encode goes in the test's folder, outside the inputs' folder. ffmpeg
            // turns it into AAC, and -y lets it replace an older file without asking.
            ASSERT_TRUE (
                writeSound (folder.getChildFile ("m4a-source.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24)
                && runShell ("ffmpeg -nostdin -loglevel error -i " + path ("m4a-source.wav") + " -c:a aac -b:a 256k -y " + source.getFullPathName().quoted())
                        .status
                    == 0);
        }

        // One input per run, so that the cases sharing a copy's name do not meet in the same run,
        // where the second would be refused.
        const auto run = runMeter ("--target -23 --ceiling -1 --apply --output " + out.getFullPathName().quoted() + " " + source.getFullPathName().quoted());
        ASSERT_EQ (run.status, 0) << run.err;
        EXPECT_TRUE (run.out.contains ("Normalised copy")) << run.out;

        const auto copy = out.getChildFile (c.copyName);
        ASSERT_TRUE (copy.existsAsFile());
        // The masks keep the container and the sample encoding and drop the byte order bits, which
        // the table does not state.
        EXPECT_EQ (formatOf (copy) & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.copyFormat);

        const auto metered = meteredCopy (copy);
        EXPECT_EQ (static_cast<int> (metered["channels"]), c.channels);
        // The tolerance of 0.1 LU also has to cover the Vorbis and Opus copies, which are encoded
        // again after the gain is applied.
        EXPECT_NEAR (number (metered["loudness"], "integratedLufs"), -23.0, 0.1);
        EXPECT_LE (number (metered["loudness"], "maximumTruePeakDbtp"), -1.0);

        // The half second of digital silence at the end: one step of dither either way in an
        // integer copy, nothing in a floating-point one.
        if (c.integerBits > 0 && c.integerBits < 32)
        {
            const auto samples = readSound (copy);
            // One integer step on a scale where full scale is 1.0: for 16 bits 2^-15, or 1/32768;
            // for 24 bits 2^-23.
            const double step = std::ldexp (1.0, 1 - c.integerBits);
            int nonZero = 0;
            double largest = 0.0;

            // The last 20000 samples of the 24000 silent ones, which leaves a margin of 4000 after
            // the tone. The index is unsigned, so the copy must hold at least 20000 samples; these
            // signals have 216000.
            for (size_t n = samples[0].size() - 20000; n < samples[0].size(); ++n)
            {
                nonZero += samples[0][n] != 0.0f ? 1 : 0;
                largest = std::max (largest, std::abs (static_cast<double> (samples[0][n])));
            }

            // A quarter of 20000 is 5000, so 3000 leaves ample room for chance. Without dither the
            // count would be zero, as silence times any gain is still silence.
            EXPECT_GT (nonZero, 3000); // a quarter of them, on average

            // The small factor allows for rounding in the comparison; a sample two steps from zero
            // would still fail.
            EXPECT_LE (largest, step * 1.0001);
        }
        else if (c.format == (SF_FORMAT_WAV | SF_FORMAT_FLOAT))
        {
            const auto samples = readSound (copy);
            // Exactly zero: gain leaves silence as it is, and dither would show here as a small
            // non-zero value.
            EXPECT_EQ (samples[0].back(), 0.0f);
        }
    }

    // The inputs are as they were.
    for (const auto& c : cases)
    {
        // The M4A is passed over: its 0 says how it was made and is no format to compare with.
        if (c.format != 0)
        {
            EXPECT_EQ (formatOf (in.getChildFile (c.name)) & (SF_FORMAT_TYPEMASK | SF_FORMAT_SUBMASK), c.format) << c.name;
        }
    }
}

// Three checks on what a copy carries: a gain held back by the ceiling, confirmed by a second
// true-peak meter; text tags kept while the old gain tag is dropped; and a WAV's broadcast chunk
// with its loudness fields measured anew.
TEST_F (VelmoraMeterCommand, CopiesStopAtTheCeilingAndKeepTheirTags)
{
    // Quiet speech-like tone with sharp peaks: the gain to -14 LUFS would take its true peak far
    // over -1 dBTP, so the copy takes the largest gain the ceiling allows, and says so.
    const auto master = file ("master.flac");
    auto peaky = swellThenSilence (2, -30.0);
    // Seven single samples in each channel, at 12000, 36000 and so on to 156000, half a second
    // apart. At 0.5 they stand near -6 dBFS, so a ceiling of -1 dBTP leaves about 5 dB of gain,
    // far less than the tone needs to reach -14 LUFS.
    for (auto& channel : peaky)
        for (size_t n = 12000; n < 180000; n += 24000)
            channel[n] = 0.5f;
    ASSERT_TRUE (writeSound (master, peaky, SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    {
        // The braces end the tag object's life, and with it its hold on the file, before the meter
        // opens it.
        TagLib::FileRef tags (master.getFullPathName().toRawUTF8());
        auto properties = tags.file()->properties();
        properties.replace ("TITLE", TagLib::StringList ("Master"));
        properties.replace ("ARTIST", TagLib::StringList ("Someone"));
        // A gain that describes the input; on a copy at another level it would be wrong, so it
        // must not be carried over.
        properties.replace ("REPLAYGAIN_TRACK_GAIN", TagLib::StringList ("-3.00 dB"));
        tags.file()->setProperties (properties);
        ASSERT_TRUE (tags.save());
    }

    const auto run = runMeter ("--target streaming --ceiling -1 --apply --json " + path ("master.flac"));
    // Falling short of the target for the ceiling's sake is not an error: the status stays 0 and
    // the report tells of it.
    ASSERT_EQ (run.status, 0) << run.err;
    const auto report = juce::JSON::parse (run.out)["files"][0];
    const auto largest = number (report["target"], "largestGainDb");
    EXPECT_FALSE (static_cast<bool> (report["target"]["withinCeiling"]));
    // A twentieth of a dB under the ceiling, so that meters oversampling four times read it under too.
    EXPECT_NEAR (number (report["copy"], "gainDb"), largest - 0.05, 0.02);

    // With no --output the copy goes beside its input, with "-normalised" added to the name.
    const auto copy = file ("master-normalised.flac");
    EXPECT_EQ (report["copy"]["file"].toString(), copy.getFullPathName());
    const auto metered = meteredCopy (copy);
    EXPECT_LE (number (metered["loudness"], "maximumTruePeakDbtp"), -1.05);
    // The lower bound shows that the gain was not cut more than needed: the peak should sit at -1
    // less 0.05, and 0.07 dB is left for measurement and rounding.
    EXPECT_GE (number (metered["loudness"], "maximumTruePeakDbtp"), -1.12);

    // Under the ceiling by the meter delivery checks run too (libebur128, which oversamples four times).
    {
        double rate = 0.0;
        const auto samples = readSound (copy, &rate);
        ASSERT_EQ (samples.size(), 2u);
        auto* state = ebur128_init (2, static_cast<unsigned long> (rate), EBUR128_MODE_TRUE_PEAK);
        std::vector<float> interleaved;
        // libebur128 takes interleaved frames, while readSound gives planar channels. The count
        // passed below is in frames, not in single samples.
        for (size_t n = 0; n < samples[0].size(); ++n)
            interleaved.insert (interleaved.end(), { samples[0][n], samples[1][n] });
        ASSERT_EQ (ebur128_add_frames_float (state, interleaved.data(), samples[0].size()), EBUR128_SUCCESS);
        double peak = 0.0;
        for (unsigned int c = 0; c < 2; ++c)
        {
            double channelPeak = 0.0;
            ebur128_true_peak (state, c, &channelPeak);
            // The higher of the two channels counts, as a ceiling applies to each of them. The
            // values are linear, hence the conversion to decibels at the end.
            peak = std::max (peak, channelPeak);
        }
        ebur128_destroy (&state);
        EXPECT_LT (20.0 * std::log10 (peak), -1.0);
    }

    // Opened afresh from the copy, so the tags compared are those on disk.
    const TagLib::FileRef copied (copy.getFullPathName().toRawUTF8());
    const auto properties = copied.file()->properties();
    EXPECT_EQ (properties["TITLE"].toString(), TagLib::String ("Master"));
    EXPECT_EQ (properties["ARTIST"].toString(), TagLib::String ("Someone"));
    EXPECT_FALSE (properties.contains ("REPLAYGAIN_TRACK_GAIN"));

    // A WAV's broadcast information goes with it, its loudness fields stating the copy's own
    // loudness, not the input's.
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* wav = sf_open (file ("bwf.wav").getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    ASSERT_NE (wav, nullptr);
    // Zeroed, so the texts copied in below, shorter than their fields, stay terminated and unset
    // fields are zero.
    SF_BROADCAST_INFO broadcast {};
    std::strncpy (broadcast.description, "Evening news, take 3", sizeof (broadcast.description));
    std::strncpy (broadcast.originator, "Torresonante", sizeof (broadcast.originator));
    broadcast.version = 2;
    // The loudness fields hold hundredths: -1600 is -16.00 LUFS, 300 is 3.00 LU. Copied over
    // unchanged, -16.00 would fail against the copy's -23.
    broadcast.loudness_value = -1600;
    broadcast.loudness_range = 300;
    broadcast.max_true_peak_level = -100;
    broadcast.max_momentary_loudness = -1200;
    broadcast.max_shortterm_loudness = -1400;
    // Sent before the samples, since libsndfile takes the broadcast chunk before audio is written.
    sf_command (wav, SFC_SET_BROADCAST_INFO, &broadcast, sizeof (broadcast));
    const auto signal = swellThenSilence (1, -20.0);
    sf_writef_float (wav, signal[0].data(), static_cast<sf_count_t> (signal[0].size()));
    sf_close (wav);

    ASSERT_EQ (runMeter ("--target r128 --apply " + path ("bwf.wav")).status, 0);
    const auto copyReadings = meteredCopy (file ("bwf-normalised.wav"))["loudness"];
    SNDFILE* copiedWav = sf_open (file ("bwf-normalised.wav").getFullPathName().toRawUTF8(), SFM_READ, &info);
    ASSERT_NE (copiedWav, nullptr);
    SF_BROADCAST_INFO copiedBroadcast {};
    EXPECT_EQ (sf_command (copiedWav, SFC_GET_BROADCAST_INFO, &copiedBroadcast, sizeof (copiedBroadcast)), SF_TRUE);
    sf_close (copiedWav);
    EXPECT_STREQ (copiedBroadcast.description, "Evening news, take 3");
    EXPECT_EQ (copiedBroadcast.version, 2);

    const std::pair<int16_t, const char*> fields[] = { { copiedBroadcast.loudness_value, "integratedLufs" },
                                                       { copiedBroadcast.loudness_range, "loudnessRangeLu" },
                                                       { copiedBroadcast.max_true_peak_level, "maximumTruePeakDbtp" },
                                                       { copiedBroadcast.max_momentary_loudness, "maximumMomentaryLufs" },
                                                       { copiedBroadcast.max_shortterm_loudness, "maximumShortTermLufs" } };
    // Storing hundredths rounds by up to 0.005, and the report's figures are rounded as well;
    // 0.006 covers both.
    for (const auto& [hundredths, name] : fields)
        EXPECT_NEAR (hundredths / 100.0, number (copyReadings, name), 0.006) << name;
    // The loop shows that the fields agree with the copy's metering; this ties them to the target
    // itself.
    EXPECT_NEAR (copiedBroadcast.loudness_value / 100.0, -23.0, 0.06);
}

// Two clashes of names, with an input and with another copy, both refused with status 1 and a
// message naming the file.
TEST_F (VelmoraMeterCommand, CopiesNeverReplaceAnInputNorEachOther)
{
    ASSERT_TRUE (writeSound (file ("take.wav"), swellThenSilence (2, -20.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("take.flac"), swellThenSilence (2, -20.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("take.mp3"), swellThenSilence (2, -20.0), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    const auto before = file ("take.wav").loadFileAsString();

    // Into the inputs' own folder under their own names: refused, the inputs untouched.
    const auto own = runMeter ("--target r128 --apply --output " + folder.getFullPathName().quoted() + " " + path ("take.wav"));
    // Status 1 is for a file that could not be dealt with; a command line that makes no sense
    // gives 2, as at the end of this test.
    EXPECT_EQ (own.status, 1);
    EXPECT_TRUE (own.err.contains ("take.wav: no copy: it would be written over an input")) << own.err;
    EXPECT_EQ (file ("take.wav").loadFileAsString(), before);

    // The FLAC and the MP3 (copied as FLAC) would share a name: the first named has it.
    const auto shared = runMeter ("--target r128 --apply --jobs 3 " + path ("take.mp3") + " " + path ("take.flac") + " " + path ("take.wav"));
    EXPECT_EQ (shared.status, 1);
    EXPECT_TRUE (shared.err.contains ("take.flac: no copy: " + file ("take-normalised.flac").getFullPathName() + " is the copy of "
                                      + file ("take.mp3").getFullPathName()))
        << shared.err;
    // A refused copy does not stop the others: the WAV, named last, still gets its own.
    EXPECT_TRUE (file ("take-normalised.wav").existsAsFile());
    EXPECT_EQ (formatOf (file ("take-normalised.flac")) & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24); // the MP3's

    // Without a target there is no gain to apply.
    EXPECT_EQ (runMeter ("--apply " + path ("take.wav")).status, 2);
}

TEST_F (VelmoraMeterCommand, ACopyThatCannotBeFinishedLeavesNothingBehind)
{
    // Thirty seconds of 24-bit stereo (5 MB) into a process that may write no file over 1 MB.
    auto signal = swellThenSilence (2, -20.0);
    for (auto& channel : signal)
        for (int i = 0; i < 3; ++i)
            channel.insert (channel.end(), channel.begin(), channel.begin() + 48000 * 3);

    ASSERT_TRUE (writeSound (file ("long.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    // A folder of its own, made beforehand, so that whatever is found in it afterwards was left by
    // the failed run.
    const auto out = folder.getChildFile ("out");
    out.createDirectory();

    const auto run =
        runShell ("ulimit -f 1024; " + meterCommand ("--target r128 --apply --output " + out.getFullPathName().quoted() + " " + path ("long.wav")));
    EXPECT_EQ (run.status, 1);
    EXPECT_TRUE (run.err.contains ("long.wav: no copy: the copy cannot be written")) << run.err;
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    // Counted again with hidden files, so a temporary file under a dotted name is caught too.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

// Gains worked out track by track would bring both files to -20 LUFS and their difference to 0;
// the album's single gain has to leave it at 6 dB.
TEST_F (VelmoraMeterCommand, AnAlbumsCopiesKeepTheirBalance)
{
    // Two tracks 6 dB apart: the album's gain brings the album to the target and both copies by
    // the same gain.
    ASSERT_TRUE (writeSound (file ("1.wav"), swellThenSilence (2, -14.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("2.wav"), swellThenSilence (2, -20.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));

    const auto run = runMeter ("--album --target -20 --apply --json " + path ("1.wav") + " " + path ("2.wav"));
    ASSERT_EQ (run.status, 0) << run.err;
    const auto document = juce::JSON::parse (run.out);
    const double albumGain = number (document["album"]["target"], "gainDb");

    double copies[2] {};
    for (int i = 0; i < 2; ++i)
    {
        const auto& report = document["files"][i];
        // The gain reported for a copy is the album's, not the one its own loudness would call
        // for.
        EXPECT_NEAR (number (report["copy"], "gainDb"), albumGain, 0.02);
        copies[i] = number (meteredCopy (file (i == 0 ? "1-normalised.wav" : "2-normalised.wav"))["loudness"], "integratedLufs");
        // The metered copy must confirm it: the input's own loudness moved by the album's gain.
        EXPECT_NEAR (copies[i], number (report["loudness"], "integratedLufs") + albumGain, 0.05);
    }

    EXPECT_NEAR (copies[0] - copies[1], 6.0, 0.05);
}

TEST_F (VelmoraMeterCommand, ACopyIsExactlyAsLongAsItsInputSays)
{
    // AAC pads its end to a whole frame; the container says how long the programme is. The copy
    // holds that many frames, whatever the sizes the decoder and the copy are read in.
    for (const double seconds : { 7.0, 13.0 })
    {
        SCOPED_TRACE (seconds);
        ASSERT_TRUE (writeSound (file ("take.wav"), tone ({ -20.0, -20.0 }, seconds, 44100.0, 0.1), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100.0));
        ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a aac -y " + path ("take.m4a")).status, 0);
        // Removed so that the second turn cannot pass on the copy left by the first.
        file ("take-normalised.flac").deleteFile();

        const auto run = runMeter ("--target r128 --apply --json " + path ("take.m4a"));
        ASSERT_EQ (run.status, 0) << run.err;
        // Compared exactly: padding counted as programme would make the duration longer than what
        // was encoded.
        EXPECT_EQ (number (juce::JSON::parse (run.out)["files"][0], "seconds"), seconds);

        double rate = 0.0;
        const auto copy = readSound (file ("take-normalised.flac"), &rate);
        ASSERT_FALSE (copy.empty());
        // With AAC frames of 1024 samples, 7 s are 308700 samples and fill 302 frames, 309248
        // samples: 548 too many. For 13 s, 573300 samples, the excess is 140. Either would show
        // here.
        EXPECT_EQ (copy[0].size(), static_cast<size_t> (seconds * 44100.0));
    }
}

TEST_F (VelmoraMeterCommand, CopiesKeepTheirCoverArtAndTheContainersTags)
{
    // A FLAC and an MP3 with a front cover, and a Matroska file whose tags only FFmpeg's libraries
    // read: each copy (FLAC) holds the same picture and the same title.
    const juce::String cover ("\x89PNG\r\n\x1a\n a picture's bytes");
    ASSERT_TRUE (writeSound (file ("take.wav"), swellThenSilence (2, -20.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (file ("album.flac"), swellThenSilence (2, -20.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a libmp3lame -y " + path ("single.mp3")).status, 0);
    ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a flac -metadata title='Evening news' -metadata artist=Someone -y "
                         + path ("live.mka"))
                   .status,
               0);

    // The same bytes are written to both inputs and compared with the copies. They need not form a
    // picture that can be decoded, as just their identity is checked.
    const TagLib::ByteVector pictureBytes (cover.toRawUTF8(), static_cast<unsigned int> (cover.getNumBytesAsUTF8()));
    {
        TagLib::FLAC::File flac (file ("album.flac").getFullPathName().toRawUTF8());
        auto* picture = new TagLib::FLAC::Picture();
        picture->setType (TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType ("image/png");
        picture->setData (pictureBytes);
        // The file takes ownership of the picture, so it is not deleted here. The same goes for
        // the frame added to the MP3's tag below.
        flac.addPicture (picture);
        flac.xiphComment (true)->setTitle ("Evening news");
        ASSERT_TRUE (flac.save());

        TagLib::MPEG::File mp3 (file ("single.mp3").getFullPathName().toRawUTF8());
        auto* apic = new TagLib::ID3v2::AttachedPictureFrame();
        apic->setType (TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        apic->setMimeType ("image/png");
        apic->setPicture (pictureBytes);
        // The argument makes TagLib create the tag if the file has none, so the later call without
        // it finds one.
        mp3.ID3v2Tag (true)->addFrame (apic);
        mp3.ID3v2Tag()->setTitle ("Evening news");
        ASSERT_TRUE (mp3.save());
    }

    const auto out = folder.getChildFile ("out");
    const auto run = runMeter ("--target r128 --apply --output " + out.getFullPathName().quoted() + " " + path ("album.flac") + " " + path ("single.mp3") + " "
                               + path ("live.mka"));
    ASSERT_EQ (run.status, 0) << run.err;

    // The names are those of the copies: the MP3 and the Matroska file come out with a .flac
    // extension. The Matroska input was given no picture, so its copy must have none.
    for (const auto& [name, hasPicture] : { std::pair<const char*, bool> { "album.flac", true }, { "single.flac", true }, { "live.flac", false } })
    {
        SCOPED_TRACE (name);
        TagLib::FLAC::File flac (out.getChildFile (name).getFullPathName().toRawUTF8());
        ASSERT_TRUE (flac.isValid());
        EXPECT_EQ (flac.properties()["TITLE"].toString(), TagLib::String ("Evening news"));
        // An ASSERT, because front() below needs a list that is not empty.
        ASSERT_EQ (flac.pictureList().size(), hasPicture ? 1u : 0u);
        if (hasPicture)
        {
            EXPECT_EQ (flac.pictureList().front()->data(), pictureBytes);
            EXPECT_EQ (flac.pictureList().front()->type(), TagLib::FLAC::Picture::FrontCover);
        }
    }
}

TEST_F (VelmoraMeterCommand, ContainerTagsThatAreNotUtf8ReachTheCopyReadAsLatin1)
{
    // A Matroska file tagged by a tool that wrote Latin-1 (the title) and one that cut a character
    // short (the comment, and the end of a tag's name): the copy is made, and holds the texts with
    // every byte read as the Latin-1 character of its number.
    ASSERT_TRUE (writeSound (file ("take.wav"), swellThenSilence (2, -20.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    // The shell's printf makes the raw bytes from octal: 363 is 0xF3, 342 202 are 0xE2 0x82, the
    // start of a three-byte UTF-8 character, and 303 is 0xC3, a lead byte with nothing after it.
    // None of the three is valid UTF-8 where it stands.
    ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -i " + path ("take.wav") + " -c:a flac -metadata \"title=$(printf 'Canci\\363n')\""
                         + " -metadata \"comment=$(printf 'corto \\342\\202')\" -metadata \"$(printf 'NOTA\\303')=una nota\" -y " + path ("take.mka"))
                   .status,
               0);

    const auto out = folder.getChildFile ("out");
    const auto run = runMeter ("--target r128 --apply --output " + out.getFullPathName().quoted() + " " + path ("take.mka"));
    // The malformed tag name is covered here: it must not make the run fail.
    ASSERT_EQ (run.status, 0) << run.err;

    TagLib::FLAC::File flac (out.getChildFile ("take.flac").getFullPathName().toRawUTF8());
    ASSERT_TRUE (flac.isValid());
    const auto properties = flac.properties();
    // The byte 0xF3 becomes the character U+00F3, which in UTF-8 is C3 B3.
    EXPECT_EQ (properties["TITLE"].toString().to8Bit (true), "Canci\xc3\xb3n");
    // Both bytes of the cut character are kept, one character each: 0xE2 becomes U+00E2 (C3 A2)
    // and 0x82 becomes U+0082 (C2 82).
    EXPECT_EQ (properties["COMMENT"].toString().to8Bit (true), "corto \xc3\xa2\xc2\x82");
}
