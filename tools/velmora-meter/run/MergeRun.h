#pragma once

#include "Options.h"

namespace velmora::cli
{

/** --merge: reads the JSON Lines of earlier runs (files, or - for the standard input) and writes
    their reports as one run's: the summary, or --json, --csv or --jsonl of them all, the target
    worked out again when one is given. Returns the exit status: 1 when a file cannot be read, holds
    a line that is no report, or reports an input that was not metered whole. */
int runMerge (const Options& options);

} // namespace velmora::cli
