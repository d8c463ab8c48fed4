/*
 * Carries out a metering run: lists the inputs, meters each one and writes every output asked for.
 * The work is split in two. meterItem opens and measures one input, changes nothing in the run and
 * leaves its results in a Finished; deliver then takes these one at a time, draws the pictures,
 * prints and writes the rows, and updates the shared counters and flags. Outputs are opened before
 * the first input is metered and closed after the last, and any error on the way makes the exit
 * code 1 without stopping the other inputs.
 */
#include "MeterRun.h"
#include "OrderedJobs.h"
#include "ProgressBar.h"
#include "input/InputList.h"
#include "input/OpenInput.h"
#include "input/ReferenceProgramme.h"
#include "metering/FileMetering.h"
#include "report/LoudnessPlot.h"
#include "report/MeterPicture.h"
#include "report/ReportFormats.h"
#include "report/RunOutput.h"
#include "report/TraceFile.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace velmora::cli
{

namespace
{
    /** What metering one input leaves for the thread that writes the outputs. */
    struct Finished
    {
        // Holds the report, the errors or both; writePictures may still add errors to it after
        // metering.
        MeterOutcome outcome;
        // Empty when the input could not be metered. Otherwise it keeps what the pictures need
        // beyond the report: the last snapshot, the needle inputs and the history.
        std::optional<MeteredInput> metered;
        bool ignored = false; // not audio, and not to be mentioned
    };

    OpenedInput openItem (const InputItem& item, int audioStream)
    {
        switch (item.source)
        {
            case InputItem::Source::reference: return { createReferenceProgramme(), {}, false };
            case InputItem::Source::standardInput: return openStandardInput (audioStream);
            case InputItem::Source::file:
            default: return openAudioFile (item.file, audioStream);
        }
    }

    // A mono input has a single needle. Others get their first two channels and the mid, so a
    // layout of L, R and C gives L, R and mid. Used to name the needles in the trace.
    juce::StringArray needleNamesOf (const ChannelLayout& layout)
    {
        if (layout.names.size() == 1)
            return layout.names;

        return { layout.names[0], layout.names[1], "mid" };
    }

    MeterSettings meterSettingsOf (const Options& options)
    {
        MeterSettings settings;
        settings.calibration = options.calibration;
        settings.blockSize = options.blockSize;
        // The option is in milliseconds and the setting in seconds, so 100 becomes 0.1.
        settings.traceInterval = options.traceIntervalMs / 1000.0;
        settings.keepProgramme = options.plotFile.isNotEmpty();
        return settings;
    }

    class Run
    {
    public:
        // Standard input is looked at just when no file is named, as the test on files comes
        // first. The text report is off when JSON is printed or when CSV or JSON lines go to "-",
        // which keeps the output readable by other programs. The bar is told whether stderr is a
        // terminal.
        explicit Run (const Options& o)
            : options (o), inputs (listInputs (o.files, o.recursive, o.files.isEmpty() && standardInputBringsAudio())),
              severalInputs (inputs.size() > 1), settings { o.calibration, o.target, o.ceilingDbtp },
              textReport (! o.json && o.csvFile != "-" && o.jsonLinesFile != "-"), bar (inputs.size(), isatty (fileno (stderr)) != 0)
        {
        }

        int go();

    private:
        // A reference, so the caller's options must outlive the run.
        const Options& options;
        // Must stay declared before severalInputs and bar: members are initialised in this order,
        // and both read its size.
        const std::vector<InputItem> inputs;
        const bool severalInputs;
        const ReportSettings settings;
        const bool textReport;
        ProgressBar bar;
        RunOutput csv, jsonLines;
        std::vector<MeterOutcome> outcomes;
        bool anyError = false, anyReport = false;
        // Counts ignored inputs too, so that the progress still reaches the end.
        size_t delivered = 0;

        bool openOutputs();
        Finished meterItem (const InputItem& item, const ProgressCallback& progress) const;
        void writePictures (const InputItem& item, Finished& finished);
        void deliver (size_t index, Finished& finished);
        void report (const InputItem& item, Finished& finished);
        void finish();
    };

    // Opens both outputs before writing anything, and a failure ends the run before any time goes
    // into metering. The CSV header goes out here, ahead of every row.
    bool Run::openOutputs()
    {
        for (auto [output, name] : { std::pair<RunOutput*, juce::String> { &csv, options.csvFile }, { &jsonLines, options.jsonLinesFile } })
        {
            if (! output->open (name))
            {
                printError (output->file.getFullPathName() + ": cannot be written there");
                return false;
            }
        }

        csv.write (csvHeader());
        return true;
    }

    // Const because it must leave the run's state alone; all it finds goes into the returned
    // Finished. The order of the errors matters: one about the input itself is put first, and one
    // about an output file last.
    Finished Run::meterItem (const InputItem& item, const ProgressCallback& progress) const
    {
        Finished finished;
        auto& errors = finished.outcome.errors;

        if (item.problem.isNotEmpty())
        {
            errors.push_back ({ item.name, item.problem });
            return finished;
        }

        auto opened = openItem (item, options.stream);

        if (opened.input == nullptr)
        {
            // Files of a folder that are not audio at all (a cover picture, notes) go unmentioned
            // when the user says so.
            finished.ignored = opened.notAudio && options.skipUnknown && item.inFolder;
            errors.push_back ({ item.name, opened.problem });
            return finished;
        }

        auto& input = *opened.input;
        const auto name = item.source == InputItem::Source::reference ? referenceProgrammeDescription() : item.name;

        std::unique_ptr<TraceFile> trace;
        TraceSink sink;
        const auto traceFile = options.traceFile.isNotEmpty() ? outputFileFor (options.traceFile, item, severalInputs) : juce::File();

        if (options.traceFile.isNotEmpty())
        {
            // A trace that cannot be opened costs just the trace: the error is noted, the sink
            // stays empty and metering goes on. The sink refers to the local trace, so it must not
            // be used after this method returns.
            trace = std::make_unique<TraceFile> (traceFile, input.getLayout().names, needleNamesOf (input.getLayout()), options.calibration);

            if (trace->openedOk())
                sink = [&trace] (const TraceRow& row) { trace->write (row); };
            else
                errors.push_back ({ traceFile.getFullPathName(), "the trace cannot be written there" });
        }

        auto metered = meterInput (input, name, meterSettingsOf (options), progress, sink);

        if (auto* reason = std::get_if<juce::String> (&metered))
        {
            // Goes to the front because a trace error may already be in the list, and the summary
            // and the CSV show the first error as the reason when there is no report.
            errors.insert (errors.begin(), { item.name, *reason });
            return finished;
        }

        // The sink is set just when the trace was opened, so this also guards the pointer. Closing
        // can still fail, for instance on a full disk.
        if (sink && ! trace->finish())
            errors.push_back ({ traceFile.getFullPathName(), "the trace cannot be written there" });

        finished.metered = std::move (std::get<MeteredInput> (metered));

        // A truncated input keeps its report and gets an error as well, so its readings are
        // printed and the run still ends with exit code 1.
        if (const auto& truncation = finished.metered->report.truncation; truncation.isNotEmpty())
            errors.insert (errors.begin(), { item.name, "is truncated: " + truncation + " (metered to there)" });

        finished.outcome.report = finished.metered->report;
        return finished;
    }

    // Needs a report and metered data, which report() makes sure of. A failed write is added to
    // the outcome's errors, so this must run before they are printed.
    void Run::writePictures (const InputItem& item, Finished& finished)
    {
        auto& outcome = finished.outcome;

        if (options.pictureFile.isNotEmpty())
        {
            const auto file = outputFileFor (options.pictureFile, item, severalInputs);
            auto picture = options.picture;
            picture.calibration = options.calibration;

            if (! writeMeterPicture (*finished.metered->finalSnapshot, finished.metered->needleInputs, outcome.report->sampleRate, options.blockSize, picture,
                                     file))
                outcome.errors.push_back ({ file.getFullPathName(), "the picture cannot be written there" });
        }

        if (options.plotFile.isNotEmpty())
        {
            const auto file = outputFileFor (options.plotFile, item, severalInputs);
            const auto plot = drawLoudnessPlot (*outcome.report, finished.metered->history, { options.target, options.ceilingDbtp, options.picture.scale });

            if (! writePng (plot, file))
                outcome.errors.push_back ({ file.getFullPathName(), "the plot cannot be written there" });
        }
    }

    // Counts first, so the bar includes this input: the third of 12 moves it to 0.25. An ignored
    // input moves the bar but leaves no row, no message and no effect on the exit code.
    void Run::deliver (size_t index, Finished& finished)
    {
        ++delivered;

        if (! finished.ignored)
            report (inputs[index], finished);

        bar.update (static_cast<double> (delivered) / static_cast<double> (inputs.size()), delivered);
    }

    void Run::report (const InputItem& item, Finished& finished)
    {
        auto& outcome = finished.outcome;

        if (outcome.report)
            writePictures (item, finished);

        // The bar is wiped before anything is printed, or the text would mix with it on a
        // terminal.
        bar.clear();

        for (const auto& e : outcome.errors)
            printError (e.source + ": " + e.reason);

        if (textReport && outcome.report)
        {
            // The blank line stands between reports, so the first one goes without.
            std::cout << (anyReport ? "\n" : "") << formatText (*outcome.report, settings) << std::flush;
            anyReport = true;
        }

        jsonLines.write (formatJsonLine (outcome, settings));
        csv.write (formatCsvLine (outcome, settings));
        anyError = anyError || ! outcome.errors.empty();
        // Moves the outcome away for the summary and the JSON document, so it must stay the last
        // use of it here.
        outcomes.push_back (std::move (outcome));
    }

    // Prints what needs all outcomes, then closes the output files. A failure to close counts as
    // an error, so go() must read anyError after this call.
    void Run::finish()
    {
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
    }

    // Returns 0 when all went well and 1 when an output could not be opened or any input or file
    // had an error; main keeps 2 for a wrong command line.
    int Run::go()
    {
        if (! openOutputs())
            return 1;

        // The plot takes the theme's colours; the picture of the meter applies its options itself.
        if (options.plotFile.isNotEmpty())
            applyThemeChoice (options.picture.theme);

        // Zero or less means one job per processor, and at least one.
        const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());
        std::vector<double> weights;

        // Follows the order of inputs, since the index passed to the callbacks below is used to
        // look up the input.
        for (const auto& item : inputs)
            weights.push_back (static_cast<double> (item.size));

        runInOrder<Finished> (
            weights, jobs, [this] (size_t index, const ProgressCallback& progress) { return meterItem (inputs[index], progress); },
            [this] (size_t index, Finished& finished) { deliver (index, finished); }, [this] (double fraction) { bar.update (fraction, delivered); });

        finish();
        return anyError ? 1 : 0;
    }
}

void printError (const juce::String& message)
{
    // The line is put together first and written with a single call, so its parts are not sent
    // separately.
    const auto line = ("velmora-meter: " + message + "\n").toStdString();
    std::fwrite (line.data(), 1, line.size(), stderr);
    std::fflush (stderr);
}

int runMeter (const Options& options) { return Run (options).go(); }

} // namespace velmora::cli
