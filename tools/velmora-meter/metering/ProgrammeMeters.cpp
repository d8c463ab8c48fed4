/*
 * Runs the engine and the programme loudness side by side over each piece and gathers one true
 * peak per channel. The engine covers the first two channels, and further ones get their own
 * detectors. Pieces must not exceed the longest length given at construction, which sizes the
 * working buffers.
 */
#include "ProgrammeMeters.h"

#include "meter/CleanSample.h"

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

ProgrammeMeters::ProgrammeMeters (const ChannelLayout& layout, double sampleRate, bool keepHistory, int longestPiece)
    : stereo (layout.names.size() > 1), channels (layout.names.size())
{
    engine.prepare (sampleRate);
    loudness.prepare (sampleRate, layout.weights, keepHistory);

    // One or two front channels are K-weighted once, by the engine, for both meters.
    engineWeighs = channels <= 2 && std::all_of (layout.weights.begin(), layout.weights.end(), [] (double w) { return w == ProgrammeLoudness::frontWeight; });

    // Sized only when the engine does the weighting, as process() uses it in that case alone.
    if (engineWeighs)
        weighted.resize (static_cast<size_t> (longestPiece));

    // Six channels need four detectors; for mono the floor of 0 keeps a negative count out of the
    // cast.
    extraDetectors.resize (static_cast<size_t> (std::max (0, channels - 2)));

    for (auto& detector : extraDetectors)
        detector.prepare (sampleRate);

    cleaned.resize (static_cast<size_t> (longestPiece));
    peaks.resize (static_cast<size_t> (channels));
}

void ProgrammeMeters::process (const float* const* piece, int length)
{
    if (engineWeighs)
    {
        // The engine must run first here, since it fills the weighted samples that the loudness
        // meter then reads.
        engine.process (piece[0], stereo ? piece[1] : nullptr, length, weighted.data());
        loudness.processWeighted (weighted.data(), length);
    }
    else
    {
        loudness.process (piece, length);
        engine.process (piece[0], stereo ? piece[1] : nullptr, length);
    }

    // These are the engine's maxima since its last publish, so they belong to this piece alone
    // only if the caller publishes after every piece.
    for (int c = 0; c < std::min (channels, 2); ++c)
        peaks[static_cast<size_t> (c)] = engine.getResults (c).truePeakMax;

    for (int c = 2; c < channels; ++c)
    {
        // Samples read as the engine reads them.
        const float* in = piece[c];
        for (int n = 0; n < length; ++n)
            cleaned[static_cast<size_t> (n)] = static_cast<float> (cleanSample (in[n]));

        // Detectors start at the third channel, so channel 2 uses detector 0.
        peaks[static_cast<size_t> (c)] = static_cast<double> (extraDetectors[static_cast<size_t> (c - 2)].processBlock (cleaned.data(), length));
    }
}

LoudnessNow ProgrammeMeters::loudnessNow() const noexcept
{
    // The plug-in meters two channels; a programme of more reads its own loudness the same way.
    if (channels <= 2)
        return { engine.getMomentary(), engine.getShortTerm(), engine.getIntegrated() };

    return { loudness.getMomentary(), loudness.getShortTerm(), loudness.getIntegrated() };
}

} // namespace velmora::cli
