/*
 * Turns loudness figures into gain tags and writes them into an existing file. writeGainTags picks
 * both the scheme (ReplayGain or R128) and the writer from the libsndfile format: tagXiph where
 * tags are Vorbis comments, tagMp3 for ID3v2. Each writer opens the file with TagLib, has putInto
 * take out old tags of the same names before it adds the new, and saves. The result is the list of
 * tags written or, as a plain string, the reason for none.
 */
#include "GainTags.h"

#include <sndfile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cmath>
#include <type_traits>
#include <vector>

namespace velmora::cli
{

namespace
{
    constexpr double replayGainReference = -18.0; // LUFS
    constexpr double r128Reference = -23.0;

    using Tags = std::vector<std::pair<juce::String, juce::String>>;

    // A track at -9.5 LUFS gets a gain of -18 + 9.5, "-8.50 dB"; a true peak of -1 dBTP gets
    // 10^(-1/20), "0.891251". A peak over 0 dBTP gives a ratio above 1.
    Tags replayGainTags (const GainTagValues& v)
    {
        const auto gain = [] (double lufs) { return juce::String (replayGainReference - lufs, 2) + " dB"; };
        const auto peak = [] (double dbtp) { return juce::String (std::pow (10.0, dbtp / 20.0), 6); };

        Tags tags { { "REPLAYGAIN_TRACK_GAIN", gain (v.trackLufs) }, { "REPLAYGAIN_TRACK_PEAK", peak (v.trackPeakDbtp) } };

        // Album tags go in as a pair: with either figure absent, neither is written.
        if (v.albumLufs && v.albumPeakDbtp)
        {
            tags.emplace_back ("REPLAYGAIN_ALBUM_GAIN", gain (*v.albumLufs));
            tags.emplace_back ("REPLAYGAIN_ALBUM_PEAK", peak (*v.albumPeakDbtp));
        }

        return tags;
    }

    /** Q7.8: a 16-bit integer of 1/256 dB. */
    juce::String q78 (double db) { return juce::String (juce::jlimit (-32768, 32767, juce::roundToInt (256.0 * db))); }

    // A track at -9.5 LUFS gives -23 + 9.5 = -13.5 dB, written as -13.5 * 256, "-3456". q78 holds
    // the number within 16 bits, so gains stop at -128 dB and just under 128 dB. No peak is
    // written in this scheme, so the album gain needs only the album's loudness.
    Tags r128Tags (const GainTagValues& v)
    {
        Tags tags { { "R128_TRACK_GAIN", q78 (r128Reference - v.trackLufs) } };

        if (v.albumLufs)
            tags.emplace_back ("R128_ALBUM_GAIN", q78 (r128Reference - *v.albumLufs));

        return tags;
    }

    // The encoding is named because TagLib otherwise takes a char string as Latin-1.
    TagLib::String text (const juce::String& s) { return TagLib::String (s.toRawUTF8(), TagLib::String::UTF8); }

    /** Vorbis comments: the keys replaced whatever their case (taken out first, with `alsoOut`). */
    void putInto (TagLib::Ogg::XiphComment& comment, const Tags& tags, const juce::StringArray& alsoOut = {})
    {
        std::vector<TagLib::String> out;

        // Keys are only collected here, since removing a field would change the map being walked.
        // Names in `tags` must match whole, those in `alsoOut` by their start, so "REPLAYGAIN_"
        // covers track and album fields alike.
        for (const auto& [key, values] : comment.fieldListMap())
        {
            const auto name = juce::String::fromUTF8 (key.toCString (true));

            for (const auto& [tag, value] : tags)
                if (name.equalsIgnoreCase (tag))
                    out.push_back (key);

            for (const auto& prefix : alsoOut)
                if (name.startsWithIgnoreCase (prefix))
                    out.push_back (key);
        }

        for (const auto& key : out)
            comment.removeFields (key);

        for (const auto& [tag, value] : tags)
            comment.addField (text (tag), text (value), true);
    }

    /** ID3v2: a TXXX frame each, replacing any of the same description whatever its case. */
    void putInto (TagLib::ID3v2::Tag& tag, const Tags& tags)
    {
        std::vector<TagLib::ID3v2::Frame*> out;

        // TXXX frames share one frame ID and are told apart by their description. They are
        // collected first because removeFrame changes the tag's lists, and deletes the frame as
        // well.
        for (auto* frame : tag.frameList ("TXXX"))
            if (auto* user = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*> (frame))
                for (const auto& [key, value] : tags)
                    if (juce::String::fromUTF8 (user->description().toCString (true)).equalsIgnoreCase (key))
                        out.push_back (frame);

        for (auto* frame : out)
            tag.removeFrame (frame);

        for (const auto& [key, value] : tags)
            tag.addFrame (new TagLib::ID3v2::UserTextIdentificationFrame (text (key), TagLib::StringList (text (value)), TagLib::String::UTF8));
    }

