// velmora-meter: Velmora's metering engine over audio files, from the command line.

#include "CommandLine.h"
#include "FileMetering.h"

#include "processor/VelmoraAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

#if JUCE_WINDOWS
 #include <io.h>
 #define VELMORA_ISATTY _isatty
 #define VELMORA_FILENO _fileno
#else
 #include <unistd.h>
 #define VELMORA_ISATTY isatty
 #define VELMORA_FILENO fileno
#endif

using namespace velmora::cli;

namespace
{
    /** A one-line bar on the terminal's error stream, for inputs long enough to wait for. */
    class ProgressBar
    {
    public:
        ProgressBar (const juce::String& name, double seconds)
            : label (name.length() > 40 ? "..." + name.getLastCharacters (37) : name),
              enabled (seconds > 5.0 && VELMORA_ISATTY (VELMORA_FILENO (stderr)) != 0)
        {
        }

        ~ProgressBar()
        {
            if (enabled && drawn)
                std::cerr << "\r" << std::string (static_cast<size_t> (width + 50), ' ') << "\r" << std::flush;
        }

        void update (double fraction)
        {
            const int percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));

            if (! enabled || percent == lastPercent)
                return;

            const int filled = percent * width / 100;
            std::cerr << "\r  [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), '.')
                      << "] " << percent << "% " << label << std::flush;
            lastPercent = percent;
            drawn = true;
        }

    private:
        static constexpr int width = 30;
        juce::String label;
        bool enabled;
        bool drawn = false;
        int lastPercent = -1;
    };

    /** Where the picture of one input goes: the --png file itself, or with the input's name added. */
    juce::File pictureFileFor (const Options& options, const juce::String& inputName, bool severalInputs)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.pictureFile);

        if (! severalInputs)
            return file;

        const auto name = juce::File::createLegalFileName (juce::File (inputName).getFileNameWithoutExtension());
        return file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + name + (file.hasFileExtension ("png") ? ".png" : file.getFileExtension() + ".png"));
    }

    MeterReport meterWithProgress (juce::AudioFormatReader& reader, const juce::String& name, const Options& options,
                                   const juce::File& picture, std::vector<MeterError>& errors)
    {
        ProgressBar bar (name, static_cast<double> (reader.lengthInSamples) / reader.sampleRate);
        AfterMetering takePicture;

        if (options.pictureFile.isNotEmpty())
        {
            takePicture = [&] (velmora::VelmoraAudioProcessor& processor)
            {
                for (auto [id, level] : { std::pair<const char*, double> { "cal", options.calibration.vuReferenceDbfs },
                                          { "ppm_cal", options.calibration.ppmAlignmentDbfs } })
                    if (auto* p = processor.parameters.getParameter (id))
                        p->setValueNotifyingHost (p->convertTo0to1 (static_cast<float> (std::round (level))));

                velmora::applyPictureOptions (processor, options.picture);

                if (! velmora::writePng (velmora::renderEditor (processor, options.picture), picture))
                {
                    errors.push_back ({ picture.getFullPathName(), "the picture cannot be written there" });
                    std::cerr << "velmora-meter: " << picture.getFullPathName() << ": the picture cannot be written there\n";
                }
            };
        }

        return meterReader (reader, name, options.calibration, options.blockSize, [&bar] (double f) { bar.update (f); }, takePicture);
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String usageError;

    if (! parseCommandLine (arguments, options, usageError))
    {
        std::cerr << "velmora-meter: " << usageError << "\n(velmora-meter --help shows the usage)\n";
        return 2;
    }

    if (options.help)
    {
        std::cout << usageText();
        return 0;
    }

    if (options.version)
    {
        std::cout << "velmora-meter " << JucePlugin_VersionString << "\n";
        return 0;
    }

    std::vector<MeterReport> reports;
    std::vector<MeterError> errors;

    if (options.files.isEmpty())
    {
        auto reader = createReferenceProgramme();
        reports.push_back (meterWithProgress (*reader, referenceProgrammeDescription(), options, pictureFileFor (options, {}, false), errors));
    }
    else
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        for (const auto& path : options.files)
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
            auto opened = openAudioFile (formats, file);

            if (auto* reason = std::get_if<juce::String> (&opened))
            {
                errors.push_back ({ path, *reason });
                std::cerr << "velmora-meter: " << path << ": " << *reason << "\n";
                continue;
            }

            reports.push_back (meterWithProgress (*std::get<0> (opened), path, options, pictureFileFor (options, path, options.files.size() > 1), errors));
        }
    }

    if (options.json)
    {
        std::cout << formatJson (reports, errors, options.calibration);
    }
    else
    {
        for (size_t i = 0; i < reports.size(); ++i)
            std::cout << (i > 0 ? "\n" : "") << formatText (reports[i], options.calibration);
    }

    return errors.empty() ? 0 : 1;
}
