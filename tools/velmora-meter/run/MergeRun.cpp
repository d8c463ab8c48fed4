/*
 * Puts the reports of earlier runs together as one. The names are checked for clashes and the
 * outputs opened before any text is read; then each source is read, parsed and its outcomes added
 * in the order given, and the reports are finished last. A source that cannot be read is reported
 * and passed over, so the others still count. The status is 2 for a clash, 1 for any other trouble
 * and 0 otherwise.
 */
#include "MergeRun.h"
#include "MeterRun.h"

#include "output/OutputClash.h"
#include "report/ReportMerge.h"
#include "report/RunReports.h"

#include <iostream>
#include <iterator>

namespace velmora::cli
{

namespace
{
    // `problem` must come in empty, since its text decides whether the file is loaded. When it is
    // set, the text returned is empty, so the caller tests `problem` and not the text.
    std::string readAll (const juce::String& name, juce::String& problem)
    {
        if (name == "-")
            return std::string (std::istreambuf_iterator<char> (std::cin), {});

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name);

        // A folder also fails existsAsFile, hence the second test to tell it from a missing file.
        if (! file.existsAsFile())
            problem = file.isDirectory() ? "is a folder, not JSON Lines" : "no such file";
        else if (! file.hasReadAccess())
            problem = "cannot be read (no permission to open it)";

        juce::MemoryBlock bytes;

        if (problem.isEmpty() && ! file.loadFileAsData (bytes))
            problem = "cannot be read";

        return problem.isEmpty() ? std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()) : std::string();
    }
}

int runMerge (const Options& options)
{
    // The JSON Lines merged are read whole before the summary is named, and none is an output.
    std::vector<InputItem> inputs;
    // These items serve the clash check only; the reading below goes by the names again.
    for (const auto& name : options.files)
    {
        InputItem item;
        item.name = name;
        item.source = name == "-" ? InputItem::Source::standardInput : InputItem::Source::file;
        item.file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        inputs.push_back (item);
    }

    // An empty name or "-" is no file on disk, so it cannot clash.
    std::vector<NamedOutput> outputs;
    for (const auto& [option, name] : { std::pair<const char*, juce::String> { "--csv", options.csvFile }, { "--jsonl", options.jsonLinesFile } })
        if (name.isNotEmpty() && name != "-")
            outputs.push_back ({ option, juce::File::getCurrentWorkingDirectory().getChildFile (name) });

    // Checked before reports.open, so that a clash ends the run with no output opened.
    if (const auto clash = findOutputClash (outputs, inputs); clash.isNotEmpty())
    {
        printError (clash);
        return 2;
    }

    // The fourth value is true even for a single file, where a metering run passes whether it has
    // several inputs. The last two, which a metering run fills from --apply and --tag, are false,
    // as merging does neither.
    RunReports reports ({ options.json, options.csvFile, options.jsonLinesFile, true, true },
                        { options.calibration, options.target, options.ceilingDbtp, false, false });

    if (const auto unwritable = reports.open(); unwritable.isNotEmpty())
    {
        printError (unwritable);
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

        // Bad lines do not discard the good ones: their problems are printed and the outcomes that
        // were read are still added.
        auto merged = readReportLines (text);

        for (const auto& p : merged.problems)
            printError (name + ": " + p);

        anyError = anyError || ! merged.problems.isEmpty();

        for (auto& outcome : merged.outcomes)
        {
            for (const auto& e : outcome.errors)
                printError (e.source + ": " + e.reason);

            // Tested before the move below, which takes the outcome's errors with it. An outcome
            // with errors is added all the same.
            anyError = anyError || ! outcome.errors.empty();
            reports.add (std::move (outcome));
        }
    }

    for (const auto& unwritten : reports.finish())
    {
        printError (unwritten);
        anyError = true;
    }

    return anyError ? 1 : 0;
}

} // namespace velmora::cli
