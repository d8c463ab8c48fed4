#pragma once

#include "run/MeterOutcome.h"

#include <string>
#include <vector>

namespace velmora::cli
{

/** The outcomes JSON Lines of earlier runs (--jsonl) hold, read back in their order: a report line
    and the error lines of the same input after it are one outcome. Lines that are no report or
    error of velmora-meter are named in `problems` ("line 12: ...") and left out; an album line
    (which cannot be merged: its blocks are not in it) is left out. */
struct MergedLines
{
    std::vector<MeterOutcome> outcomes;
    juce::StringArray problems;
};

MergedLines readReportLines (const std::string& bytes);

} // namespace velmora::cli
