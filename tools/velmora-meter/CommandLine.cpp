#include "CommandLine.h"

namespace velmora::cli
{

namespace
{
    bool parseNumber (const juce::String& text, double minimum, double maximum, double& result)
    {
        const auto trimmed = text.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("+-.0123456789"))
            return false;

        const double value = trimmed.getDoubleValue();

        if (! std::isfinite (value) || value < minimum || value > maximum)
            return false;

        result = value;
        return true;
    }
}

juce::String usageText()
{
    return "usage: velmora-meter [options] [FILE...]\n"
           "\n"
           "Meters audio files (WAV, AIFF, FLAC, Ogg Vorbis; mono or stereo) with Velmora's engine and\n"
           "prints, per file: integrated loudness, maximum momentary and short-term loudness, and per\n"
           "channel the maximum true peak, VU and PPM readings. With no FILE it meters a built-in\n"
           "reference programme (a 1 kHz alignment tone at -18 dBFS).\n"
           "\n"
           "options:\n"
           "  --cal DBFS     sine level that reads 0 VU (default -18, -60 to 0)\n"
           "  --align DBFS   sine level that reads TEST on the EBU scale, 4 on the BBC scale and\n"
           "                 -9 on the DIN scale (default -18, -60 to 0)\n"
           "  --block N      samples per processing block, like a host's buffer (default 512)\n"
           "  --json         print the results as JSON\n"
           "  --png FILE     also write a picture of the meter as the plug-in window shows it at the end\n"
           "                 of the input, with the programme's maxima held (one input: FILE; several:\n"
           "                 FILE with each input's name added)\n"
           "  --mode M       the picture's meter: vu, ppm or lufs (default vu)\n"
           "  --ppm-scale S  its PPM scale: ebu, bbc or din (default ebu)\n"
           "  --needles N    stereo or mono needles (default stereo)\n"
           "  --theme T      black, aluminium, jade, corvina, hielo, fucsia, ambar or claro (default: the\n"
           "                 plug-in's theme for this user)\n"
           "  --lang L       es or en (default: the plug-in's language for this user)\n"
           "  --size S       scale of the 640 x 360 window, 0.75 to 2 (default 1)\n"
           "  --version      print the version\n"
           "  -h, --help     print this help\n"
           "\n"
           "The exit status is 0 when every file was metered, 1 when one could not be, 2 on a usage error.\n";
}

bool parseCommandLine (const juce::StringArray& arguments, Options& options, juce::String& error)
{
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            options.files.add (argument);
            continue;
        }

        auto valueOf = [&] (juce::String& value) -> bool
        {
            if (i + 1 >= arguments.size())
            {
                error = argument + " needs a value";
                return false;
            }

            value = arguments[++i];
            return true;
        };

        juce::String value;

        if (argument == "--")
        {
            optionsEnded = true;
        }
        else if (argument == "-h" || argument == "--help")
        {
            options.help = true;
        }
        else if (argument == "--version")
        {
            options.version = true;
        }
        else if (argument == "--json")
        {
            options.json = true;
        }
        else if (argument == "--cal" || argument == "--align")
        {
            if (! valueOf (value))
                return false;

            double level = 0.0;

            if (! parseNumber (value, -60.0, 0.0, level))
            {
                error = argument + " expects a level in dBFS from -60 to 0, not \"" + value + "\"";
                return false;
            }

            (argument == "--cal" ? options.calibration.vuReferenceDbfs : options.calibration.ppmAlignmentDbfs) = level;
        }
        else if (argument == "--png")
        {
            if (! valueOf (value))
                return false;

            options.pictureFile = value;
        }
        else if (argument == "--mode" || argument == "--ppm-scale" || argument == "--theme" || argument == "--lang" || argument == "--needles")
        {
            if (! valueOf (value))
                return false;

            auto& field = argument == "--mode" ? options.picture.mode
                        : argument == "--ppm-scale" ? options.picture.ppmScale
                        : argument == "--theme" ? options.picture.theme
                        : argument == "--lang" ? options.picture.language : options.picture.needles;
            field = value;

            if (const auto problem = checkPictureOptions (options.picture); problem.isNotEmpty())
            {
                error = problem;
                return false;
            }
        }
        else if (argument == "--size")
        {
            if (! valueOf (value))
                return false;

            double scale = 0.0;

            if (! parseNumber (value, 0.75, 2.0, scale))
            {
                error = "--size expects a scale of the 640 x 360 window from 0.75 to 2, not \"" + value + "\"";
                return false;
            }

            options.picture.scale = scale;
        }
        else if (argument == "--block")
        {
            if (! valueOf (value))
                return false;

            double size = 0.0;

            if (! parseNumber (value, 1.0, 65536.0, size) || size != std::floor (size))
            {
                error = "--block expects a whole number of samples from 1 to 65536, not \"" + value + "\"";
                return false;
            }

            options.blockSize = static_cast<int> (size);
        }
        else
        {
            error = "unknown option " + argument;
            return false;
        }
    }

    return true;
}

} // namespace velmora::cli
