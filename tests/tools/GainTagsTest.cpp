// --tag: ReplayGain 2.0 and R128 gain tags written into the inputs, read back with TagLib and with
// ffprobe; the audio and the other tags as they were.

#include "MeterCommand.h"

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cstring>
#include <map>
#include <string>

using namespace velmora::test;

namespace
{
juce::String tagOf (const juce::File& file, const char* key)
{
    const TagLib::FileRef f (file.getFullPathName().toRawUTF8());
    const auto properties = f.file()->properties();
    return properties.contains (key) ? juce::String::fromUTF8 (properties[key].toString().toCString (true)) : juce::String();
}

void setTags (const juce::File& file, std::initializer_list<std::pair<const char*, const char*>> tags)
{
    TagLib::FileRef f (file.getFullPathName().toRawUTF8());
    auto properties = f.file()->properties();
    for (const auto& [key, value] : tags)
        properties.replace (key, TagLib::StringList (value));
    f.file()->setProperties (properties);
    ASSERT_TRUE (f.save());
}

/** What ffprobe reads of a file's tags, format and stream alike, by upper-case key. */
std::map<juce::String, juce::String> probedTags (const juce::File& file)
{
    const auto run = runShell ("ffprobe -v error -show_entries format_tags:stream_tags -of default=noprint_wrappers=1 " + file.getFullPathName().quoted());
    std::map<juce::String, juce::String> tags;
    for (const auto& line : juce::StringArray::fromLines (run.out))
        if (line.startsWith ("TAG:"))
            tags[line.fromFirstOccurrenceOf ("TAG:", false, false).upToFirstOccurrenceOf ("=", false, false).toUpperCase()] =
                line.fromFirstOccurrenceOf ("=", false, false);
    return tags;
}

/** The CRC of an Ogg page: polynomial 0x04c11db7, most significant bit first. */
uint32_t oggCrc (const uint8_t* data, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<uint32_t> (data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

/** Sets the output gain in an Ogg Opus file's identification header (its first page). */
void setOpusOutputGain (const juce::File& file, double db)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    auto* d = static_cast<uint8_t*> (bytes.getData());
    const size_t header = 27u + d[26];
    ASSERT_EQ (std::memcmp (d + header, "OpusHead", 8), 0);

    const auto gain = static_cast<int16_t> (std::lround (db * 256.0));
    d[header + 16] = static_cast<uint8_t> (gain & 0xff);
    d[header + 17] = static_cast<uint8_t> ((gain >> 8) & 0xff);

    size_t page = header;
    for (size_t s = 0; s < d[26]; ++s)
        page += d[27 + s];

    std::memset (d + 22, 0, 4);
    const auto crc = oggCrc (d, page);
    for (int i = 0; i < 4; ++i)
        d[22 + i] = static_cast<uint8_t> (crc >> (8 * i));

    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

/** A file's bytes from an offset to its end. */
juce::MemoryBlock bytesFrom (const juce::File& file, size_t offset)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + offset, bytes.getSize() - offset);
}

/** The size of an MP3's ID3v2 tag at its start, with its header (syncsafe length). */
size_t id3v2Length (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* d = static_cast<const uint8_t*> (bytes.getData());
    if (std::memcmp (d, "ID3", 3) != 0)
        return 0;
    return 10u + ((size_t { d[6] } << 21) | (size_t { d[7] } << 14) | (size_t { d[8] } << 7) | d[9]);
}
}

