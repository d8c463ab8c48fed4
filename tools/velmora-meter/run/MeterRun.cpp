/*
 * Carries out a metering run from the list of inputs to the exit status. Each input goes through
 * Run::meter, which fills a `Finished`, and then Run::deliver, which writes its pictures, names
 * its copy, tags it and publishes its report. With an album, deliver holds metered inputs back in
 * `kept`, and finishAlbum makes the copies, tags and reports once the album's loudness is known.
 * The reports are opened before the first delivery and finished after the last, and `anyError`
 * gathers failures on the way.
 */
#include "MeterRun.h"
#include "GainActions.h"
#include "InputJob.h"
#include "LibraryMessages.h"
#include "OrderedJobs.h"
#include "ProgressBar.h"

#include "apply/CopyMetadata.h"
#include "input/OpenInput.h"
#include "output/OutputFile.h"

#include "report/LoudnessPlot.h"
#include "report/PrintableText.h"
#include "report/MeterPicture.h"
#include "report/RunReports.h"

#include <cstdio>

#include <unistd.h>

namespace velmora::cli
{

namespace
{
    /** A metered input kept until its album is known (--album). */
    struct Kept
    {
        // A place in Run::inputs, not in `kept`. The two differ once an input has no report: if
        // the second of three fails, kept[1].index is 2.
        size_t index;
        MeterOutcome outcome;
        // Taken from the metered input, which is not kept, because tagInput needs it later.
        int soundFileFormat;
    };

    /** The outputs as the options name them: the run's reports, and each output of an input with
        the name it has for one input alone. */
    std::vector<NamedOutput> namedOutputsOf (const Options& o)
    {
        std::vector<NamedOutput> named;
        const auto resolve = [] (const juce::String& name) { return juce::File::getCurrentWorkingDirectory().getChildFile (name); };

        // An empty name is an option not given, and "-" is no file, so neither is listed.
        for (const auto& [option, name] : { std::pair<const char*, juce::String> { "--csv", o.csvFile },
                                            { "--jsonl", o.jsonLinesFile },
                                            { "--trace", o.traceFile },
                                            { "--plot", o.plotFile },
                                            { "--png", o.pictureFile } })
            if (name.isNotEmpty() && name != "-")
                named.push_back ({ option, resolve (name) });

        return named;
    }

    /** Every file the run writes but the copies (checked as each is written): the reports, and each
        input's trace, plot and picture. */
    std::vector<NamedOutput> outputsOf (const Options& o, const std::vector<InputItem>& inputs, bool severalInputs)
    {
        std::vector<NamedOutput> outputs;

        for (const auto& output : namedOutputsOf (o))
        {
            // The reports are one file for the run, the others one for each input: with three
            // inputs, --csv and --plot give 1 + 3 = 4 entries.
            if (output.option == "--csv" || output.option == "--jsonl")
                outputs.push_back (output);
            else
                for (const auto& item : inputs)
                    outputs.push_back ({ output.option, outputFileFor (output.file.getFullPathName(), item, severalInputs) });
        }

        return outputs;
    }

    /** What a folder's listing leaves out: the run's own outputs, and with --apply the copies (an
        earlier run's, or in the output folder), so that running it again does what it did. */
    LeftOut leftOutOf (const Options& o)
    {
        const auto named = namedOutputsOf (o);
        const auto outputFolder = o.outputFolder.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (o.outputFolder) : juce::File();
        const bool apply = o.apply;

        // Captured by value, as the function returned outlives these locals.
        return [named, outputFolder, apply] (const juce::File& found) {
            if (isOutputOfTheRun (found, named))
                return true;

            if (! apply)
                return false;

            // Anything below the output folder is left out, however deep. Without such a folder
            // only isCopyOfOurs decides.
            return (outputFolder != juce::File() && found.isAChildOf (outputFolder)) || isCopyOfOurs (found);
        };
    }

    class Run
    {
    public:
        // Members are initialised in the order they are declared, and later ones use earlier ones:
        // `outputs` needs `inputs` and `severalInputs`, and `copySettings` needs `inputs` and
        // `outputs`. Keep that order when adding a member. The standard input is considered only
        // when no file is named.
        explicit Run (const Options& o)
            : options (o), inputs (listInputs (o.files, o.recursive, o.files.isEmpty() && standardInputBringsAudio(), leftOutOf (o))),
              severalInputs (inputs.size() > 1), outputs (outputsOf (o, inputs, severalInputs)),
              reports ({ o.json, o.csvFile, o.jsonLinesFile, severalInputs }, { o.calibration, o.target, o.ceilingDbtp, o.apply, o.tag }),
              copySettings (copySettingsOf (o, inputs, outputs)), bar (inputs.size(), isatty (errorOutput()) != 0)
        {
        }

