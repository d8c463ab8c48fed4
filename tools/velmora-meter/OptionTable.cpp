/*
 * Holds the command line's options as rows of data: a row pairs an option's names and help text
 * with a small function that takes the typed value, checks it where needed and writes it into
 * Options. An empty string from that function means the value was taken, and any other string is
 * the error message. The helpers ahead of the table share the checks of numbers and picture
 * choices, so many rows differ only in their range and the field they fill. No two rows write the
 * same field, so one option never overwrites another's value. The finished rows are handed out as
 * one list that is built once and then shared.
 */
#include "OptionTable.h"
#include "report/TraceFile.h"

namespace velmora::cli
{

namespace
{
    // Reads a plain decimal number and accepts it from `minimum` to `maximum`, both ends included.
    // `result` is written only on success, so a caller that passes an option's field directly
    // keeps the default there when the text is refused.
    bool parseNumber (const juce::String& text, double minimum, double maximum, double& result)
    {
        // Spaces around the number are forgiven: " -18 " reads as -18.
        const auto trimmed = text.trim();

        // The characters are checked first because getDoubleValue() gives 0 for text that is no
        // number: without this, "--cal loud" would pass as 0 dBFS, which is inside the range. It
        // also rules out exponents such as "1e3" and units such as "-18dB".
        if (trimmed.isEmpty() || ! trimmed.containsOnly ("+-.0123456789"))
            return false;

        const double value = trimmed.getDoubleValue();

        if (! std::isfinite (value) || value < minimum || value > maximum)
            return false;

        // Reached only after the range check, so the field never holds a value outside its limits.
        result = value;
        return true;
    }

    /** Reads a level into `field`; an error message, or empty. */
    juce::String level (const char* option, const juce::String& value, double& field)
    {
        // The field goes straight to parseNumber, which leaves it alone on a refusal. "--cal -20"
        // stores -20, while "--cal 3" is above 0 and gives the message with the 3 quoted in it.
        if (! parseNumber (value, -60.0, 0.0, field))
            return juce::String (option) + " expects a level in dBFS from -60 to 0, not \"" + value + "\"";

        // The empty string is the sign of success that the table's functions share.
        return {};
    }

    // Reads a whole number from `lowest` to `highest`, both included, into `field`; an error
    // message, or empty. `what` is the plural noun for the message: "--jobs 0" gives "--jobs
    // expects a whole number of inputs from 1 to 256, not "0"".
    juce::String wholeNumber (const char* option, const juce::String& value, int lowest, int highest, const char* what, int& field)
    {
        // Parsed as a double first, so that a fraction can be noticed and refused instead of being
        // cut off by the conversion to int.
        double number = 0.0;

        // A number equal to its own floor has no fraction: 2.5 has the floor 2 and is refused,
        // while "2.0" passes as 2.
        if (! parseNumber (value, lowest, highest, number) || number != std::floor (number))
            return juce::String (option) + " expects a whole number of " + what + " from " + juce::String (lowest) + " to " + juce::String (highest)
                + ", not \"" + value + "\"";

        // The conversion is exact: the number is whole, and it lies between two limits that are
        // ints themselves.
        field = static_cast<int> (number);
        return {};
    }

