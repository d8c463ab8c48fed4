/*
 * Turns a metered input's loudness into files: normalised copies and gain tags. A copy takes two
 * steps: prepareCopy works out the gain and leaves a prepared copy in `Finished`, then
 * CopyNames::name commits it under its final name, so preparing need not follow the inputs' order
 * but naming must. The settings from copySettingsOf are built once and serve each copy. Refusals
 * and failures go into the outcome's errors for the caller to print.
 */
#include "GainActions.h"

#include "apply/CopyFormat.h"
#include "apply/GainTags.h"
#include "report/Targets.h"

namespace velmora::cli
{

CopySettings copySettingsOf (const Options& options, const std::vector<InputItem>& inputs, const std::vector<NamedOutput>& outputs)
{
    CopySettings settings;
    // An empty File stands for no output folder asked for; a relative folder is taken from the
    // current directory.
    settings.outputFolder = options.outputFolder.isNotEmpty() ? juce::File::getCurrentWorkingDirectory().getChildFile (options.outputFolder) : juce::File();
    settings.ceilingDbtp = options.ceilingDbtp;
    settings.audioStream = options.stream;

    // Identities, taken before anything is written: a copy never lands on an input or a named output.
    auto taken = std::make_shared<std::vector<std::pair<FileIdentity, juce::String>>>();

    // Inputs come before the outputs below, so a file that is both is described as an input. An
    // identity that carries a name is left out here, while an output's is kept either way.
    for (const auto& item : inputs)
        if (item.source == InputItem::Source::file)
            if (const auto identity = identityOf (item.file); identity && identity->name.isEmpty())
                taken->emplace_back (*identity, "an input");

    for (const auto& output : outputs)
        if (const auto identity = identityOf (output.file))
            taken->emplace_back (*identity, "the " + output.option + " output");

    // The list is held through a shared pointer, so it outlives this function and copies of the
    // settings share it. The answer is what the file clashes with, such as "an input"; empty text
    // means that it clashes with nothing.
    settings.clashOf = [taken] (const juce::File& f) {
        if (const auto identity = identityOf (f))
            for (const auto& [other, what] : *taken)
                if (other == *identity)
                    return what;

        return juce::String();
    };

    return settings;
}

// `options.target` is read without a test, so it must be set. If the target needs 6 dB but the
// ceiling allows only 2 dB, the result is 2 dB less `ceilingMarginDb`.
std::optional<double> copyGainFor (const MeterReport& programme, const Options& options)
{
    const auto reached = reachTarget (programme.integrated, programme.maximumTruePeak(), options.target->lufs, options.ceilingDbtp);

    if (! reached)
        return std::nullopt;

    // Under the ceiling by every common meter, not only at it by this one.
    return reached->withinCeiling ? reached->gainDb : reached->largestGainDb - ceilingMarginDb;
}

// The gain comes from `programme`, which may be the album, while damage and loudness are the
// input's own. `finished.outcome.report` must therefore be set before the call.
void prepareCopy (const InputItem& item, const MeterReport& programme, const Options& options, const CopySettings& settings, Finished& finished)
{
    auto& outcome = finished.outcome;
    const auto gain = copyGainFor (programme, options);

    if (outcome.report->damage.isNotEmpty())
    {
        outcome.errors.push_back ({ item.name, "no copy: it is damaged, and a copy would end where its decoding stops" });
        return;
    }

    // Both are tested because an album can have a gain while one of its inputs is silent.
    if (! gain || ! outcome.report->integrated)
    {
        outcome.errors.push_back ({ item.name, "no copy: it has no integrated loudness (silent, or shorter than 400 ms) to bring to the target" });
        return;
    }

    // The third argument is the input's loudness raised by the gain: an input at -20 LUFS with 6
    // dB gives -14.
    auto copy = prepareNormalisedCopy (item, *gain, *outcome.report->integrated + *gain, settings);

    if (auto* problem = std::get_if<juce::String> (&copy))
        outcome.errors.push_back ({ item.name, *problem });
    else
        finished.copy = std::move (std::get<PreparedCopy> (copy));
}

void CopyNames::name (const InputItem& item, Finished& finished)
{
    if (! finished.copy)
        return;

    auto& copy = *finished.copy;
    const auto path = copy.destination.getFullPathName();

    // The path is looked up before commit is tried, so a later input cannot replace an earlier
    // one's copy.
    if (const auto taken = names.find (path); taken != names.end())
        finished.outcome.errors.push_back ({ item.name, "no copy: " + path + " is the copy of " + taken->second });
    else if (! copy.file->commit())
        finished.outcome.errors.push_back ({ item.name, "no copy: " + path + ": " + copy.file->getError() });
    else
        finished.outcome.copy = copy.report;

    // emplace leaves an existing entry alone, so the path stays with the first input that claimed
    // it.
    names.emplace (path, item.name);
    finished.copy.reset();
}

// Needs `outcome.report` to be set. Each refusal returns before writeGainTags, so a refused input
// is not touched.
void tagInput (const InputItem& item, int soundFileFormat, const std::optional<MeterReport>& album, MeterOutcome& outcome)
{
    const auto& report = *outcome.report;

    if (item.source != InputItem::Source::file)
    {
        outcome.errors.push_back ({ item.name, "not tagged: it is not a file" });
        return;
    }

    if (! item.regularFile)
    {
        outcome.errors.push_back ({ item.name, "not tagged: it is not a regular file (a FIFO, a device or a socket), which holds no tags" });
        return;
    }

    if (report.damage.isNotEmpty())
    {
        outcome.errors.push_back ({ item.name, "not tagged: it is damaged, and its readings stop where its decoding does" });
        return;
    }

    if (! report.integrated || ! report.maximumTruePeak())
    {
        outcome.errors.push_back ({ item.name, "not tagged: it has no integrated loudness (silent, or shorter than 400 ms)" });
        return;
    }

    GainTagValues values { *report.integrated, *report.maximumTruePeak(), {}, {} };

    // The album's values go in as a pair or not at all; without both, only the input's own are
    // passed on.
    if (album && album->integrated && album->maximumTruePeak())
    {
        values.albumLufs = album->integrated;
        values.albumPeakDbtp = album->maximumTruePeak();
    }

    auto written = writeGainTags (item.file, soundFileFormat, values);

    if (auto* problem = std::get_if<juce::String> (&written))
        outcome.errors.push_back ({ item.name, *problem });
    else
        outcome.tags = std::get<juce::StringArray> (written);
}

} // namespace velmora::cli
