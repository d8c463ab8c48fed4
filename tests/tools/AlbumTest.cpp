// An album against its tracks: its maxima are the largest of the tracks', and its integrated
// loudness that of all the tracks' gating blocks together (worked out here from the tracks' own
// loudness and lengths), in the JSON, the CSV, the text and the gain tags written into the tracks.

#include "MeterCommand.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cmath>

using namespace velmora::test;

namespace
{
/** A track: a steady 1 kHz tone (below -200: silence), with a one-sample spike of `spikeDbfs`. */
struct Track
{
    double levelDbfs;
    double seconds;
    double spikeDbfs = -300.0;
};

Channels trackSignal (const Track& t)
{
    auto signal = tone ({ t.levelDbfs, t.levelDbfs }, t.seconds, 48000.0, 0.0);
    if (t.spikeDbfs > -200.0)
        signal[0][signal[0].size() / 2] = static_cast<float> (fromDecibels (t.spikeDbfs));
    return signal;
}

/** The 400 ms gating blocks a steady track of this length holds (a new one every 100 ms). */
double blocksOf (double seconds) { return seconds < 0.4 ? 0.0 : std::floor ((seconds - 0.4) / 0.1 + 1e-9) + 1.0; }

juce::String tagOf (const juce::File& file, const char* key)
{
    const TagLib::FileRef f (file.getFullPathName().toRawUTF8());
    const auto properties = f.file()->properties();
    return properties.contains (key) ? juce::String::fromUTF8 (properties[key].toString().toCString (true)) : juce::String();
}
} // namespace

TEST_F (VelmoraMeterCommand, AnAlbumIsItsTracksTogether)
{
    struct Case
    {
        const char* what;
        std::vector<Track> tracks;
    };
    const Case cases[] = {
        { "tracks of different loudness, lengths and peaks", { { -20.0, 6.0 }, { -30.0, 4.0, -3.0 }, { -24.0, 5.0, -8.0 } } },
        { "a silent track among them", { { -20.0, 5.0 }, { -300.0, 3.0 }, { -26.0, 4.0, -6.0 } } },
        { "one track alone", { { -23.0, 5.0, -2.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String arguments;
        std::vector<juce::File> files;
        for (size_t i = 0; i < c.tracks.size(); ++i)
        {
            files.push_back (file ((juce::String (c.what).substring (0, 3) + juce::String (i) + ".flac").toRawUTF8()));
            ASSERT_TRUE (writeSound (files.back(), trackSignal (c.tracks[i]), SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
            arguments << files.back().getFullPathName().quoted() << " ";
        }

        const auto run = runMeter ("--album --tag --json " + arguments);
        EXPECT_EQ (run.status, juce::String (c.what) == "a silent track among them" ? 1 : 0) << run.err; // a silent track is not tagged
        const auto document = juce::JSON::parse (run.out);
        const auto album = document["album"]["loudness"];
        ASSERT_TRUE (album.isObject()) << run.out;

        // The album's maxima are the largest of its tracks'.
        for (const auto* name : { "maximumTruePeakDbtp", "maximumMomentaryLufs", "maximumShortTermLufs" })
        {
            double largest = -1000.0;
            for (const auto& report : *document["files"].getArray())
                if (! report["loudness"][name].isVoid())
                    largest = std::max (largest, static_cast<double> (report["loudness"][name]));
            EXPECT_NEAR (number (album, name), largest, 0.0015) << name;
        }

        // Its integrated loudness is the energy of all the tracks' blocks together: each track's
        // blocks weighed by their number, silent blocks left out by the absolute gate.
        double energy = 0.0, blocks = 0.0;
        for (size_t i = 0; i < c.tracks.size(); ++i)
        {
            const auto loudness = document["files"][static_cast<int> (i)]["loudness"]["integratedLufs"];
            if (loudness.isVoid())
                continue;
            energy += blocksOf (c.tracks[i].seconds) * std::pow (10.0, static_cast<double> (loudness) / 10.0);
            blocks += blocksOf (c.tracks[i].seconds);
        }
        const double expected = 10.0 * std::log10 (energy / blocks);
        EXPECT_NEAR (number (album, "integratedLufs"), expected, 0.02);

        // The CSV's album row and the text summary say the same.
        const auto csv = juce::StringArray::fromLines (runMeter ("--album --csv - " + arguments).out.trim());
        const auto albumRow = juce::StringArray::fromTokens (csv[csv.size() - 1], ",", "\"");
        EXPECT_EQ (albumRow[0].unquoted(), "album");
        EXPECT_NEAR (albumRow[5].getDoubleValue(), number (album, "integratedLufs"), 0.0005);
        EXPECT_NEAR (albumRow[11].getDoubleValue(), number (album, "maximumTruePeakDbtp"), 0.0005);
        const auto text = runMeter ("--album " + arguments).out;
        EXPECT_TRUE (text.contains ("\nalbum ") && text.contains (juce::String (number (album, "integratedLufs"), 1))) << text;

        // Every track tagged carries the album's gain and peak.
        for (size_t i = 0; i < files.size(); ++i)
        {
            if (c.tracks[i].levelDbfs < -200.0)
                continue;
            // The JSON's thousandths against the tag's hundredths.
            EXPECT_NEAR (tagOf (files[i], "REPLAYGAIN_ALBUM_GAIN").getDoubleValue(), -18.0 - number (album, "integratedLufs"), 0.0051);
            EXPECT_NEAR (20.0 * std::log10 (tagOf (files[i], "REPLAYGAIN_ALBUM_PEAK").getDoubleValue()), number (album, "maximumTruePeakDbtp"), 0.0006);
        }
    }
}
