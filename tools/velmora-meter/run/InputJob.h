#pragma once

#include "MeterOutcome.h"
#include "Options.h"
#include "apply/NormalisedCopy.h"
#include "input/InputList.h"
#include "metering/FileMetering.h"

namespace velmora::cli
{

/** What metering one input leaves for the thread that writes the outputs. */
struct Finished
{
    MeterOutcome outcome;
    std::optional<MeteredInput> metered;
    bool ignored = false; // not audio, and not to be mentioned
    std::optional<PreparedCopy> copy; // --apply: written, to be named in the inputs' order
};

/** Opens and meters one input as the options ask (its trace written on the way); the report, or
    the reasons there is none. */
Finished meterOneInput (const InputItem& item, const Options& options, bool severalInputs, const ProgressCallback& progress);

} // namespace velmora::cli
