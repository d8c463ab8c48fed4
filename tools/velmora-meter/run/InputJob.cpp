/*
 * Takes one listed input through opening, an optional trace and metering, and hands back the
 * result in a `Finished`. It returns early, with an error, when the input cannot be opened or
 * metered; a trace that fails only adds an error, and the report stands. Rows go from meterInput
 * through a sink into the TraceFile, which is finished once metering is over.
 */
#include "InputJob.h"

#include "input/OpenInput.h"
#include "input/ReferenceProgramme.h"
#include "report/TraceFile.h"

namespace velmora::cli
{

namespace
{
    Opening openItem (const InputItem& item, int audioStream)
    {
        switch (item.source)
        {
            case InputItem::Source::reference: return Opening::of (createReferenceProgramme());
            case InputItem::Source::standardInput: return openStandardInput (audioStream);
            case InputItem::Source::file:
            default: return openAudioFile (item.file, audioStream);
        }
    }

    // One channel has one needle, named after it. Any other layout needs at least two names: the
    // first two channels and "mid", however many channels follow.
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
        // Milliseconds to seconds: 100 becomes 0.1.
        settings.traceInterval = options.traceIntervalMs / 1000.0;
        // The programme and the blocks are kept only when a later step wants them: the plot, and
        // the album, for which Run::deliver reads `blocks` without a test.
        settings.keepProgramme = options.plotFile.isNotEmpty();
        settings.keepBlocks = options.album;
        return settings;
    }
}

Finished meterOneInput (const InputItem& item, const Options& options, bool severalInputs, const ProgressCallback& progress)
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
        finished.ignored = opened.isNotAudio() && options.skipUnknown && item.inFolder;
        // Recorded for an ignored input too; Run::deliver is what passes over it. A file named by
        // the user is not `inFolder`, so its error is shown.
        errors.push_back ({ item.name, opened.problem });
        return finished;
    }

    auto& input = *opened.input;
    const auto name = item.source == InputItem::Source::reference ? referenceProgrammeDescription() : item.name;

    std::unique_ptr<TraceFile> trace;
    // Stays empty when no trace is asked for or its file cannot be opened, and is tested for that
    // below. The lambda refers to the local `trace`, so it must not be used after this function
    // returns.
    TraceSink sink;
    const auto traceFile = options.traceFile.isNotEmpty() ? outputFileFor (options.traceFile, item, severalInputs) : juce::File();

    if (options.traceFile.isNotEmpty())
    {
        trace = std::make_unique<TraceFile> (traceFile, input.getLayout().names, needleNamesOf (input.getLayout()), options.calibration);

        if (trace->openedOk())
            sink = [&trace] (const TraceRow& row) { trace->write (row); };
        else
            errors.push_back ({ traceFile.getFullPathName(), "the trace cannot be written there (" + trace->getError() + ")" });
    }

    auto metered = meterInput (input, name, meterSettingsOf (options), progress, sink);

    if (auto* reason = std::get_if<juce::String> (&metered))
    {
        // Put in front, so that the reason there is no report comes before a trace's error.
        errors.insert (errors.begin(), { item.name, *reason });
        return finished;
    }

    // Testing the sink keeps a trace that never opened from being finished, or reported a second
    // time.
    if (sink && ! trace->finish())
        errors.push_back ({ traceFile.getFullPathName(), "the trace cannot be written there (" + trace->getError() + ")" });

    finished.metered = std::move (std::get<MeteredInput> (metered));

    if (const auto& truncation = finished.metered->report.truncation; truncation.isNotEmpty())
        errors.insert (errors.begin(), { item.name, "is truncated: " + truncation + " (metered to there)" });

    // Inserted after the truncation and also at the front, so the errors read damage, truncation,
    // trace.
    if (const auto& damage = finished.metered->report.damage; damage.isNotEmpty())
        errors.insert (errors.begin(), { item.name, damage + " (metered to there)" });

    // Copied rather than moved, as `metered` goes on to the caller with its own report whole.
    finished.outcome.report = finished.metered->report;
    return finished;
}

} // namespace velmora::cli
