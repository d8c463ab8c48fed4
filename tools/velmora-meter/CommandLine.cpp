/*
 * Turns the meter's argument list into an Options value and builds the help text, with
 * optionTable() as the source for both, so an option added to the table is parsed and listed
 * without a change here. parseCommandLine() walks the arguments once, left to right: operands go
 * to the file list, and an option is looked up and its own apply function writes into Options.
 * Rules that span several options wait until the walk is over. A problem is reported as text, and
 * an empty string means that there is none.
 */
#include "CommandLine.h"
#include "OptionTable.h"
#include "input/OpenInput.h"
#include "report/TraceFile.h"

#include "processor/Parameters.h"

namespace velmora::cli
{

namespace
{
    // Matches the whole argument, so "--interval=1" is not split at the equals sign. The pointer
    // leads into the table itself, which therefore has to outlive the call.
    const OptionSpec* findOption (const juce::String& argument)
    {
        for (const auto& option : optionTable())
            if (argument == option.name || (option.alias != nullptr && argument == option.alias))
                return &option;

        return nullptr;
    }

    // A lone "-" counts as an operand because it names the standard input. "--" does not, until
    // the options have ended; after that a second "--" is a file name like any other.
    bool isOperand (const juce::String& argument, bool optionsEnded) { return optionsEnded || ! argument.startsWith ("-") || argument == "-"; }

    /** The picture of the meter is the plug-in window, whose calibration knobs hold whole dBFS from
        -24 to -6: a face drawn at another level would show a knob and a caption that disagree with
        its needles, so such a picture is refused rather than drawn at the knob's nearest value. */
    juce::String checkPictureCalibration (const Options& options)
    {
        if (options.pictureFile.isEmpty() || options.picture.mode.equalsIgnoreCase ("lufs"))
            return {};

        // Every mode other than PPM and LUFS, an unset one included, is checked against the VU
        // reference.
        const bool ppm = options.picture.mode.equalsIgnoreCase ("ppm");
        const double level = ppm ? options.calibration.ppmAlignmentDbfs : options.calibration.vuReferenceDbfs;

        if (windowCanShowCalibration (level))
            return {};

        return juce::String (ppm ? "--align " : "--cal ") + juce::String (level) + ": the picture of the " + (ppm ? "PPM" : "VU")
            + " meter (--png) is the plug-in window, whose " + (ppm ? "alignment" : "calibration") + " knob holds whole dBFS from "
            + juce::String (lowestCalibrationDbfs) + " to " + juce::String (highestCalibrationDbfs)
            + "; give a level it holds, or leave out --png (the report reads any level from -60 to 0)";
    }

