// velmora-meter: Velmora's metering engine over audio files, from the command line.

#include "CommandLine.h"
#include "FileMetering.h"
#include "InputList.h"
#include "LoudnessPlot.h"
#include "OrderedJobs.h"
#include "TraceFile.h"

#include "processor/VelmoraAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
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
/** One line on the error stream, written whole: the decoders' libraries write warnings of their own
    there from the worker threads, and a line written piece by piece could be split by one. */
void printError (const juce::String& message)
{
    const auto line = ("velmora-meter: " + message + "\n").toStdString();
    std::fwrite (line.data(), 1, line.size(), stderr);
    std::fflush (stderr);
}

/** One overall bar on the terminal's error stream, shown once a run has taken a moment. */
class ProgressBar
{
public:
    explicit ProgressBar (size_t inputCount)
        : inputs (inputCount), enabled (VELMORA_ISATTY (VELMORA_FILENO (stderr)) != 0), started (std::chrono::steady_clock::now())
    {
    }

    ~ProgressBar() { clear(); }

    void update (double fraction, size_t inputsDone)
    {
        const int percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));

        if (! enabled || (percent == lastPercent && inputsDone == lastDone) || std::chrono::steady_clock::now() - started < std::chrono::milliseconds (300))
            return;

        const int filled = percent * width / 100;
        std::cerr << "\r  [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), '.') << "] " << percent
                  << "%";

        if (inputs > 1)
            std::cerr << "  " << inputsDone << " of " << inputs << " inputs";

        std::cerr << "   " << std::flush;
        lastPercent = percent;
        lastDone = inputsDone;
        drawn = true;
    }

    /** Takes the bar off the line, before anything else is printed. */
    void clear()
    {
        if (drawn)
            std::cerr << "\r" << std::string (static_cast<size_t> (width + 40), ' ') << "\r" << std::flush;

        drawn = false;
        lastPercent = -1;
    }

private:
    static constexpr int width = 30;
    size_t inputs;
    bool enabled;
    std::chrono::steady_clock::time_point started;
    bool drawn = false;
    int lastPercent = -1;
    size_t lastDone = 0;
};

/** What metering one input leaves for the calling thread. */
struct Finished
{
    MeterOutcome outcome;
    ProgrammeHistory history;
    std::unique_ptr<velmora::MeterSnapshot> snapshot;
    int needleInputs = 2;
};

juce::StringArray needleNamesOf (const ChannelLayout& layout)
{
    if (layout.names.size() == 1)
        return layout.names;

    return { layout.names[0], layout.names[1], "mid" };
}

Finished meterItem (const InputItem& item, const Options& options, bool severalInputs, const std::function<void (double)>& progress)
{
    Finished finished;
    auto& errors = finished.outcome.errors;

    if (item.problem.isNotEmpty())
    {
        errors.push_back ({ item.name, item.problem });
        return finished;
    }

    std::unique_ptr<AudioInput> input;
    juce::String name = item.name;

    if (item.reference)
    {
        input = createReferenceProgramme();
        name = referenceProgrammeDescription();
    }
    else
    {
        auto opened = openAudioFile (item.file);

        if (auto* reason = std::get_if<juce::String> (&opened))
        {
            errors.push_back ({ item.name, *reason });
            return finished;
        }

        input = std::move (std::get<0> (opened));
    }

    MeterSettings settings;
    settings.calibration = options.calibration;
    settings.blockSize = options.blockSize;
    settings.traceInterval = options.traceIntervalMs / 1000.0;
    settings.keepProgramme = options.plotFile.isNotEmpty();

    std::unique_ptr<TraceFile> trace;
    TraceSink sink;

    if (options.traceFile.isNotEmpty())
    {
        const auto file = outputFileFor (options.traceFile, item, severalInputs);
        trace = std::make_unique<TraceFile> (file, input->getLayout().names, needleNamesOf (input->getLayout()), options.calibration);

        if (trace->openedOk())
            sink = [&trace] (const TraceRow& row) { trace->write (row); };
        else
            errors.push_back ({ file.getFullPathName(), "the trace cannot be written there" });
    }

    auto metered = meterInput (*input, name, settings, progress, sink);

    if (auto* reason = std::get_if<juce::String> (&metered))
    {
        errors.insert (errors.begin(), { item.name, *reason });
        return finished;
    }

    if (sink && ! trace->finish())
        errors.push_back ({ outputFileFor (options.traceFile, item, severalInputs).getFullPathName(), "the trace cannot be written there" });

    auto& result = std::get<MeteredInput> (metered);
    finished.outcome.report = std::move (result.report);
    finished.history = std::move (result.history);
    finished.snapshot = std::move (result.finalSnapshot);
    finished.needleInputs = result.needleInputs;
    return finished;
}

/** Copies the engine's published readings into the processor's snapshot, as if it had metered them. */
void copySnapshot (velmora::MeterSnapshot& from, velmora::MeterSnapshot& to)
{
    for (int k = 0; k < velmora::MeterSnapshot::channelCount; ++k)
    {
        auto& a = from.channels[k];
        auto& b = to.channels[k];
        b.vu = a.vu.load();

        for (int slot = 0; slot < velmora::readerSlotCount; ++slot)
        {
            b.vuPeak[slot] = a.vuPeak[slot].load();
            b.truePeak[slot] = a.truePeak[slot].load();

            for (int p = 0; p < velmora::ppmBallisticsCount; ++p)
                b.ppmPeak[slot][p] = a.ppmPeak[slot][p].load();
        }

        for (int p = 0; p < velmora::ppmBallisticsCount; ++p)
            b.ppm[p] = a.ppm[p].load();
    }

    to.momentary = from.momentary.load();
    to.shortTerm = from.shortTerm.load();
    to.integrated = from.integrated.load();
}

