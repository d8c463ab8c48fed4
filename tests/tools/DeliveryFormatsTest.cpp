// The containers and codecs of delivery, read through FFmpeg's libraries: small files made here with
// Debian's ffmpeg from a WAV, each read to the loudness of the WAV it came from.

#include "MeterCommand.h"

#include <map>
#include <string>

using namespace velmora::test;

namespace
{
/** Six seconds of something like music: two partials and a little noise under a slow swell, each
    channel at its own level. */
Channels programme (const std::vector<double>& levelsDbfs)
{
    const double rate = 48000.0;
    const auto length = static_cast<size_t> (samplesFor (rate, 6.0));
    // The fixed seed gives the same noise in each run, and the channels draw on one generator in
    // turn, so each gets noise of its own.
    juce::Random noise (1234);
    Channels channels;

    for (size_t c = 0; c < levelsDbfs.size(); ++c)
    {
        std::vector<float> x (length);

        for (size_t n = 0; n < length; ++n)
        {
            const double t = static_cast<double> (n) / rate;
            // The swell moves between 0.2 and 1.0 every two seconds, so the highest short-term
            // loudness is a reading apart from the integrated one.
            const double swell = 0.6 + 0.4 * std::sin (2.0 * pi * 0.5 * t);
            // The upper partial is shifted by one radian per channel, so the channels are not
            // scaled copies of each other. The weights 0.6 and 0.3 and the noise's 0.1 add up to
            // 1.0, so a channel stays within its level: at -12 dBFS, within about 0.25.
            const double partials = 0.6 * std::sin (2.0 * pi * 220.0 * t) + 0.3 * std::sin (2.0 * pi * 1375.0 * t + static_cast<double> (c));
            x[n] = static_cast<float> (fromDecibels (levelsDbfs[c]) * swell * (partials + 0.1 * (noise.nextDouble() * 2.0 - 1.0)));
        }

        channels.push_back (x);
    }

    return channels;
}

// Joins the channel names of one file's report, such as "left right", so that two layouts compare
// as one string, order included. The report must hold a layout array.
juce::String layoutOf (const juce::var& report)
{
    juce::StringArray names;
    for (const auto& name : *report["layout"].getArray())
        names.add (name.toString());
    return names.joinIntoString (" ");
}
}

TEST_F (VelmoraMeterCommand, DeliveryFormatsReadToTheLoudnessOfTheirSource)
{
    // The speakers stand in the order of the levels given to programme, so the LFE is the fourth
    // channel, at -12 dBFS. BS.1770 leaves the LFE out and weights the side channels up, so
    // channels put in the wrong places would shift the loudness.
    const std::vector<int> fivePointOne { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT,     SF_CHANNEL_MAP_CENTER,
                                          SF_CHANNEL_MAP_LFE,  SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT };
    ASSERT_TRUE (writeSound (file ("mono.wav"), programme ({ -16.0 }), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("stereo.wav"), programme ({ -14.0, -19.0 }), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("surround.wav"), programme ({ -18.0, -20.0, -16.0, -12.0, -24.0, -26.0 }), SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 48000.0,
                             fivePointOne));

    struct Case
    {
        const char* name;
        const char* source;
        const char* encoding; // ffmpeg's options between the input and the output
        bool lossless;
        double seconds; // what a gapless file reads; 0: not checked (the codec's delay stays)
    };
    // The file's name also picks its container, since ffmpeg goes by the extension unless the
    // options name a format, as -f mxf_opatom does.
    const Case cases[] = {
        { "aac.m4a", "stereo", "-c:a aac -b:a 256k", false, 6.0 },
        { "aac-no-edit-list.m4a", "stereo", "-c:a aac -b:a 256k -use_editlist 0", false, 0.0 },
        { "aac-5.1.mp4", "surround", "-c:a aac -b:a 512k", false, 6.0 },
        { "alac.m4a", "stereo", "-c:a alac", true, 6.0 },
        { "alac-mono.mov", "mono", "-c:a alac", true, 6.0 },
        { "pcm.mov", "stereo", "-c:a pcm_s24le", true, 6.0 },
        { "flac-5.1.mkv", "surround", "-c:a flac", true, 6.0 },
        { "float.mkv", "stereo", "-c:a pcm_f32le", true, 6.0 },
        { "opus.mkv", "stereo", "-c:a libopus -b:a 256k", false, 6.0 },
        { "opus-mono.webm", "mono", "-c:a libopus -b:a 128k", false, 6.0 },
        { "aac.mkv", "stereo", "-c:a aac -b:a 256k", false, 0.0 },
        { "ac3-5.1.ac3", "surround", "-c:a ac3 -b:a 640k", false, 0.0 },
        { "wavpack.wv", "stereo", "-c:a wavpack", true, 6.0 },
        { "wavpack-5.1.wv", "surround", "-c:a wavpack", true, 6.0 },
        { "pcm-opatom.mxf", "mono", "-c:a pcm_s24le -f mxf_opatom", true, 6.0 },
    };

    // The WAVs are metered first by the same command, so each case is checked against that reading
    // and not against a fixed figure.
    std::map<juce::String, juce::var> sources;
    for (const auto* source : { "mono", "stereo", "surround" })
        sources[source] = json (path ((juce::String (source) + ".wav").toRawUTF8()))["files"][0];

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto made = runShell ("ffmpeg -nostdin -loglevel error -i " + path ((juce::String (c.source) + ".wav").toRawUTF8()) + " " + c.encoding + " -y "
                                    + path (c.name));
        ASSERT_EQ (made.status, 0) << made.err;

        const auto report = json (path (c.name))["files"][0];
        const auto& source = sources[c.source];
        // Lossless codecs return the same samples, so 0.01 leaves room for rounding only; a lossy
        // codec changes the signal and gets 0.1.
        const double tolerance = c.lossless ? 0.01 : 0.1;

        EXPECT_EQ (layoutOf (report), layoutOf (source));
        EXPECT_NEAR (number (report["loudness"], "integratedLufs"), number (source["loudness"], "integratedLufs"), tolerance);
        EXPECT_NEAR (number (report["loudness"], "maximumShortTermLufs"), number (source["loudness"], "maximumShortTermLufs"), tolerance);

        // True peak rests on single samples and the curve between them, which lossy coding can
        // alter more than the loudness.
        if (c.lossless)
        {
            EXPECT_NEAR (number (report["loudness"], "maximumTruePeakDbtp"), number (source["loudness"], "maximumTruePeakDbtp"), 0.01);
        }

        // An exact comparison: one sample of delay or padding left in would already add 1/48000 s.
        if (c.seconds > 0.0)
        {
            EXPECT_DOUBLE_EQ (number (report, "seconds"), c.seconds);
        }
    }

    // An MXF as broadcasters deliver it, with its picture: the sound is read.
    const auto mxf = runShell ("ffmpeg -nostdin -loglevel error -f lavfi -i color=black:s=720x576:r=25:d=6 -i " + path ("stereo.wav")
                               + " -map 0:v -map 1:a -c:v mpeg2video -c:a pcm_s24le -f mxf -y " + path ("picture.mxf"));
    ASSERT_EQ (mxf.status, 0) << mxf.err;
    // The picture is mapped first, so the sound is the file's second stream and has to be found
    // past the video.
    const auto fromMxf = json (path ("picture.mxf"))["files"][0];
    EXPECT_NEAR (number (fromMxf["loudness"], "integratedLufs"), number (sources["stereo"]["loudness"], "integratedLufs"), 0.01);
}

