/*
 * Folds metered programmes into one album reading. Each add() merges a programme's block
 * histograms and keeps the largest maxima so far. The report then gates the merged blocks afresh,
 * so the album's loudness is not an average of the programmes' own figures.
 */
#include "AlbumLoudness.h"
#include "Readings.h"

#include "meter/LoudnessBlocks.h"

namespace velmora::cli
{

namespace
{
    void keepLargest (std::optional<double>& largest, const std::optional<double>& value)
    {
        // An empty value leaves the maximum as it was, so a programme without a reading cannot
        // clear one.
        if (value && (! largest || *value > *largest))
            largest = value;
    }
}

void AlbumLoudness::add (const MeterReport& report, const ProgrammeBlocks& programme)
{
    blocks.gating.merge (programme.gating);
    blocks.shortTerm.merge (programme.shortTerm);

    // The rate and the channels are the album's when every programme has the same.
    sampleRate = count == 0 || sampleRate == report.sampleRate ? report.sampleRate : 0.0;
    // A mismatch leaves 0, which no later real count equals: programmes of 2, 6 and 2 channels
    // give 2, 0, 0.
    channels = count == 0 || channels == report.channels ? report.channels : 0;
    seconds += report.seconds;
    // Counted after the comparisons above, which take a count of 0 to mean the first programme.
    ++count;

    keepLargest (maximumMomentary, report.maximumMomentary);
    keepLargest (maximumShortTerm, report.maximumShortTerm);
    keepLargest (maximumTruePeak, report.maximumTruePeak());
}

MeterReport AlbumLoudness::report() const
{
    MeterReport album;
    album.source = "album";
    album.sampleRate = sampleRate;
    album.channels = channels;
    album.seconds = seconds;
    album.integrated = loudnessReading (LoudnessBlocks::integratedLoudnessOf (blocks.gating));

    if (const auto range = LoudnessBlocks::loudnessRangeOf (blocks.shortTerm); range.valid)
    {
        album.rangeLow = range.low;
        album.rangeHigh = range.high;
    }

    album.maximumMomentary = maximumMomentary;
    album.maximumShortTerm = maximumShortTerm;
    album.channelPeaks.push_back ({ "all", maximumTruePeak });
    return album;
}

} // namespace velmora::cli