TEST_F (VelmoraMeterCommand, GainTagsAreWrittenAndReadBackWithTheAudioAndOtherTagsAsTheyWere)
{
    struct Case
    {
        const char* name;
        int format;
        double level;
    };
    const Case cases[] = {
        { "1.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, -12.0 },
        { "2.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, -20.0 },
        { "3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, -16.0 },
        { "4.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, -24.0 },
    };

    juce::String arguments;
    std::map<juce::String, Channels> audioBefore;
    juce::MemoryBlock mp3FramesBefore;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (writeSound (file (c.name), tone ({ c.level, c.level - 3.0 }, 6.0, 48000.0, 0.2), c.format));
        setTags (file (c.name), { { "TITLE", c.name }, { "ARTIST", "Someone" }, { "REPLAYGAIN_TRACK_GAIN", "+9.99 dB" } });
        audioBefore[c.name] = readSound (file (c.name));
        arguments << path (c.name) << " ";
    }

    mp3FramesBefore = bytesFrom (file ("3.mp3"), id3v2Length (file ("3.mp3")));

    const auto run = runMeter ("--tag --album --json " + arguments);
    ASSERT_EQ (run.status, 0) << run.err;
    const auto document = juce::JSON::parse (run.out);
    const double albumLufs = number (document["album"]["loudness"], "integratedLufs");
    const double albumPeak = number (document["album"]["loudness"], "maximumTruePeakDbtp");

    for (int i = 0; i < static_cast<int> (std::size (cases)); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        const auto f = file (c.name);
        const auto loudness = document["files"][i]["loudness"];
        const double lufs = number (loudness, "integratedLufs"), peak = number (loudness, "maximumTruePeakDbtp");
        const bool opus = juce::String (c.name).endsWith (".opus");

        // The figures are those of the report (which prints them to the thousandth), in the
        // tags' own forms: "-4.52 dB", a linear peak, Q7.8 for Opus. TagLib and ffprobe read them alike.
        std::map<juce::String, double> expected;
        if (opus)
        {
            expected["R128_TRACK_GAIN"] = 256.0 * (-23.0 - lufs);
            expected["R128_ALBUM_GAIN"] = 256.0 * (-23.0 - albumLufs);
        }
        else
        {
            expected["REPLAYGAIN_TRACK_GAIN"] = -18.0 - lufs;
            expected["REPLAYGAIN_TRACK_PEAK"] = std::pow (10.0, peak / 20.0);
            expected["REPLAYGAIN_ALBUM_GAIN"] = -18.0 - albumLufs;
            expected["REPLAYGAIN_ALBUM_PEAK"] = std::pow (10.0, albumPeak / 20.0);
        }

        const auto probed = probedTags (f);
        for (const auto& [key, value] : expected)
        {
            SCOPED_TRACE (key);
            const auto written = tagOf (f, key.toRawUTF8());
            EXPECT_EQ (probed.count (key) ? probed.at (key) : juce::String(), written);
            EXPECT_TRUE (document["files"][i]["tags"].hasProperty (key));

            const double tolerance = opus ? 0.51 : key.endsWith ("_GAIN") ? 0.0051 : value * 1.2e-4;
            EXPECT_NEAR (written.getDoubleValue(), value, tolerance) << written;
            EXPECT_EQ (written.endsWith (" dB"), key.startsWith ("REPLAYGAIN") && key.endsWith ("_GAIN")) << written;
        }

        // Opus players ignore ReplayGain tags, so the stale one goes; elsewhere it was replaced.
        EXPECT_EQ (tagOf (f, "REPLAYGAIN_TRACK_GAIN").isEmpty(), opus);
        EXPECT_EQ (tagOf (f, "TITLE"), juce::String (c.name));
        EXPECT_EQ (tagOf (f, "ARTIST"), "Someone");
        EXPECT_TRUE (readSound (f) == audioBefore[c.name]);
    }

    EXPECT_TRUE (bytesFrom (file ("3.mp3"), id3v2Length (file ("3.mp3"))) == mp3FramesBefore);

    // Formats with no gain tags are named, and count.
    ASSERT_TRUE (writeSound (file ("take.wav"), tone ({ -20.0 }, 2.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const auto wav = runMeter ("--tag " + path ("take.wav"));
    EXPECT_EQ (wav.status, 1);
    EXPECT_TRUE (wav.err.contains ("take.wav: not tagged: gain tags are written to FLAC, Ogg Vorbis, Opus and MP3 files")) << wav.err;
}

TEST_F (VelmoraMeterCommand, OpusGainsAddToTheOutputGainOfTheStreamsHeader)
{
    // The same stream with +6 dB in its header: the decoder applies it, so it reads 6 LU louder,
    // and the R128 gain, applied on top of it, is 6 dB lower: both reach -23 LUFS.
    ASSERT_TRUE (writeSound (file ("plain.opus"), tone ({ -20.0, -20.0 }, 5.0, 48000.0, 0.2), SF_FORMAT_OGG | SF_FORMAT_OPUS));
    ASSERT_TRUE (file ("plain.opus").copyFileTo (file ("gained.opus")));
    setOpusOutputGain (file ("gained.opus"), 6.0);

    const auto document = json ("--tag " + path ("plain.opus") + " " + path ("gained.opus"));
    const double plain = number (document["files"][0]["loudness"], "integratedLufs");
    const double gained = number (document["files"][1]["loudness"], "integratedLufs");
    EXPECT_NEAR (gained - plain, 6.0, 0.01);

    const double plainTag = tagOf (file ("plain.opus"), "R128_TRACK_GAIN").getDoubleValue() / 256.0;
    const double gainedTag = tagOf (file ("gained.opus"), "R128_TRACK_GAIN").getDoubleValue() / 256.0;
    EXPECT_NEAR (plain + plainTag, -23.0, 0.01);
    EXPECT_NEAR (gained + gainedTag, -23.0, 0.01);
    EXPECT_NEAR (plainTag - gainedTag, 6.0, 0.01);
}

TEST_F (VelmoraMeterCommand, AnId3v23TagStaysVersion23WithEveryFrame)
{
    // An MP3 whose ID3v2.3 tag holds frames version 2.4 dropped (TRDA, TSIZ): tagged, it keeps its
    // version and every frame, the gains added, so that readers of 2.3 alone still read it.
    ASSERT_TRUE (writeSound (file ("bare.wav"), tone ({ -20.0, -20.0 }, 3.0, 44100.0, 0.1), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100.0));
    ASSERT_EQ (
        runShell ("ffmpeg -nostdin -loglevel error -i " + path ("bare.wav") + " -c:a libmp3lame -write_id3v2 0 -write_xing 0 -y " + path ("bare.mp3")).status,
        0);

    const auto frame = [] (const char* id, const juce::String& text) {
        juce::MemoryOutputStream f;
        const auto body = text.toStdString();
        f.write (id, 4);
        const auto size = static_cast<uint32_t> (body.size() + 1);
        for (int shift : { 24, 16, 8, 0 })
            f.writeByte (static_cast<char> ((size >> shift) & 0xff));
        f.writeShort (0);
        f.writeByte (0); // Latin-1
        f.write (body.data(), body.size());
        return f.getMemoryBlock();
    };
    juce::MemoryOutputStream frames;
    for (const auto& [id, text] : { std::pair<const char*, const char*> { "TIT2", "Evening news" }, { "TRDA", "3rd January 2027" }, { "TSIZ", "529200" } })
        frames << frame (id, text);

    juce::MemoryOutputStream tagged;
    tagged.write ("ID3\x03\x00\x00", 6);
    const auto tagSize = static_cast<uint32_t> (frames.getDataSize());
    for (int shift : { 21, 14, 7, 0 })
        tagged.writeByte (static_cast<char> ((tagSize >> shift) & 0x7f));
    tagged << frames.getMemoryBlock();
    juce::MemoryBlock audio;
    ASSERT_TRUE (file ("bare.mp3").loadFileAsData (audio));
    tagged << audio;
    ASSERT_TRUE (file ("take.mp3").replaceWithData (tagged.getData(), tagged.getDataSize()));

    const auto run = runMeter ("--tag " + path ("take.mp3"));
    ASSERT_EQ (run.status, 0) << run.err;

    juce::MemoryBlock after;
    ASSERT_TRUE (file ("take.mp3").loadFileAsData (after));
    const std::string tag (static_cast<const char*> (after.getData()), std::min<size_t> (after.getSize(), 4096));
    EXPECT_EQ (tag[3], 3); // the version
    for (const auto* id : { "TIT2", "TRDA", "TSIZ", "TXXX" })
        EXPECT_NE (tag.find (id), std::string::npos) << id;
    EXPECT_TRUE (tagOf (file ("take.mp3"), "REPLAYGAIN_TRACK_GAIN").endsWith (" dB")) << tagOf (file ("take.mp3"), "REPLAYGAIN_TRACK_GAIN");
    EXPECT_EQ (tagOf (file ("take.mp3"), "TITLE"), "Evening news");
}