TEST_F (VelmoraMeterCommand, StreamChoosesAmongAContainersAudioStreams)
{
    ASSERT_TRUE (writeSound (file ("loud.wav"), tone ({ -14.0, -14.0 }, 4.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("quiet.wav"), tone ({ -30.0 }, 4.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    const auto made = runShell ("ffmpeg -nostdin -loglevel error -i " + path ("loud.wav") + " -i " + path ("quiet.wav") + " -map 0:a -map 1:a -c:a flac -y "
                                + path ("two.mkv"));
    ASSERT_EQ (made.status, 0) << made.err;

    struct Case
    {
        const char* option;
        int status;
        double integrated;
        const char* layout;
    };
    // Streams count from 1, and the first is the default. The tone at -14 dBFS in both channels
    // reads -14 LUFS; the quiet one has a single channel, which halves the power, so -30 reads
    // -33.
    const Case cases[] = { { "", 0, -14.0, "left right" }, { "--stream 1", 0, -14.0, "left right" }, { "--stream 2", 0, -33.0, "mono" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.option);
        const auto report = json (juce::String (c.option) + " " + path ("two.mkv"), c.status)["files"][0];
        EXPECT_NEAR (number (report["loudness"], "integratedLufs"), c.integrated, 0.05);
        EXPECT_EQ (layoutOf (report), c.layout);
    }

    // A stream that is not there, in a container or in a file of one stream, is named as such.
    const auto missing = runMeter ("--stream 3 " + path ("two.mkv") + " " + path ("loud.wav"));
    // Both files are refused in one run: the first refusal must not keep the second from being
    // named.
    EXPECT_EQ (missing.status, 1);
    EXPECT_TRUE (missing.err.contains ("two.mkv: has 2 audio streams, not the 3 --stream asks for")) << missing.err;
    EXPECT_TRUE (missing.err.contains ("loud.wav: has one audio stream, not the 3 --stream asks for")) << missing.err;
}

TEST_F (VelmoraMeterCommand, FiveOneReadsTheSameInEveryContainerItsChannelsWhereTheyAre)
{
    // Five channels of 997 Hz and a loud 50 Hz LFE, as a WAV in the usual order (L R C LFE Ls Rs).
    // Each container stores them in its own order (Ogg: L C R Ls Rs LFE) and says so in its own way;
    // read anywhere else, the LFE would be weighed as a front channel and read some 10 LU louder.
    const double rate = 48000.0;
    Channels signal (6, std::vector<float> (static_cast<size_t> (samplesFor (rate, 8.0))));
    for (size_t n = 0; n < signal[0].size(); ++n)
        for (size_t c = 0; c < 6; ++c)
            signal[c][n] = c == 3 ? static_cast<float> (fromDecibels (-6.0) * std::sin (2.0 * pi * 50.0 * static_cast<double> (n) / rate))
                                  : static_cast<float> (fromDecibels (-26.0) * std::sin (2.0 * pi * 997.0 * static_cast<double> (n) / rate));
    ASSERT_TRUE (writeSound (file ("source.wav"), signal, SF_FORMAT_WAV | SF_FORMAT_PCM_24));

    const auto wav = json (path ("source.wav"))["files"][0];
    ASSERT_EQ (layoutOf (wav), "L R C LFE Ls Rs");
    const double expected = number (wav["loudness"], "integratedLufs");

    const std::pair<const char*, const char*> containers[] = {
        { "wavex.wav", "-c:a pcm_s24le -rf64 never -write_bext 0" },
        { "take.flac", "-c:a flac" },
        { "take.ogg", "-c:a libvorbis -q:a 6" },
        { "take.opus", "-c:a libopus -b:a 384k -mapping_family 1" },
        { "take.aiff", "-c:a pcm_s24be" },
        { "take.caf", "-c:a pcm_s24le" },
        { "take.w64", "-c:a pcm_s24le" },
        { "take.mkv", "-c:a flac" },
        { "take.m4a", "-c:a aac -b:a 384k" },
        { "take.ac3", "-c:a ac3 -b:a 448k" },
        { "take.wv", "-c:a wavpack" },
    };

    for (const auto& [name, coding] : containers)
    {
        SCOPED_TRACE (name);
        ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -channel_layout 5.1 -i " + path ("source.wav") + " " + coding + " -y " + path (name)).status, 0);
        const auto report = json (path (name))["files"][0];
        EXPECT_NEAR (number (report["loudness"], "integratedLufs"), expected, 0.1);

        // Every position once, and the LFE's name on the loud channel.
        auto names = juce::StringArray::fromTokens (layoutOf (report), " ", "");
        const auto lfe = names.indexOf ("LFE");
        ASSERT_GE (lfe, 0) << layoutOf (report);
        EXPECT_GT (number (report["channelTruePeaks"][lfe], "maximumTruePeakDbtp"), -10.0); // the others peak at -26
        EXPECT_LT (number (report["channelTruePeaks"][lfe == 0 ? 1 : 0], "maximumTruePeakDbtp"), -20.0);
        names.sort (false);
        EXPECT_EQ (names.joinIntoString (" "), "C L LFE Ls R Rs");
    }
}

TEST_F (VelmoraMeterCommand, AnAiffReadsTheChannelOrderItsChanChunkStates)
{
    // Five channels of 997 Hz and a loud 50 Hz LFE last, as an AIFF whose CHAN chunk says so (Core
    // Audio's MPEG 5.1 C: L C R Ls Rs LFE): it reads as the same programme in the usual order.
    const double rate = 48000.0;
    const auto channel = [rate] (bool lfe) {
        std::vector<float> x (static_cast<size_t> (samplesFor (rate, 6.0)));
        for (size_t n = 0; n < x.size(); ++n)
            x[n] = static_cast<float> (lfe ? fromDecibels (-6.0) * std::sin (2.0 * pi * 50.0 * static_cast<double> (n) / rate)
                                           : fromDecibels (-26.0) * std::sin (2.0 * pi * 997.0 * static_cast<double> (n) / rate));
        return x;
    };
    ASSERT_TRUE (writeSound (file ("usual.wav"), { channel (false), channel (false), channel (false), channel (true), channel (false), channel (false) },
                             SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_TRUE (writeSound (file ("last.wav"), { channel (false), channel (false), channel (false), channel (false), channel (false), channel (true) },
                             SF_FORMAT_WAV | SF_FORMAT_PCM_24));
    ASSERT_EQ (runShell ("ffmpeg -nostdin -loglevel error -channel_layout 5.1 -i " + path ("last.wav") + " -c:a pcm_s24be -y " + path ("take.aiff")).status, 0);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file ("take.aiff").loadFileAsData (bytes));
    const std::string aiff (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto chan = aiff.find ("CHAN");
    ASSERT_NE (chan, std::string::npos);
    ASSERT_EQ (static_cast<uint8_t> (bytes[chan + 9]), 121u); // ffmpeg's MPEG 5.1 A
    bytes[chan + 9] = static_cast<char> (123); // MPEG 5.1 C
    ASSERT_TRUE (file ("take.aiff").replaceWithData (bytes.getData(), bytes.getSize()));

    const auto expected = number (json (path ("usual.wav"))["files"][0]["loudness"], "integratedLufs");
    const auto report = json (path ("take.aiff"))["files"][0];
    EXPECT_NEAR (number (report["loudness"], "integratedLufs"), expected, 0.05);
    EXPECT_EQ (layoutOf (report), "L C R Ls Rs LFE");
}