        int go();

    private:
        // A reference, so the options must outlive the run.
        const Options& options;
        const std::vector<InputItem> inputs;
        const bool severalInputs;
        const std::vector<NamedOutput> outputs;
        RunReports reports;
        const CopySettings copySettings;
        ProgressBar bar;
        CopyNames copyNames;
        AlbumLoudness album;
        // Filled only with --album, and only with inputs that have a report.
        std::vector<Kept> kept;
        // Counts ignored and failed inputs too, so that it reaches the number of inputs.
        size_t delivered = 0;
        bool anyError = false;

        Finished meter (size_t index, const ProgressCallback& progress) const;
        void deliver (size_t index, Finished& finished);
        void writePictures (const InputItem& item, Finished& finished);
        void publish (MeterOutcome outcome);
        void finishAlbum();
        void copyAtTheAlbumsGain (const MeterReport& albumReport);
        std::vector<double> progressWeights() const;
    };

    // Only reads the run's members and returns what it made, so that several jobs can call it at
    // once. Anything that changes the run belongs in deliver.
    Finished Run::meter (size_t index, const ProgressCallback& progress) const
    {
        const auto& item = inputs[index];
        auto finished = meterOneInput (item, options, severalInputs, progress);

        // Each copy is written as soon as its input is metered; an album's wait for the album.
        if (options.apply && ! options.album && finished.outcome.report)
            prepareCopy (item, *finished.outcome.report, options, copySettings, finished);

        return finished;
    }

    // Changes the album, `kept`, the copy names and the reports without a lock, so calls must come
    // one at a time. They must also follow the inputs' order, because CopyNames gives a shared
    // name to whichever comes first.
    void Run::deliver (size_t index, Finished& finished)
    {
        ++delivered;
        const auto& item = inputs[index];

        if (! finished.ignored)
        {
            writePictures (item, finished);

            // An input without a report takes the other branch even with --album, so its errors
            // are published at once and it has no part in the album.
            if (options.album && finished.outcome.report)
            {
                // Added before the move below, which empties the outcome the report is read from.
                // `blocks` is there because meterSettingsOf asks for it with --album.
                album.add (*finished.outcome.report, *finished.metered->blocks);
                kept.push_back ({ index, std::move (finished.outcome), finished.metered->soundFileFormat });
            }
            else
            {
                // Naming and tagging both add to the outcome, so they come before publish, which
                // moves it away.
                copyNames.name (item, finished);

                if (options.tag && finished.outcome.report)
                    tagInput (item, finished.metered->soundFileFormat, std::nullopt, finished.outcome);

                publish (std::move (finished.outcome));
            }
        }

        bar.update (static_cast<double> (delivered) / static_cast<double> (inputs.size()), delivered);
    }

    void Run::writePictures (const InputItem& item, Finished& finished)
    {
        auto& outcome = finished.outcome;

        if (! outcome.report)
            return;

        if (options.pictureFile.isNotEmpty())
        {
            const auto file = outputFileFor (options.pictureFile, item, severalInputs);
            auto picture = options.picture;
            // The options are constant, so the run's calibration is set on a copy of the picture's
            // settings.
            picture.calibration = options.calibration;

            if (const auto problem = writeMeterPicture (*finished.metered->finalSnapshot, finished.metered->needleInputs, picture, file); problem.isNotEmpty())
                outcome.errors.push_back ({ file.getFullPathName(), "the picture cannot be written there (" + problem + ")" });
        }

        if (options.plotFile.isNotEmpty())
        {
            const auto file = outputFileFor (options.plotFile, item, severalInputs);
            // Drawn in the theme's colours, which go() sets before any input is metered.
            const auto plot = drawLoudnessPlot (*outcome.report, finished.metered->history, { options.target, options.ceilingDbtp, options.picture.scale });

            const auto png = encodePng (plot);

            if (const auto problem = writeWholeOutput (file, png.getData(), png.getSize()); problem.isNotEmpty())
                outcome.errors.push_back ({ file.getFullPathName(), "the plot cannot be written there (" + problem + ")" });
        }
    }

    void Run::publish (MeterOutcome outcome)
    {
        // The bar is taken off first, so that the messages do not run into it.
        bar.clear();

        for (const auto& e : outcome.errors)
            printError (e.source + ": " + e.reason);

        // Read before the move that hands the outcome to the reports.
        anyError = anyError || ! outcome.errors.empty();
        reports.add (std::move (outcome));
    }

