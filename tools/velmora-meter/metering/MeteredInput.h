#pragma once

#include "AlbumLoudness.h"
#include "MeterReport.h"

#include "meter/MeterSnapshot.h"

#include <functional>
#include <memory>

// What metering one input takes (its settings, where its trace rows go) and what it gives.

namespace velmora::cli
{

/** The readings of one row of a trace: the plug-in's engine read like a meter reads it, at a time.
    Loudness in LUFS (-100: no value), everything else linear. */
struct TraceRow
{
    double seconds = 0.0;
    double momentary = LoudnessMeter::noValue, shortTerm = LoudnessMeter::noValue, integrated = LoudnessMeter::noValue;
    std::vector<double> truePeaks; // per channel of the file: the highest since the last row
    struct Needles
    {
        double vu = 0.0, ppmTypeOne = 0.0, ppmTypeTwo = 0.0;
    };
    std::vector<Needles> needles; // per needle channel: first, second, mid (mono: one)
};

/** Receives the rows of a trace as the input is metered. */
using TraceSink = std::function<void (const TraceRow&)>;

/** Called with the fraction done, 0..1, while an input is metered. */
using ProgressCallback = std::function<void (double)>;

/** How to meter. */
struct MeterSettings
{
    Calibration calibration;
    int blockSize = 512; // samples per processing block, like a host's buffer
    double traceInterval = 0.1; // seconds between the rows of a trace
    bool keepProgramme = false; // keep what a picture of the programme needs
    bool keepBlocks = false; // keep what an album's loudness needs
};

/** What a picture of the programme needs, per 100 ms block. */
struct ProgrammeHistory
{
    double blockSeconds = 0.1;
    std::vector<float> blockPowers; // weighted mean-square power of each block
    std::vector<float> blockTruePeaks; // the highest true peak of any channel in each block, linear
};

/** Everything metering one input gives. */
struct MeteredInput
{
    MeterReport report;
    ProgrammeHistory history;
    std::unique_ptr<MeterSnapshot> finalSnapshot; // the engine's snapshot at the end, for a picture of the meter
    int needleInputs = 2; // 1 for a mono input
    int soundFileFormat = 0; // the input's libsndfile format, 0 when FFmpeg's libraries read it
    std::unique_ptr<ProgrammeBlocks> blocks; // when kept, for an album
};

} // namespace velmora::cli
