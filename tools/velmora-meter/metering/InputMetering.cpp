/*
 * Cuts decoded runs into pieces, passes each through the meters and collects their maxima, history
 * blocks and trace rows. The position, counted in frames since the start, carries over between
 * runs, so blocks and rows fall at the same places however the input is split. Finishing moves the
 * snapshot and history out, so nothing may be fed afterwards.
 */
#include "InputMetering.h"
#include "Readings.h"

namespace velmora::cli
{

// The schedule and the needle maxima ask the meters for their sizes, so the meters must be
// declared, and thus built, before them. No piece exceeds the block size or the longest run, and
// the smaller of the two sizes the meters' buffers.
InputMetering::InputMetering (const ChannelLayout& channelLayout, double rate, const MeterSettings& meterSettings, const TraceSink& traceSink, int longestRun)
    : layout (channelLayout), sampleRate (rate), settings (meterSettings), trace (traceSink),
      meters (std::make_unique<ProgrammeMeters> (layout, rate, settings.keepProgramme, std::min (settings.blockSize, longestRun))),
      schedule (rate, settings.traceInterval, static_cast<bool> (traceSink), settings.keepProgramme ? meters->getLoudness().getBlockLength() : 0),
      needleMaxima (meters->getNeedleChannels()), peaks (layout.names.size()), piece (static_cast<size_t> (layout.names.size()))
{
    row.truePeaks.resize (static_cast<size_t> (layout.names.size()));
    row.needles.resize (static_cast<size_t> (meters->getNeedleChannels()));
}

void InputMetering::feed (const float* const* decoded, int frames)
{
    for (int offset = 0; offset < frames;)
    {
        // With 512-frame blocks at 48000 Hz and a row every 0.1 s, nine pieces reach 4608 and the
        // tenth is cut to 192 frames, so that the row falls exactly at 4800.
        const int length = schedule.pieceLength (position, frames - offset, settings.blockSize);

        for (size_t c = 0; c < piece.size(); ++c)
            piece[c] = decoded[c] + offset;

        // The order matters: the maxima and peaks of this piece must be taken before publishing
        // clears them in the engine.
        meters->process (piece.data(), length);
        needleMaxima.take (meters->getEngine());
        peaks.add (meters->piecePeaks());

        // Publishing starts the engine's block maxima afresh and keeps the snapshot that a
        // picture of the meter needs.
        meters->publish (*snapshot);
        offset += length;
        position += length;

        if (schedule.blockDone (position))
            closeBlock();

        if (schedule.rowDue (position))
            writeRow();
    }
}

// Runs only when a full block closes, so audio after the last full block adds no entry.
void InputMetering::closeBlock() { history.blockTruePeaks.push_back (static_cast<float> (peaks.takeBlock())); }

void InputMetering::writeRow()
{
    // Loudness and needles are read as they stand at this position, while the true peaks are the
    // highest since the previous row and start again from zero.
    const auto loudness = meters->loudnessNow();
    row.seconds = static_cast<double> (position) / sampleRate;
    row.momentary = loudness.momentary;
    row.shortTerm = loudness.shortTerm;
    row.integrated = loudness.integrated;
    peaks.takeRow (row.truePeaks);

    for (size_t k = 0; k < row.needles.size(); ++k)
    {
        const auto& r = meters->getEngine().getResults (static_cast<int> (k));
        row.needles[k] = { r.vu, r.ppm[ppmTypeOne], r.ppm[ppmTypeTwo] };
    }

    trace (row);
}

MeterReport InputMetering::report (const juce::String& name) const
{
    const auto& loudness = meters->getLoudness();

    MeterReport r;
    r.source = name;
    r.sampleRate = sampleRate;
    r.channels = layout.names.size();
    r.seconds = static_cast<double> (position) / sampleRate;
    r.integrated = loudnessReading (loudness.getIntegrated());

    if (const auto range = loudness.getLoudnessRange(); range.valid)
    {
        r.rangeLow = range.low;
        r.rangeHigh = range.high;
    }

    // Without a reading the maximum stays empty, so it cannot be mistaken for a measured level.
    if (loudness.hasMomentary())
        r.maximumMomentary = loudnessReading (loudness.getMaximumMomentary());

    if (loudness.hasShortTerm())
        r.maximumShortTerm = loudnessReading (loudness.getMaximumShortTerm());

    for (int c = 0; c < layout.names.size(); ++c)
        r.channelPeaks.push_back ({ layout.names[c], truePeakDbtp (peaks.getWhole()[static_cast<size_t> (c)]) });

    r.channelReports = needleMaxima.reports (layout.names, settings.calibration);
    return r;
}

MeteredInput InputMetering::finish (const juce::String& name)
{
    MeteredInput result;
    result.report = report (name);
    result.finalSnapshot = std::move (snapshot);
    // Counts the channels that feed the needles, not the needles: the mid is derived, so first,
    // second and mid give 2.
    result.needleInputs = meters->getNeedleChannels() > 1 ? 2 : 1;

    if (settings.keepProgramme)
    {
        history.blockSeconds = static_cast<double> (meters->getLoudness().getBlockLength()) / sampleRate;
        history.blockPowers = meters->getLoudness().getBlockPowers();
    }

    if (settings.keepBlocks)
        result.blocks.reset (new ProgrammeBlocks { meters->getLoudness().getGatingBlocks(), meters->getLoudness().getShortTermBlocks() });

    result.history = std::move (history);
    return result;
}

} // namespace velmora::cli