    juce::StringArray written (const Tags& tags)
    {
        juce::StringArray list;
        for (const auto& [key, value] : tags)
            list.add (key + "=" + value);
        return list;
    }

    template <typename TagLibFile>
    TagLib::Ogg::XiphComment* commentOf (TagLibFile& f)
    {
        // A FLAC file may have no comment block, so one is made on demand; a second call returns
        // the same one.
        if constexpr (std::is_same_v<TagLibFile, TagLib::FLAC::File>)
            return f.xiphComment (true);
        else
            return f.tag();
    }

    template <typename TagLibFile>
    std::variant<juce::StringArray, juce::String> tagXiph (const juce::File& file, const Tags& tags, const juce::StringArray& alsoOut = {})
    {
        TagLibFile f (file.getFullPathName().toRawUTF8(), false);

        if (! f.isValid() || commentOf (f) == nullptr)
            return juce::String ("not tagged: TagLib cannot read it");

        putInto (*commentOf (f), tags, alsoOut);
        return f.save() ? std::variant<juce::StringArray, juce::String> (written (tags)) : juce::String ("not tagged: it cannot be written");
    }

    /** Reads an ID3v2.3 tag's frames as they are. TagLib brings every frame up to version 2.4 as
        it reads it, dropping those 2.4 no longer has (TRDA, TSIZ, EQUA, RVAD, TIME, TDAT); a tag
        written back in its own version 2.3 keeps them, and the readers that know only 2.3 still
        read it. */
    template <typename Method>
    struct ArgumentOf;

    // For a pointer to a const member function that returns bool, the compiler deduces the type of
    // its one parameter. A method of another shape leaves Type undefined and does not compile.
    template <typename Class, typename Argument>
    struct ArgumentOf<bool (Class::*) (Argument) const>
    {
        using Type = Argument;
    };

    class FramesAsTheyAre : public TagLib::ID3v2::FrameFactory
    {
        // The frame header's type is the framework's own (a protected one): taken from the method.
        using FrameHeader = ArgumentOf<decltype (&FramesAsTheyAre::updateFrame)>::Type;

    public:
        static FramesAsTheyAre& instance()
        {
            // The MPEG file keeps a pointer to its factory, which therefore has to outlive it; a
            // function's static does.
            static FramesAsTheyAre factory;
            return factory;
        }

    protected:
        // True keeps a frame, false has TagLib drop it. Version 3 frames return before the base
        // method can convert or refuse them; other versions take the usual path.
        bool updateFrame (FrameHeader header) const override { return header->version() == 3 || TagLib::ID3v2::FrameFactory::updateFrame (header); }
    };

    std::variant<juce::StringArray, juce::String> tagMp3 (const juce::File& file, const Tags& tags)
    {
        TagLib::MPEG::File f (file.getFullPathName().toRawUTF8(), &FramesAsTheyAre::instance(), false);

        if (! f.isValid())
            return juce::String ("not tagged: TagLib cannot read it");

        // The tag keeps its version: 2.3 stays 2.3 (a new tag is 2.4).
        const auto version = f.hasID3v2Tag() && f.ID3v2Tag()->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
        putInto (*f.ID3v2Tag (true), tags);
        // StripNone leaves ID3v1 and APE tags in the file, and DoNotDuplicate stops TagLib from
        // copying ID3v2 values into ID3v1. An ID3v2.2 tag goes out as 2.4, as only 2.3 is kept.
        const bool saved = f.save (TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate);
        return saved ? std::variant<juce::StringArray, juce::String> (written (tags)) : juce::String ("not tagged: it cannot be written");
    }
}

std::variant<juce::StringArray, juce::String> writeGainTags (const juce::File& file, int format, const GainTagValues& values)
{
    const int major = format & SF_FORMAT_TYPEMASK, subtype = format & SF_FORMAT_SUBMASK;

    if (major == SF_FORMAT_FLAC)
        return tagXiph<TagLib::FLAC::File> (file, replayGainTags (values));

    // Vorbis and Opus share the Ogg container, so the codec decides. An Ogg file with another
    // codec falls through to the refusal at the end.
    if (major == SF_FORMAT_OGG && subtype == SF_FORMAT_VORBIS)
        return tagXiph<TagLib::Ogg::Vorbis::File> (file, replayGainTags (values));

    if (major == SF_FORMAT_OGG && subtype == SF_FORMAT_OPUS)
        return tagXiph<TagLib::Ogg::Opus::File> (file, r128Tags (values), { "REPLAYGAIN_" });

    if (major == SF_FORMAT_MPEG)
        return tagMp3 (file, replayGainTags (values));

    return juce::String ("not tagged: gain tags are written to FLAC, Ogg Vorbis, Opus and MP3 files");
}

} // namespace velmora::cli
