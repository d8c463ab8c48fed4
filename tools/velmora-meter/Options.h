#pragma once

#include "report/Targets.h"

#include "common/EditorPicture.h"
#include "meter/Calibration.h"

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** What the user asked for on the command line. */
struct Options
{
    Calibration calibration;
    bool json = false;
    bool help = false;
    bool version = false;
    bool recursive = false;
    bool skipUnknown = false; // files in folders that are not audio at all go unmentioned
    int stream = 1; // which audio stream of a container, from 1
    int blockSize = 512;
    int jobs = 0; // 0: one per core
    juce::StringArray files; // files and folders, as given
    juce::String pictureFile; // --png: where to write a picture of the meter
    PictureOptions picture;
    juce::String traceFile; // --trace: a time series of the readings (.csv or .jsonl)
    double traceIntervalMs = 100.0;
    juce::String plotFile; // --plot: a picture of the programme's loudness over time
    std::optional<Target> target;
    bool apply = false; // write a copy at the target's gain
    bool album = false; // meter the inputs as one programme as well
    bool tag = false; // write gain tags into the inputs
    bool merge = false; // the files are JSON Lines of earlier runs, to be summarised as one
    juce::String outputFolder; // --output: where the copies go (empty: beside each input)
    double ceilingDbtp = -1.0;
    juce::String csvFile; // --csv: the summary table ("-": the standard output)
    juce::String jsonLinesFile; // --jsonl: one JSON line per input ("-": the standard output)
};

} // namespace velmora::cli