    // Stores one of the picture's choices and has the whole set checked. `field` must be a member
    // of `options.picture`, since the check looks at that structure and not at `value`.
    juce::String pictureChoice (juce::String& field, const juce::String& value, const Options& options)
    {
        // This has to come before the check, which would otherwise judge the previous choice. A
        // refused value therefore stays in the field, unlike with the number helpers, and the
        // options must not be used after an error.
        field = value;
        return checkPictureOptions (options.picture);
    }
}

namespace
{
    // Every option, in the order the help lists them.
    const OptionSpec options[] = {
        { "--target", nullptr, "LUFS",
          "delivery target: a loudness (-70 to 0) or r128 (-23), a85 (-24), streaming (-14),\n"
          "podcast (-16); prints the gain that reaches it and the true peak after that gain",
          "velmora-meter --target streaming master.flac",
          [] (Options& o, const juce::String& v) -> juce::String {
              // The result is optional, and an empty one marks text that is neither a known name
              // nor a loudness in range. It is assigned before it is tested, so a refused --target
              // also clears a target given earlier.
              o.target = parseTarget (v);
              // The message takes its names from targetNamesText(), so they need not be repeated
              // here. The row's last member offers the names for completion, though a plain number
              // such as -16 is accepted too.
              return o.target ? juce::String() : "--target expects a loudness in LUFS from -70 to 0 or one of " + targetNamesText() + ", not \"" + v + "\"";
          },
          targetNames },
        { "--ceiling", nullptr, "DBTP",
          "the highest true peak allowed after the target's gain (default -1, -30 to 0); if the\n"
          "gain would pass it, the largest gain it allows is printed; the plot marks peaks over it",
          "velmora-meter --target r128 --ceiling -2 programme.wav",
          [] (Options& o, const juce::String& v) -> juce::String {
              // The ceiling is at most 0 dBTP. A refused value leaves the default of -1 in place,
              // because parseNumber writes only what it accepts.
              return parseNumber (v, -30.0, 0.0, o.ceilingDbtp) ? juce::String() : "--ceiling expects a true peak in dBTP from -30 to 0, not \"" + v + "\"";
          } },
        { "--apply", nullptr, nullptr,
          "write a copy of each file at the gain printed for --target (the largest the --ceiling\n"
          "allows when the full gain would pass it), in its own format where it can be written\n"
          "(WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus; others as FLAC), dithered to integers,\n"
          "its tags kept; beside it as NAME-normalised.EXT, or into --output; an input is never\n"
          "written over, and a copy that cannot be finished leaves nothing behind",
          "velmora-meter --target podcast --apply episode.wav",
          [] (Options& o, const juce::String&) {
              // A switch has no value name in its row, and its function ignores the second
              // argument. It records the wish and nothing more: whether a --target goes with it is
              // not looked at here.
              o.apply = true;
              return juce::String();
          } },
        { "--album", nullptr, nullptr,
          "meter all the inputs as one programme as well, an album (their blocks gated together,\n"
          "the largest true peak), printed after them; with --apply every copy takes the album's\n"
          "gain, so the tracks keep their balance",
          "velmora-meter --album --target streaming album/",
          [] (Options& o, const juce::String&) {
              // The flag changes what --apply and --tag do as well, so the three are kept as
              // separate fields and can be given in any order.
              o.album = true;
              return juce::String();
          } },
        { "--tag", nullptr, nullptr,
          "write gain tags into each input, its audio untouched and its other tags kept:\n"
          "ReplayGain 2.0 (to -18 LUFS; track, and album with --album) into FLAC, Ogg Vorbis and\n"
          "MP3, R128 gains (to -23 LUFS) into Opus",
          "velmora-meter --tag --album album/",
          [] (Options& o, const juce::String&) {
              o.tag = true;
              return juce::String();
          } },
        { "--merge", nullptr, nullptr,
          "the files given are JSON Lines that earlier runs wrote (--jsonl), on this machine or\n"
          "others (scripts/spread-scan): print their summary as one run's, or all of them as\n"
          "one run's --json, --csv or --jsonl; - reads them from the standard input",
          "velmora-meter --merge --csv summary.csv machine-1.jsonl machine-2.jsonl",
          [] (Options& o, const juce::String&) {
              // main() reads this flag to choose between runMerge() and runMeter(); the file
              // arguments are then taken as earlier results and not as audio.
              o.merge = true;
              return juce::String();
          } },
        { "--output", "-o", "FOLDER", "where --apply writes the copies, under the names and subfolders the inputs have",
          "velmora-meter --target r128 --apply --output normalised/ deliveries/",
          [] (Options& o, const juce::String& v) {
              // Kept as the text typed; no folder is opened or created while the options are read.
              o.outputFolder = v;
              return juce::String();
          } },
        { "--trace", nullptr, "FILE",
          "write the meter's readings over time: time, momentary, short-term and integrated\n"
          "loudness, per channel the true peak since the last row and the VU and PPM needles;\n"
          "CSV for FILE.csv, JSON Lines for FILE.jsonl (several inputs: FILE with each name added)",
          "velmora-meter --trace needles.csv interview.wav",
          [] (Options& o, const juce::String& v) {
              // The name is stored even if the check then refuses it; the returned message is what
              // stops the run. The ending matters because it selects the format, CSV or JSON
              // Lines.
              o.traceFile = v;
              return checkTraceFileName (v);
          } },
        { "--interval", nullptr, "MS", "time between the rows of the trace (default 100, 10 to 60000)",
          "velmora-meter --trace needles.jsonl --interval 10 jingle.wav",
          [] (Options& o, const juce::String& v) -> juce::String {
              // Fractions are allowed here, as the field is a double: "--interval 12.5" gives a
              // row each 12.5 ms.
              return parseNumber (v, 10.0, 60000.0, o.traceIntervalMs) ? juce::String() : "--interval expects milliseconds from 10 to 60000, not \"" + v + "\"";
          } },
        { "--plot", nullptr, "FILE.png",
          "draw the programme: momentary and short-term loudness over time, the integrated\n"
          "loudness, the loudness range, the target and the true peaks over the ceiling\n"
          "(1600 x 600 pixels times --size; several inputs: FILE with each name added)",
          "velmora-meter --plot loudness.png --target podcast episode.mp3",
          [] (Options& o, const juce::String& v) -> juce::String {
              // Stored before the test, as with --trace. The ending is compared without regard to
              // case, so "Loudness.PNG" is accepted, while "loudness.jpg" returns the message.
              o.plotFile = v;
              return v.endsWithIgnoreCase (".png") ? juce::String() : "--plot writes a PNG picture: name a file ending in .png, not \"" + v + "\"";
          } },
        { "--recursive", "-r", nullptr,
          "meter the audio files in the folders' subfolders too (a folder given alone is metered\n"
          "one level deep)",
          "velmora-meter --recursive archive/",
          [] (Options& o, const juce::String&) {
              o.recursive = true;
              return juce::String();
          } },
        { "--skip-unknown", nullptr, nullptr,
          "leave out, without a word, the files of the folders given that are not audio at all\n"
          "(a cover picture, notes, a video without sound); by default they are listed as not\n"
          "metered and make the exit status 1",
          "velmora-meter --skip-unknown --recursive deliveries/",
          [] (Options& o, const juce::String&) {
              o.skipUnknown = true;
              return juce::String();
          } },
        { "--stream", nullptr, "N",
          "which audio stream of a container to meter, counting from 1 (default 1: the first;\n"
          "a file with fewer is named as not metered)",
          "velmora-meter --stream 2 programme.mxf",
          [] (Options& o, const juce::String& v) { return wholeNumber ("--stream", v, 1, 1024, "audio streams", o.stream); } },
        { "--jobs", "-j", "N", "inputs metered at once (default: one per core); the output keeps the order given", "velmora-meter --jobs 2 *.wav",
          [] (Options& o, const juce::String& v) { return wholeNumber ("--jobs", v, 1, 256, "inputs", o.jobs); } },
        { "--json", nullptr, nullptr, "print every reading as one JSON document (null for no value), errors included",
          "velmora-meter --json take1.wav take2.wav",
          [] (Options& o, const juce::String&) {
              o.json = true;
              return juce::String();
          } },
        { "--jsonl", nullptr, "FILE", "write one line of JSON per input (and per error) to FILE, - for the standard output",
          "velmora-meter --jsonl - --recursive archive/",
          [] (Options& o, const juce::String& v) {
              // A "-" is stored like any other name; it is for the code that writes the lines to
              // recognise it as the standard output.
              o.jsonLinesFile = v;
              return juce::String();
          } },
        { "--csv", nullptr, "FILE", "write the summary table as CSV to FILE, - for the standard output",
          "velmora-meter --csv loudness.csv --target r128 deliveries/",
          [] (Options& o, const juce::String& v) {
              o.csvFile = v;
              return juce::String();
          } },
        { "--cal", nullptr, "DBFS",
          "sine level that reads 0 VU (default -18, -60 to 0; with --png a whole level from -24\n"
          "to -6, which the plug-in's knob holds)",
          "velmora-meter --cal -20 tone.wav", [] (Options& o, const juce::String& v) { return level ("--cal", v, o.calibration.vuReferenceDbfs); } },
        { "--align", nullptr, "DBFS",
          "sine level that reads TEST on the EBU scale, 4 on the BBC scale and -9 on the DIN\n"
          "scale (default -18, -60 to 0; with --png a whole level from -24 to -6)",
          "velmora-meter --align -12 tone.wav", [] (Options& o, const juce::String& v) { return level ("--align", v, o.calibration.ppmAlignmentDbfs); } },
        { "--block", nullptr, "N", "samples per processing block, like a host's buffer (default 512, 1 to 65536)", "velmora-meter --block 64 tone.wav",
          [] (Options& o, const juce::String& v) { return wholeNumber ("--block", v, 1, 65536, "samples", o.blockSize); } },
        { "--png", nullptr, "FILE",
          "also write a picture of the meter as the plug-in window shows it at the end of the\n"
          "input, with the programme's maxima held (several inputs: FILE with each name added)",
          "velmora-meter --png meter.png --mode ppm --ppm-scale bbc speech.wav",
          [] (Options& o, const juce::String& v) {
              o.pictureFile = v;
              return juce::String();
          } },
        { "--mode", nullptr, "M", "the picture's meter: vu, ppm or lufs (default vu)", "velmora-meter --png meter.png --mode lufs music.flac",
          [] (Options& o, const juce::String& v) { return pictureChoice (o.picture.mode, v, o); }, PictureChoices::modes },
        { "--ppm-scale", nullptr, "S", "its PPM scale: ebu, bbc or din (default ebu)", "velmora-meter --png meter.png --mode ppm --ppm-scale din music.flac",
          [] (Options& o, const juce::String& v) { return pictureChoice (o.picture.ppmScale, v, o); }, PictureChoices::ppmScales },
        { "--needles", nullptr, "N", "stereo or mono needles (default stereo)", "velmora-meter --png meter.png --needles mono music.flac",
          [] (Options& o, const juce::String& v) { return pictureChoice (o.picture.needles, v, o); }, PictureChoices::needles },
        { "--theme", nullptr, "T",
          "the pictures' colours: black, aluminium, jade, corvina, hielo, fucsia, ambar or claro\n"
          "(default: the plug-in's theme for this user)",
          "velmora-meter --plot loudness.png --theme claro music.flac",
          [] (Options& o, const juce::String& v) { return pictureChoice (o.picture.theme, v, o); }, PictureChoices::themes },
        { "--lang", nullptr, "L", "es or en (default: the plug-in's language for this user)", "velmora-meter --png meter.png --lang en music.flac",
          [] (Options& o, const juce::String& v) { return pictureChoice (o.picture.language, v, o); }, PictureChoices::languages },
        { "--size", nullptr, "S", "scale of the pictures, 0.75 to 2 (default 1): the 640 x 360 window, the 1600 x 600 plot",
          "velmora-meter --plot loudness.png --size 2 music.flac",
          [] (Options& o, const juce::String& v) -> juce::String {
              // A local takes the number, so the picture's scale is touched only once the value
              // has passed.
              double scale = 0.0;

              if (! parseNumber (v, 0.75, 2.0, scale))
                  return "--size expects a scale of the pictures from 0.75 to 2, not \"" + v + "\"";

              // Both ends are allowed: at 2 the 640 x 360 window is drawn as 1280 x 720, at 0.75
              // as 480 x 270.
              o.picture.scale = scale;
              return {};
          } },
        { "--version", nullptr, nullptr, "print the version", "velmora-meter --version",
          [] (Options& o, const juce::String&) {
              // main() looks at --help first, so the version is not printed when both are given.
              o.version = true;
              return juce::String();
          } },
        { "--help", "-h", nullptr, "print this help", "velmora-meter --help",
          [] (Options& o, const juce::String&) {
              // The flag takes effect after the whole command line has parsed: a mistake elsewhere
              // in it still ends with the usage error and status 2.
              o.help = true;
              return juce::String();
          } },
    };
}

// The reference stays valid until the program ends, so callers may keep it or pointers to its
// rows.
const std::vector<OptionSpec>& optionTable()
{
    // Copied from the array on the first call and not again; the language makes that first call
    // safe across threads. The copies are cheap and stay valid, since a row holds just pointers to
    // string literals and functions.
    static const std::vector<OptionSpec> table (std::begin (options), std::end (options));
    return table;
}

} // namespace velmora::cli
