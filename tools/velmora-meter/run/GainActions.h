#pragma once

#include "InputJob.h"

#include "output/OutputClash.h"

#include <map>

namespace velmora::cli
{

/** --apply's settings from the options: the output folder, the ceiling, and every file input and
    named output of the run, which no copy may be written over. */
CopySettings copySettingsOf (const Options& options, const std::vector<InputItem>& inputs, const std::vector<NamedOutput>& outputs);

/** The gain --apply writes a programme's copy at, as the report prints it: the gain to the target,
    or the largest the ceiling allows; empty for a programme with no integrated loudness. */
std::optional<double> copyGainFor (const MeterReport& programme, const Options& options);

/** Writes the copy of a metered input at a gain (`programme` is what the gain was worked out for:
    the input, or its album), to be named later; why not, into the outcome. */
void prepareCopy (const InputItem& item, const MeterReport& programme, const Options& options, const CopySettings& settings, Finished& finished);

/** Gives the prepared copies their names in the inputs' order, so that of two inputs whose copies
    would share a name the first always has it. */
class CopyNames
{
public:
    void name (const InputItem& item, Finished& finished);

private:
    std::map<juce::String, juce::String> names; // the copies named so far, and whose they are
};

/** Writes a metered input's gain tags (and its album's, when there is one) into it; what was
    written, or why not, into the outcome. */
void tagInput (const InputItem& item, int soundFileFormat, const std::optional<MeterReport>& album, MeterOutcome& outcome);

} // namespace velmora::cli