/** A picture of the plug-in window showing the meter at the end of the input. */
bool writeMeterPicture (Finished& finished, const Options& options, const juce::File& file)
{
    const auto set = finished.needleInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    velmora::VelmoraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (finished.outcome.report->sampleRate, options.blockSize);
    processor.prepareToPlay (finished.outcome.report->sampleRate, options.blockSize);
    copySnapshot (*finished.snapshot, processor.snapshot);

    for (auto [id, level] :
         { std::pair<const char*, double> { "cal", options.calibration.vuReferenceDbfs }, { "ppm_cal", options.calibration.ppmAlignmentDbfs } })
        if (auto* p = processor.parameters.getParameter (id))
            p->setValueNotifyingHost (p->convertTo0to1 (static_cast<float> (std::round (level))));

    velmora::applyPictureOptions (processor, options.picture);
    return velmora::writePng (velmora::renderEditor (processor, options.picture), file);
}

ReportSettings reportSettingsOf (const Options& options) { return { options.calibration, options.target, options.ceilingDbtp }; }

/** An output file of the run (--csv, --jsonl), or the standard output for "-". */
class RunOutput
{
public:
    bool open (const juce::String& name)
    {
        if (name.isEmpty())
            return true;

        if (name == "-")
        {
            toStandardOutput = true;
            return true;
        }

        file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        file.deleteFile();
        stream = std::make_unique<juce::FileOutputStream> (file);
        return stream->openedOk();
    }

    void write (const juce::String& text)
    {
        if (toStandardOutput)
            std::cout << text << std::flush;
        else if (stream != nullptr)
            *stream << text;
    }

    bool finish()
    {
        if (stream == nullptr)
            return true;

        stream->flush();
        return stream->getStatus().wasOk();
    }

    juce::File file;

private:
    std::unique_ptr<juce::FileOutputStream> stream;
    bool toStandardOutput = false;
};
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
        printError (usageError + "\n(velmora-meter --help shows the usage)");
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

    const auto inputs = listInputs (options.files, options.recursive);
    const bool severalInputs = inputs.size() > 1;
    const auto settings = reportSettingsOf (options);

    RunOutput csv, jsonLines;

    for (auto [output, name] : { std::pair<RunOutput*, juce::String> { &csv, options.csvFile }, { &jsonLines, options.jsonLinesFile } })
    {
        if (! output->open (name))
        {
            printError (output->file.getFullPathName() + ": cannot be written there");
            return 1;
        }
    }

    csv.write (csvHeader());

    // The plot takes the theme's colours; the picture of the meter applies its options itself.
    if (options.plotFile.isNotEmpty())
        velmora::applyThemeChoice (options.picture.theme);

    const bool textReport = ! options.json && options.csvFile != "-" && options.jsonLinesFile != "-";
    const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

    std::vector<MeterOutcome> outcomes;
    std::vector<double> weights;
    for (const auto& item : inputs)
        weights.push_back (static_cast<double> (item.size));

    ProgressBar bar (inputs.size());
    bool anyError = false, anyReport = false;

    runInOrder<Finished> (
        weights, jobs, [&] (size_t index, const std::function<void (double)>& progress) { return meterItem (inputs[index], options, severalInputs, progress); },
        [&] (size_t index, Finished& finished) {
            auto& outcome = finished.outcome;
            const auto& item = inputs[index];

            if (outcome.report && options.pictureFile.isNotEmpty())
            {
                const auto file = outputFileFor (options.pictureFile, item, severalInputs);
                if (! writeMeterPicture (finished, options, file))
                    outcome.errors.push_back ({ file.getFullPathName(), "the picture cannot be written there" });
            }

            if (outcome.report && options.plotFile.isNotEmpty())
            {
                const auto file = outputFileFor (options.plotFile, item, severalInputs);
                const auto plot = drawLoudnessPlot (*outcome.report, finished.history, { options.target, options.ceilingDbtp, options.picture.scale });

                if (! velmora::writePng (plot, file))
                    outcome.errors.push_back ({ file.getFullPathName(), "the plot cannot be written there" });
            }

            bar.clear();

            for (const auto& e : outcome.errors)
                printError (e.source + ": " + e.reason);

            if (textReport && outcome.report)
            {
                std::cout << (anyReport ? "\n" : "") << formatText (*outcome.report, settings) << std::flush;
                anyReport = true;
            }

            jsonLines.write (formatJsonLine (outcome, settings));
            csv.write (formatCsvLine (outcome, settings));
            anyError = anyError || ! outcome.errors.empty();
            outcomes.push_back (std::move (outcome));
            bar.update (static_cast<double> (outcomes.size()) / static_cast<double> (inputs.size()), outcomes.size());
        },
        [&] (double fraction) { bar.update (fraction, outcomes.size()); });

    bar.clear();

    if (textReport && severalInputs)
        std::cout << "\n" << formatSummary (outcomes, settings);

    if (options.json)
        std::cout << formatJson (outcomes, settings);

    for (auto* output : { &csv, &jsonLines })
    {
        if (! output->finish())
        {
            printError (output->file.getFullPathName() + ": cannot be written there");
            anyError = true;
        }
    }

    return anyError ? 1 : 0;
}