    /** With every input metered: the album, its copies and tags, then the inputs' reports in their
        order and the album's. */
    void Run::finishAlbum()
    {
        const auto albumReport = album.report();

        // Copies come first: the loop below tags the inputs, writing into the files the copies are
        // made from, and moves away the outcomes that the copies' results go into.
        if (options.apply)
            copyAtTheAlbumsGain (albumReport);

        for (auto& k : kept)
        {
            if (options.tag)
                tagInput (inputs[k.index], k.soundFileFormat, albumReport, k.outcome);

            publish (std::move (k.outcome));
        }

        reports.addAlbum (albumReport, album.getCount());
    }

    // Each input gets the gain worked out for the album, which keeps the differences between them.
    // With an album at -16 LUFS and a target of -14, inputs at -18 and -15 both get 2 dB, when the
    // ceiling allows it, and come to -16 and -13.
    void Run::copyAtTheAlbumsGain (const MeterReport& albumReport)
    {
        // One weight for each entry of `kept`, so the jobs' index `k` counts kept inputs and must
        // go through `index` to reach `inputs`.
        std::vector<double> weights;
        for (const auto& k : kept)
            weights.push_back (static_cast<double> (inputs[k.index].size));

        // Zero or less means one job for each processor, and at least one.
        const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

        runInOrder<Finished> (
            weights, jobs,
            [this, &albumReport] (size_t k, const ProgressCallback&) {
                Finished finished;
                // prepareCopy reads the input's own report from the outcome, so a fresh `Finished`
                // is given a copy of it. The jobs leave `kept` as it is; the results are joined to
                // it on delivery.
                finished.outcome.report = kept[k].outcome.report;
                prepareCopy (inputs[kept[k].index], albumReport, options, copySettings, finished);
                return finished;
            },
            [this] (size_t k, Finished& finished) {
                copyNames.name (inputs[kept[k].index], finished);
                auto& outcome = kept[k].outcome;
                outcome.copy = finished.outcome.copy;
                // Appended, so that errors from metering keep their place before those of the
                // copy.
                outcome.errors.insert (outcome.errors.end(), finished.outcome.errors.begin(), finished.outcome.errors.end());
            },
            {});
    }

    std::vector<double> Run::progressWeights() const
    {
        std::vector<double> weights;
        for (const auto& item : inputs)
            weights.push_back (static_cast<double> (item.size));
        return weights;
    }

    // Returns 2 when names clash, 1 when a report cannot be opened or anything failed on the way,
    // and 0 otherwise.
    int Run::go()
    {
        // Before anything is read or written: no output may take an input's place or another's.
        if (const auto clash = findOutputClash (outputs, inputs); clash.isNotEmpty())
        {
            printError (clash);
            return 2;
        }

        // Opened before any metering, so that a report that cannot be written stops the run at its
        // start.
        if (const auto unwritable = reports.open(); unwritable.isNotEmpty())
        {
            printError (unwritable);
            return 1;
        }

        // The plot takes the theme's colours; the picture of the meter applies its options itself.
        if (options.plotFile.isNotEmpty())
            applyThemeChoice (options.picture.theme);

        const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

        // The three functions meter an input, take in its result and show progress; only the
        // second changes the run's results.
        runInOrder<Finished> (
            progressWeights(), jobs, [this] (size_t index, const ProgressCallback& progress) { return meter (index, progress); },
            [this] (size_t index, Finished& finished) { deliver (index, finished); }, [this] (double fraction) { bar.update (fraction, delivered); });

        // Every input has to be delivered by now, as the album's loudness is worked out from all
        // those added.
        if (options.album)
            finishAlbum();

        bar.clear();

        // Failures that show only when the reports are completed still count in the exit status.
        for (const auto& unwritten : reports.finish())
        {
            printError (unwritten);
            anyError = true;
        }

        return anyError ? 1 : 0;
    }
}

void printError (const juce::String& message)
{
    // Our own line breaks kept; any other control character a file's name brings shown, not obeyed.
    const auto lines = juce::StringArray::fromLines (message);
    // Each line is made printable by itself and the breaks are put back after, so "a\nb" still
    // prints as two lines, with the program's name before the first only.
    juce::StringArray shown;
    for (const auto& l : lines)
        shown.add (printableText (l));

    const auto line = ("velmora-meter: " + shown.joinIntoString ("\n") + "\n").toStdString();
    writeErrorOutput (line);
}

// The temporary Run ends with this expression, within the life of the options it refers to.
int runMeter (const Options& options) { return Run (options).go(); }

} // namespace velmora::cli
