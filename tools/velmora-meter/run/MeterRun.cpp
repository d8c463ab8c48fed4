/*
 * Runs a whole metering session: lists the inputs, meters them on worker threads and delivers the
 * results on the calling thread in input order. Without an album, each result is named, tagged and
 * published on delivery. With one, reports are kept until all inputs are in, because the album's
 * gain and tags depend on every one of them. Workers only read the shared state; the counters,
 * kept outcomes and reports are changed on the calling thread, so they need no lock.
 */
#include "MeterRun.h"
#include "GainActions.h"
#include "InputJob.h"
#include "OrderedJobs.h"
#include "ProgressBar.h"

#include "input/OpenInput.h"

#include "report/LoudnessPlot.h"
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
        // Position in Run's inputs, which differs from the position in `kept` once an input has
        // failed or been ignored.
        size_t index;
        MeterOutcome outcome;
        int soundFileFormat;
    };

    class Run
    {
    public:
        // Members are initialised in the order they are declared, and later ones use earlier ones:
        // severalInputs needs inputs, and reports needs severalInputs. Keep that order when adding
        // members.
        explicit Run (const Options& o)
            : options (o), inputs (listInputs (o.files, o.recursive, o.files.isEmpty() && standardInputBringsAudio())), severalInputs (inputs.size() > 1),
              reports ({ o.json, o.csvFile, o.jsonLinesFile, severalInputs }, { o.calibration, o.target, o.ceilingDbtp, o.apply, o.tag }),
              copySettings (copySettingsOf (o, inputs)), bar (inputs.size(), isatty (fileno (stderr)) != 0)
        {
        }

        int go();

    private:
        // A reference, so the options must outlive the Run.
        const Options& options;
        const std::vector<InputItem> inputs;
        const bool severalInputs;
        RunReports reports;
        const CopySettings copySettings;
        ProgressBar bar;
        CopyNames copyNames;
        AlbumLoudness album;
        std::vector<Kept> kept;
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

    // Runs on several worker threads at once, hence const: it may read the Run but leaves its
    // results in the Finished it returns.
    Finished Run::meter (size_t index, const ProgressCallback& progress) const
    {
        const auto& item = inputs[index];
        auto finished = meterOneInput (item, options, severalInputs, progress);

        // Each copy is written as soon as its input is metered; an album's wait for the album.
        if (options.apply && ! options.album && finished.outcome.report)
            prepareCopy (item, *finished.outcome.report, options, copySettings, finished);

        return finished;
    }

    void Run::deliver (size_t index, Finished& finished)
    {
        // Ignored inputs count too, so the bar can still reach the end.
        ++delivered;
        const auto& item = inputs[index];

        if (! finished.ignored)
        {
            // Comes first because it may add errors to the outcome, which both branches below move
            // away.
            writePictures (item, finished);

            // An input without a report cannot join the album, so it takes the other branch and
            // its errors are published at once, ahead of the kept ones.
            if (options.album && finished.outcome.report)
            {
                // Reads the report before the next line moves it into `kept`.
                album.add (*finished.outcome.report, *finished.metered->blocks);
                kept.push_back ({ index, std::move (finished.outcome), finished.metered->soundFileFormat });
            }
            else
            {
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
            // A copy, because the options are const; the metering calibration replaces the
            // picture's own.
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

    void Run::publish (MeterOutcome outcome)
    {
        // The bar has no line end, so it is wiped before a message is printed over it.
        bar.clear();

        for (const auto& e : outcome.errors)
            printError (e.source + ": " + e.reason);

        anyError = anyError || ! outcome.errors.empty();
        reports.add (std::move (outcome));
    }

    /** With every input metered: the album, its copies and tags, then the inputs' reports in their
        order and the album's. */
    void Run::finishAlbum()
    {
        const auto albumReport = album.report();

        // Copies are made before any tagging, which writes into the very files the copies are made
        // from.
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

    void Run::copyAtTheAlbumsGain (const MeterReport& albumReport)
    {
        std::vector<double> weights;
        for (const auto& k : kept)
            weights.push_back (static_cast<double> (inputs[k.index].size));

        // Zero or less means one job per processor, and at least one.
        const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

        runInOrder<Finished> (
            weights, jobs,
            [this, &albumReport] (size_t k, const ProgressCallback&) {
                // A fresh Finished keeps the worker from changing `kept`. It carries only the
                // input's own report, which prepareCopy needs for the copy's loudness. Here k
                // counts kept inputs: if input 1 failed, k = 1 is input 2.
                Finished finished;
                finished.outcome.report = kept[k].outcome.report;
                prepareCopy (inputs[kept[k].index], albumReport, options, copySettings, finished);
                return finished;
            },
            [this] (size_t k, Finished& finished) {
                copyNames.name (inputs[kept[k].index], finished);
                auto& outcome = kept[k].outcome;
                outcome.copy = finished.outcome.copy;
                // Appended, so earlier trace, picture or truncation errors stay in front.
                outcome.errors.insert (outcome.errors.end(), finished.outcome.errors.begin(), finished.outcome.errors.end());
            },
            {});
    }

    std::vector<double> Run::progressWeights() const
    {
        // One weight per input, including those with a problem, because runInOrder takes its count
        // of jobs from the length of this list.
        std::vector<double> weights;
        for (const auto& item : inputs)
            weights.push_back (static_cast<double> (item.size));
        return weights;
    }

    int Run::go()
    {
        // Opened before any metering, so an output that cannot be written ends the run before the
        // long work starts.
        if (const auto unwritable = reports.open(); unwritable.isNotEmpty())
        {
            printError (unwritable + ": cannot be written there");
            return 1;
        }

        // The plot takes the theme's colours; the picture of the meter applies its options itself.
        if (options.plotFile.isNotEmpty())
            applyThemeChoice (options.picture.theme);

        const int jobs = options.jobs > 0 ? options.jobs : juce::jmax (1, juce::SystemStats::getNumCpus());

        // Returns only after every input has been delivered, so the album is complete by the next
        // step. The waiting callback also runs on this thread and can read `delivered` without a
        // lock.
        runInOrder<Finished> (
            progressWeights(), jobs, [this] (size_t index, const ProgressCallback& progress) { return meter (index, progress); },
            [this] (size_t index, Finished& finished) { deliver (index, finished); }, [this] (double fraction) { bar.update (fraction, delivered); });

        if (options.album)
            finishAlbum();

        bar.clear();

        // Some write failures show only at the end, and they too turn the exit status to 1.
        for (const auto& unwritten : reports.finish())
        {
            printError (unwritten + ": cannot be written there");
            anyError = true;
        }

        return anyError ? 1 : 0;
    }
}

void printError (const juce::String& message)
{
    const auto line = ("velmora-meter: " + message + "\n").toStdString();
    std::fwrite (line.data(), 1, line.size(), stderr);
    std::fflush (stderr);
}

int runMeter (const Options& options) { return Run (options).go(); }

} // namespace velmora::cli
