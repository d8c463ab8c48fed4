/*
 * Passes each outcome to the terminal, the CSV and the JSON Lines as it comes, and keeps it for
 * the summary and JSON document at the end. open() must come first, since it writes the CSV
 * header, and finish() last.
 */
#include "RunReports.h"

#include <iostream>

namespace velmora::cli
{

// The readable text is off as soon as JSON, CSV or JSON Lines goes to the standard output, so the
// two never mix there.
RunReports::RunReports (const Destinations& d, const ReportSettings& s)
    : destinations (d), settings (s), text (! d.json && d.csvFile != "-" && d.jsonLinesFile != "-")
{
}

juce::String RunReports::open()
{
    for (auto [output, name] : { std::pair<RunOutput*, juce::String> { &csv, destinations.csvFile }, { &jsonLines, destinations.jsonLinesFile } })
        if (! output->open (name))
            return output->file.getFullPathName() + ": cannot be written there (" + output->getError() + ")";

    csv.write (csvHeader (settings));
    return {};
}

void RunReports::add (MeterOutcome outcome)
{
    if (text && outcome.report && ! destinations.summaryOnly)
    {
        std::cout << (anyText ? "\n" : "") << formatText (outcome, settings) << std::flush;
        anyText = true;
    }

    jsonLines.write (formatJsonLine (outcome, settings));
    csv.write (formatCsvLine (outcome, settings));
    // The move comes last because the formatters above still read the outcome.
    outcomes.push_back (std::move (outcome));
}

void RunReports::addAlbum (const MeterReport& report, int inputs)
{
    album = report;
    albumInputs = inputs;

    if (text)
    {
        std::cout << (anyText ? "\n" : "") << formatAlbumText (report, inputs, settings) << std::flush;
        anyText = true;
    }

    jsonLines.write (formatAlbumJsonLine (report, inputs, settings));
    csv.write (formatCsvLine ({ report, {}, {}, {} }, settings));
}

juce::StringArray RunReports::finish()
{
    if (text && (destinations.severalInputs || album || destinations.summaryOnly))
        std::cout << "\n" << formatSummary (outcomes, settings, album);

    if (destinations.json)
        std::cout << formatJson (outcomes, settings, album, albumInputs);

    juce::StringArray unwritten;

    // Both files are finished even when the first fails, so each failure gets its own entry.
    for (auto* output : { &csv, &jsonLines })
        if (! output->finish())
            unwritten.add (output->file.getFullPathName() + ": cannot be written there (" + output->getError() + ")");

    return unwritten;
}

} // namespace velmora::cli
