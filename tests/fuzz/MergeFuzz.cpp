// Any bytes as JSON Lines given to velmora-meter --merge: every line is read back as a report or an
// error, or named as neither; what is read back is written again in every form of the reports
// without a fault.

#include "FuzzSupport.h"

#include "report/ReportFormats.h"
#include "report/ReportMerge.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    velmora::fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmora::cli;
    using velmora::fuzz::require;

    const auto merged = readReportLines (std::string (reinterpret_cast<const char*> (data), size));
    const ReportSettings settings { {}, Target { -23.0, "EBU R128" }, -1.0, true, true };

    for (const auto& outcome : merged.outcomes)
    {
        require (outcome.report.has_value() || ! outcome.errors.empty(), "an outcome with neither a report nor an error");

        if (outcome.report)
            formatText (outcome, settings);

        formatJsonLine (outcome, settings);
        formatCsvLine (outcome, settings);
    }

    formatSummary (merged.outcomes, settings, std::nullopt);
    formatJson (merged.outcomes, settings, std::nullopt, 0);
    return 0;
}
