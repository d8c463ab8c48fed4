// Writes the seed corpora and dictionaries of the fuzz targets into a folder: a subfolder per target
// ("state", "theme", "settings", "audio") and a dictionary per target beside them. Everything is made
// here, with the plug-in's own code and libsndfile, and the inputs earlier runs found are added.

#include "FuzzSupport.h"

#include "prefs/Preferences.h"
#include "processor/VelmoraAudioProcessor.h"
#include "report/ReportFormats.h"
#include "support/FuzzFindings.h"
#include "themes/FamilyThemes.h"
#include "themes/ThemeFiles.h"
#include "themes/ThemePalette.h"

#include <sndfile.h>

#include <cmath>
#include <iostream>

namespace
{
// Set once by main before any seed function runs; the paths of seeds and dictionaries are resolved
// against it.
juce::File out;

// Makes the target's subfolder on demand and replaces a seed of the same name, so a second run
// into one folder refreshes it. An empty block leaves no file, since replaceWithData then deletes
// it.
void writeSeed (const char* target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = out.getChildFile (target).getChildFile (name);
    file.getParentDirectory().createDirectory();
    velmora::fuzz::require (file.replaceWithData (bytes.getData(), bytes.getSize()), "cannot write a seed");
}

// The UTF-8 count leaves out the terminating null, so the seed ends with the text's last
// character.
void writeText (const char* target, const juce::String& name, const juce::String& text)
{
    writeSeed (target, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// A libFuzzer dictionary holds one quoted token to a line, with backslashes and quotes escaped.
void writeDictionary (const char* target, const juce::StringArray& tokens)
{
    juce::String text;

    // Backslashes are doubled before quotes are escaped; the other way round, the backslash put
    // before each quote would be doubled too. The token id=" becomes "id=\"".
    for (const auto& token : tokens)
        text << "\"" << token.replace ("\\", "\\\\").replace ("\"", "\\\"") << "\"\n";

    out.getChildFile (juce::String (target) + ".dict").replaceWithText (text);
}

// The count is clamped to the block's size, so asking for too much gives the whole block.
juce::MemoryBlock firstBytes (const juce::MemoryBlock& bytes, size_t count) { return juce::MemoryBlock (bytes.getData(), juce::jmin (count, bytes.getSize())); }

void stateSeeds()
{
    // Each save starts from a fresh processor, so one seed's changes do not reach the next. The
    // block is returned as well as written, for the cut-short seed.
    const auto save = [] (const juce::String& name, const std::function<void (velmora::VelmoraAudioProcessor&)>& change) {
        velmora::VelmoraAudioProcessor processor;
        change (processor);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        writeSeed ("state", name, block);
        return block;
    };

    const auto plain = save ("defaults", [] (auto&) {});
    // Parameter values here are normalised: 1.0 is the top of a parameter's range whatever its
    // unit, 0.0 the bottom.
    save ("every-parameter-high", [] (auto& p) {
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (1.0f);
    });
    save ("every-parameter-low-and-a-size", [] (auto& p) {
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (0.0f);

        p.editorWidth.exchange (960);
        p.editorHeight.exchange (540);
    });

    // Blocks an older or later version, or a careless host, might hand back.
    const auto block = [] (const juce::String& xmlText) {
        juce::MemoryBlock b;
        // Wraps the XML in the binary form JUCE processors save. The parsed pointer is used
        // unchecked, so the text passed in must be well-formed XML.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), b);
        return b;
    };
    writeSeed ("state", "old-scale", block ("<STATE uiScale=\"1.5\"><PARAM id=\"mode\" value=\"2\"/></STATE>"));
    // Well-formed XML with awkward contents: a size in exponent form, a negative one, a value that
    // is not a number, the same id twice, and a nested PARAM with no value.
    writeSeed ("state", "extras",
               block ("<STATE uiW=\"1e4\" uiH=\"-5\" otro=\"x\"><PARAM id=\"mode\" value=\"nan\"/><PARAM id=\"mode\" value=\"1\"/>"
                      "<PARAM id=\"zzz\" value=\"3\"/><HIJO><PARAM id=\"cal\"/></HIJO></STATE>"));
    // Half of a real block: the text length in its header now promises more than follows.
    writeSeed ("state", "cut-short", firstBytes (plain, plain.getSize() / 2));
    writeSeed ("state", "found-not-utf8", velmora::test::fuzzedStateBlock());

    writeDictionary ("state",
                     { "VC2!", "<STATE", "</STATE>", "<PARAM", "/>", "id=\"", "value=\"", "uiW=\"", "uiH=\"", "uiScale=\"", "mode", "nan", "inf", "-1e308",
                       "1e4", "20000", "20001" });
}

void themeSeeds()
{
    for (int i = 0; i < velmora::familyThemeCount; ++i)
    {
        // The flag passed to familyTheme alternates with the index, so neighbouring families are
        // written with different values of it.
        const auto file = out.getChildFile ("theme").getChildFile (juce::String (velmora::familyKey (i)) + velmora::ThemeFiles::extension);
        velmora::fuzz::require (velmora::writeThemeFile (velmora::familyTheme (i, i % 2 == 0), file), "cannot write a theme seed");
    }

    // One attribute per role, in two spellings by turns: role 0 gets a lower-case colour with its
    // #, role 1 an upper-case one without it and with spaces around.
    juce::String attributes;
    for (int role = 0; role < velmora::colourRoleCount; ++role)
        attributes << velmora::roleKey (role) << "=\"" << (role % 2 == 0 ? "#0b1311" : " 2FC08A ") << "\" ";

    writeText ("theme", "no-name.tstema", "<tstema " + attributes + "/>");
    writeSeed ("theme", "found-not-utf8.tstema", velmora::test::fuzzedThemeFile());
    writeSeed ("theme", "found-hex-reference.tstema", velmora::test::fuzzedHexReferenceThemeFile());
    writeSeed ("theme", "found-misnested.tstema", velmora::test::fuzzedMisnestedThemeFile());
    writeSeed ("theme", "found-long-attributes.tstema", velmora::test::fuzzedLongAttributesAfterText());
    // Once its references are decoded the name holds angle brackets, an ampersand, a letter
    // outside ASCII and a line break.
    writeText ("theme", "escaped-name.tstema", "<TSTEMA nombre=\"&lt;Ma&#241;ana&gt; &amp; &#10;\" " + attributes + "><hijo/></TSTEMA>");

    juce::StringArray tokens { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                               "<TSTEMA",
                               "</TSTEMA>",
                               "/>",
                               "nombre=\"",
                               "version=\"1\"",
                               "#",
                               "&amp;",
                               "&#",
                               "<!--",
                               "-->",
                               "<![CDATA[",
                               "]]>",
                               "<!DOCTYPE" };

    // The keys come from roleKey, so the dictionary follows the list of roles when it changes.
    for (int role = 0; role < velmora::colourRoleCount; ++role)
        tokens.add (juce::String (velmora::roleKey (role)) + "=\"");

    writeDictionary ("theme", tokens);
}

void settingsSeeds()
{
    // Written by the plug-in's own store, in a home folder of this run's own.
    const auto home = velmora::fuzz::scratchFolder ("velmora-seeds-home");
    // Must come before the first preference is touched, or the writes below could land in the
    // user's own settings. XDG_CONFIG_HOME goes too, as it would take precedence over the folder
    // under HOME. Both changes last for the rest of the process, ffmpeg's runs included.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    velmora::writePreference ("lang", true);
    velmora::writePreference ("tips", false);
    velmora::writePreference ("theme", 1);
    velmora::writePreference ("temaPropio", "familia:jade");
    // A value that is itself markup, with quotes, which the store has to carry inside its own XML.
    velmora::writePreference ("otraFuncion", "<DATOS a=\"1\"><B/></DATOS>");

    juce::MemoryBlock written;
    velmora::Preferences::file().loadFileAsData (written);
    writeSeed ("settings", "written", written);
    // Multiplied before dividing, so the cut falls at two thirds: 300 bytes give 200.
    writeSeed ("settings", "cut-short", firstBytes (written, written.getSize() * 2 / 3));
    writeSeed ("settings", "found-instruction", velmora::test::fuzzedSettingsFile());
    writeSeed ("settings", "found-binary", velmora::test::fuzzedBinarySettingsFile());
    writeSeed ("settings", "found-overlong", velmora::test::fuzzedOverlongSettingsFile());
    writeSeed ("settings", "found-nested", velmora::test::fuzzedNestedSettingsFile());
    writeSeed ("settings", "found-text-value", velmora::test::fuzzedTextValueSettingsFile());
    writeSeed ("settings", "found-misnested", velmora::test::fuzzedMisnestedSettingsFile());
    writeSeed ("settings", "found-long-name-after-text", velmora::test::fuzzedLongNameAfterTextSettingsFile());
    writeText ("settings", "one-value", "<PROPERTIES><VALUE name=\"lang\" val=\"0\"/></PROPERTIES>");
    // The bytes wanted are in memory by now; the folder is removed, though HOME still names it.
    home.deleteRecursively();

    writeDictionary ("settings",
                     { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<PROPERTIES>", "</PROPERTIES>", "<VALUE", "name=\"", "val=\"", "/>", "lang", "tips",
                       "theme", "temaPropio", "familia:", "&amp;", "&#" });
}

/** Containers of delivery, made by Debian's ffmpeg: 50 ms of a tone in each. */
void mediaSeeds()
{
    // ffmpeg does not create folders, so this one must exist already; audioSeeds makes it before
    // calling here.
    const auto folder = out.getChildFile ("audio");
    // File name and encoder options. The extension picks the container, except for the MXF file,
    // which forces its own with -f; its -ac 1 comes after the command's -ac 2 and wins, so that
    // file is mono.
    const std::pair<const char*, const char*> seeds[] = {
        { "aac.m4a", "-c:a aac -b:a 32k" }, { "alac.m4a", "-c:a alac" },
        { "pcm.mov", "-c:a pcm_s16le" },    { "flac.mkv", "-c:a flac" },
        { "opus.webm", "-c:a libopus" },    { "wavpack.wv", "-c:a wavpack" },
        { "ac3.ac3", "-c:a ac3" },          { "pcm.mxf", "-c:a pcm_s16le -f mxf_opatom -ac 1" },
    };

    for (const auto& [name, encoding] : seeds)
    {
        const auto file = folder.getChildFile (name);
        // With -y a file from an earlier run is overwritten, and quoting keeps a path with spaces
        // one word for the shell.
        const auto command = juce::String ("ffmpeg -nostdin -loglevel error -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=0.05 -ac 2 ") + encoding
            + " -y " + file.getFullPathName().quoted();
        velmora::fuzz::require (std::system (command.toRawUTF8()) == 0, "ffmpeg cannot write a seed");

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        writeSeed ("audio", juce::String ("cut-") + name, firstBytes (bytes, bytes.getSize() / 2));
    }
}

void audioSeeds()
{
    struct Seed
    {
        const char* name;
        // A libsndfile container combined with a sample encoding.
        int format;
        int channels;
    };
    const Seed seeds[] = {
        { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2 },   { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2 },
        { "mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1 },    { "surround.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 6 },
        { "pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2 }, { "flac16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2 },
        { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2 },  { "rf64.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2 },
    };

    for (const auto& seed : seeds)
    {
        // 50 ms of a 1 kHz tone at 8 kHz, the lowest rate the meter takes.
        const auto file = out.getChildFile ("audio").getChildFile (seed.name);
        // sf_open creates the file but not its folder.
        file.getParentDirectory().createDirectory();

        SF_INFO info {};
        // When writing, libsndfile takes rate, channels and format from here; they must be set
        // before sf_open.
        info.samplerate = 8000;
        info.channels = seed.channels;
        info.format = seed.format;
        SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
        velmora::fuzz::require (sound != nullptr, "libsndfile cannot write a seed");

        // 0.05 s at 8000 Hz is 400 frames, with the channels interleaved: six channels make 2400
        // floats.
        std::vector<float> frames (400 * static_cast<size_t> (seed.channels));
        // The whole-number division turns a sample index into its frame, so all channels of a
        // frame carry the same value. In stereo, samples 4 and 5 are frame 2, a quarter of the
        // 8-frame cycle, where the tone peaks at 0.5.
        for (size_t n = 0; n < frames.size(); ++n)
            frames[n] =
                static_cast<float> (0.5 * std::sin (2.0 * 3.141592653589793 * 1000.0 * static_cast<double> (n / static_cast<size_t> (seed.channels)) / 8000.0));

        // The count is in frames, not in single samples.
        sf_writef_float (sound, frames.data(), 400);
        // Closing completes the header and flushes the data, so it must precede reading the file
        // back.
        sf_close (sound);

        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        writeSeed ("audio", juce::String ("cut-") + seed.name, firstBytes (bytes, bytes.getSize() / 2));
    }

    mediaSeeds();

    writeDictionary ("audio", { "RIFF", "WAVE",   "fmt ",     "data", "RF64", "ds64", "FORM", "AIFF", "AIFC", "COMM",     "SSND", "fLaC",
                                "OggS", "vorbis", "OpusHead", "ID3",  "LIST", "bext", "ftyp", "moov", "mdat", "trak",     "mdia", "minf",
                                "stbl", "stsd",   "stts",     "stsz", "stco", "elst", "mp4a", "alac", "wvpk", "matroska", "webm", "OpusTags" });
}

void mergeSeeds()
{
    using namespace velmora::cli;
    // Filled in by hand, with no audio metered; the right channel has no readings, so absent
    // values are written too.
    MeterReport report;
    report.source = "take.wav";
    report.sampleRate = 48000.0;
    report.channels = 2;
    report.seconds = 12.5;
    report.truncation = "it ends after 12.500 s of the 20.000 s its header declares";
    report.integrated = -23.1;
    report.rangeLow = -30.2;
    report.rangeHigh = -20.0;
    report.maximumMomentary = -15.0;
    report.maximumShortTerm = -18.0;
    report.channelPeaks = { { "left", -1.5 }, { "right", std::nullopt } };
    report.channelReports = { { "left", -1.5, 0.2, 0.1, -8.9 }, { "right", {}, {}, {}, {} }, { "mid", -3.0, -2.0, -2.1, -11.1 } };

    // The two kinds of outcome: this one has a report together with an error, a copy and tags, the
    // next an error alone.
    MeterOutcome metered { report,
                           { { "take.wav", "is truncated: it ends after 12.500 s" } },
                           CopyReport { "take-normalised.wav", 0.1, -23.0, -1.4, {} },
                           { "REPLAYGAIN_TRACK_GAIN=5.10 dB" } };
    MeterOutcome refused { std::nullopt, { { "cover.jpg", "is not audio" } }, std::nullopt, {} };
    const ReportSettings settings { {}, Target { -16.0, "podcast" }, -1.0, true, true };

    writeText ("merge", "run.jsonl", formatJsonLine (metered, settings) + formatJsonLine (refused, settings) + formatAlbumJsonLine (report, 2, settings));
    writeDictionary ("merge",
                     { "\"file\"", "\"error\"", "\"loudness\"", "\"integratedLufs\"", "\"channelTruePeaks\"", "\"channelReadings\"", "\"copy\"", "\"tags\"",
                       "\"album\"", "null", "true", "1e308", "-0.0" });
}

/** velmora-meter's command lines as OptionsFuzz spells them: a byte of 128 or more picks an option
    (the next one its value), a smaller one a name. */
void optionsSeeds()
{
    // The order must match optionWords in OptionsFuzz.cpp, where a byte picks by position.
    enum Option
    {
        csv,
        jsonl,
        trace,
        plot,
        output,
        apply,
        album,
        recursive,
        skipUnknown,
        json,
        merge,
        jobs,
        target,
        ceiling,
        traceInterval,
        optionCount
    };
    // In the order of nameWords in OptionsFuzz.cpp, up to "."; each value serves directly as the
    // input byte.
    enum Name
    {
        aWav,
        bFlac,
        xWav,
        xFlac,
        notes,
        link,
        sub,
        earlier,
        outCsv,
        outJsonl,
        tCsv,
        pPng,
        subCsv,
        newCsv,
        copies,
        here
    };
    // Gives the byte from 128 up whose remainder by optionCount is k, as the target looks options
    // up. With 15 options 128 leaves 8, so csv (0) becomes 128 + 7 = 135, and 135 % 15 is 0.
    const auto option = [] (int k) { return static_cast<uint8_t> (128 + (k + optionCount - 128 % optionCount) % optionCount); };
    const auto seed = [] (const char* name, std::initializer_list<uint8_t> bytes) {
        const std::vector<uint8_t> b (bytes);
        writeSeed ("options", name, juce::MemoryBlock (b.data(), b.size()));
    };

    seed ("reports", { option (csv), outCsv, option (jsonl), outJsonl, aWav, bFlac });
    // The 0 after the target option is its value, the first of valueWords: r128.
    seed ("copies-into-a-folder", { option (apply), option (target), 0, option (output), copies, here });
    seed ("copies-beside", { option (apply), option (target), 0, here, option (recursive) });
    // The first aWav is the value of --csv, the second an input.
    seed ("output-onto-input", { option (csv), aWav, aWav });
    seed ("merge-onto-itself", { option (merge), option (jsonl), earlier, earlier });
    seed ("one-stem", { option (trace), tCsv, option (plot), pPng, xWav, xFlac });
    seed ("onto-a-users-file", { option (csv), xFlac, aWav, option (album) });
    seed ("into-new-folders", { option (csv), newCsv, option (trace), subCsv, sub, link });

    juce::String dictionary;
    // Written without writeDictionary, which would double the backslash of \x. The bytes start at
    // 128, so each has the two hex digits the escape needs: csv is \x87.
    for (int k = 0; k < optionCount; ++k)
        dictionary << "\"\\x" << juce::String::toHexString (option (k)) << "\"\n";
    out.getChildFile ("options.dict").replaceWithText (dictionary, false, false, "\n");
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: velmora_fuzz_seeds FOLDER\n";
        return 2;
    }

    // An absolute path is taken as it is, a relative one from the working folder.
    out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    out.createDirectory();
    // Comes before stateSeeds, which creates processors.
    velmora::fuzz::startJuce();

    stateSeeds();
    themeSeeds();
    settingsSeeds();
    audioSeeds();
    mergeSeeds();
    optionsSeeds();
    return 0;
}