    /** Options that only mean something together with another, and outputs that would share the
        standard output. */
    juce::String checkCombinations (const Options& options, const juce::StringArray& given)
    {
        // The stream can be consumed only once, so a second "-" would find nothing left. One
        // written after "--" counts too.
        if (std::count (options.files.begin(), options.files.end(), juce::String ("-")) > 1)
            return "- (the standard input) can be given once";

        if (options.merge
            && (options.apply || options.tag || options.album || options.pictureFile.isNotEmpty() || options.plotFile.isNotEmpty()
                || options.traceFile.isNotEmpty()))
            return "--merge summarises reports already made: it writes no copy, tag, album, picture, plot or trace";

        // Merging does not fall back to the standard input by itself; "-" has to be written out.
        if (options.merge && options.files.isEmpty())
            return "--merge needs the JSON Lines files to merge (- for the standard input)";

        if (options.apply && ! options.target)
            return "--apply writes copies at the gain that reaches a target; give --target too";

        if (options.outputFolder.isNotEmpty() && ! options.apply)
            return "--output is where --apply writes its copies; give --apply too";

        // Looks at what was typed, since the interval's value alone could not tell a default from
        // the same number given by hand.
        if (given.contains ("--interval") && options.traceFile.isEmpty())
            return "--interval sets the time between the rows of --trace; give --trace FILE too";

        // Counts the claimants of the standard output, whose texts would otherwise mix. "--json
        // --csv -" counts 2 and is refused, while "--json --csv out.csv" counts 1 and passes.
        int toStandardOutput = options.json ? 1 : 0;
        toStandardOutput += options.csvFile == "-" ? 1 : 0;
        toStandardOutput += options.jsonLinesFile == "-" ? 1 : 0;

        if (toStandardOutput > 1)
            return "only one of --json, --csv - and --jsonl - can write to the standard output";

        return checkPictureCalibration (options);
    }
}

juce::String descriptionText()
{
    return "Meters audio with Velmora's engine and prints, per input: integrated loudness, loudness range,\n"
           "maximum momentary and short-term loudness, maximum true peak and peak-to-loudness ratio; per\n"
           "channel the maximum true peak; and the maximum VU and PPM readings of the first two channels and\n"
           "their mid (|L + R| / 2). It reads WAV, RF64, W64, AIFF, FLAC, Ogg Vorbis, Opus and MP3, and\n"
           "through FFmpeg's libraries MP4, M4A, MOV, Matroska/WebM, MXF, WavPack, CAF, AC-3, AAC, ALAC and\n"
           "more, with any number of channels. Folders are metered file by file, in parallel, with a\n"
           "summary table at the end; every file in them is accounted for. - reads the standard input (a\n"
           "pipe, a FIFO), which is also read when no FILE is given and it is not a terminal; with no input\n"
           "at all it meters a built-in reference programme (a 1 kHz alignment tone at -18 dBFS).\n"
           "\n"
           "Loudness follows ITU-R BS.1770 over all channels (surround channels weigh 1.41, the LFE channel\n"
           "is left out; positions from the file's channel map, or L R C LFE Ls Rs). The integrated loudness\n"
           "and the loudness range (EBU Tech 3342) are computed from the powers of the gating blocks and of\n"
           "the short-term windows themselves, to the hundredth of a LU, not from the centres of the\n"
           "plug-in's 0.1 LU histogram bins. The maximum momentary and short-term loudness use windows that\n"
           "slide by one sample.\n";
}

juce::String exitStatusText()
{
    return "The exit status is 0 when every input was metered whole, 1 when one could not be, or only in part\n"
           "(it is named on the error output with the reason, and the others are still metered), 2 on a\n"
           "usage error.\n";
}

juce::String usageText()
{
    juce::String text;
    text << "usage: velmora-meter [options] [FILE, FOLDER or -...]\n"
            "\n"
         << descriptionText() << "\noptions:\n";

    for (const auto& option : optionTable())
    {
        juce::String names = option.name;

        if (option.alias != nullptr)
            names = juce::String (option.alias) + ", " + names;

        if (option.value != nullptr)
            names << " " << option.value;

        const auto lines = juce::StringArray::fromLines (option.help);

        // Only the first help line carries the names; the others get 20 blanks to stay in the
        // column. A 10-character name is padded with 10 spaces, but one longer than 20 is not cut
        // and pushes its text to the right.
        for (int i = 0; i < lines.size(); ++i)
            text << "  " << (i == 0 ? names : juce::String()).paddedRight (' ', 20) << lines[i] << "\n";

        text << "  " << juce::String().paddedRight (' ', 20) << "example: " << option.example << "\n";
    }

    // "--" is handled by the parser and has no table entry, so its line is written and aligned by
    // hand.
    text << "  --                  everything after it is a file\n"
            "\n"
         << exitStatusText();
    return text;
}

// Expects the arguments without the program's name, as entry 0 is parsed like the rest. It stops
// at the first problem, returning false with `error` set and `options` possibly half filled; on
// success `error` is left empty.
bool parseCommandLine (const juce::StringArray& arguments, Options& options, juce::String& error)
{
    bool optionsEnded = false;
    juce::StringArray given;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (isOperand (argument, optionsEnded))
        {
            options.files.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        const auto* option = findOption (argument);

        if (option == nullptr)
        {
            error = "unknown option " + argument;
            return false;
        }

        juce::String value;

        // An option with a value takes the next argument whatever it looks like, which lets "--cal
        // -18" and "--csv -" work. The increment also keeps the value from being read again: in
        // "--cal -18 a.wav" the loop goes on at "a.wav".
        if (option->value != nullptr)
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }

            value = arguments[++i];
        }

        // Records the table's name rather than the argument, so that a search for the long name
        // also finds an option given by its alias.
        given.add (option->name);
        error = option->apply (options, value);

        if (error.isNotEmpty())
            return false;
    }

    // Runs after the last argument so that order does not matter: "--apply" may come before the
    // "--target" it needs.
    error = checkCombinations (options, given);
    return error.isEmpty();
}

} // namespace velmora::cli
