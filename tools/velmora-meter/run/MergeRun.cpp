/*
 * Reads saved JSON Lines reports and feeds them through the same RunReports output as a metering
 * run. Each named source is read whole, parsed into outcomes and added in the order given.
 * Problems are printed as they are met and remembered for the exit status, and the remaining
 * sources are still merged.
 */
#include "MergeRun.h"
#include "MeterRun.h"

#include "report/ReportMerge.h"
#include "report/RunReports.h"

#include <iostream>
#include <iterator>

namespace velmora::cli
{

namespace
{
    // Expects `problem` to be empty on entry. An empty file also gives empty text, so callers must
    // test `problem` to tell a failure.
    std::string readAll (const juce::String& name, juce::String& problem)
    {
        if (name == "-")
            return std::string (std::istreambuf_iterator<char> (std::cin), {});

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);

        if (! file.existsAsFile())
            problem = file.isDirectory() ? "is a folder, not JSON Lines" : "no such file";
        else if (! file.hasReadAccess())
            problem = "cannot be read (no permission to open it)";

        juce::MemoryBlock bytes;

        if (problem.isEmpty() && ! file.loadFileAsData (bytes))
            problem = "cannot be read";

        // The size is passed explicitly, so a zero byte in the file does not cut the text short.
        return problem.isEmpty() ? std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()) : std::string();
    }
}

int runMerge (const Options& options)
{
    // The closing false, false stand where a metering run passes its apply and tag options.
    RunReports reports ({ options.json, options.csvFile, options.jsonLinesFile, true, true },
                        { options.calibration, options.target, options.ceilingDbtp, false, false });

    if (const auto unwritable = reports.open(); unwritable.isNotEmpty())
    {
        printError (unwritable + ": cannot be written there");
        return 1;
    }

    bool anyError = false;

    for (const auto& name : options.files)
    {
        juce::String problem;
        const auto text = readAll (name, problem);

        if (problem.isNotEmpty())
        {
            printError (name + ": " + problem);
            anyError = true;
            continue;
        }

        auto merged = readReportLines (text);

        for (const auto& p : merged.problems)
            printError (name + ": " + p);

        // Lines that could not be read do not discard the outcomes parsed from the others.
        anyError = anyError || ! merged.problems.isEmpty();

        for (auto& outcome : merged.outcomes)
        {
            for (const auto& e : outcome.errors)
                printError (e.source + ": " + e.reason);

            // Must come before the move below, which gives the outcome away.
            anyError = anyError || ! outcome.errors.empty();
            reports.add (std::move (outcome));
        }
    }

    for (const auto& unwritten : reports.finish())
    {
        printError (unwritten + ": cannot be written there");
        anyError = true;
    }

    return anyError ? 1 : 0;
}

} // namespace velmora::cli
