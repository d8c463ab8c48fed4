#pragma once

#include "ReportFormats.h"
#include "RunOutput.h"

namespace velmora::cli
{

/** Where the reports of a run go, and in what form: the text on the standard output (each input's
    report, then the summary when there are several), --csv and --jsonl as the inputs come, --json
    at the end; an album after its inputs. */
class RunReports
{
public:
    struct Destinations
    {
        bool json = false;
        juce::String csvFile, jsonLinesFile; // "-": the standard output
        bool severalInputs = false;
        bool summaryOnly = false; // the text: the summary, without each input's report
    };

    RunReports (const Destinations& destinations, const ReportSettings& settings);

    /** Opens the output files; the name of one that cannot be written, or empty. */
    juce::String open();

    void add (MeterOutcome outcome);
    void addAlbum (const MeterReport& album, int inputs);

    /** The summary and the JSON document; the output files closed. The names of those that could
        not be written. */
    juce::StringArray finish();

private:
    Destinations destinations;
    ReportSettings settings;
    bool text;
    RunOutput csv, jsonLines;
    std::vector<MeterOutcome> outcomes;
    std::optional<MeterReport> album;
    int albumInputs = 0;
    bool anyText = false;
};

} // namespace velmora::cli
