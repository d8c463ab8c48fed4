/*
 * Cleans float audio and drives the needles, quasi-peak followers, true-peak detectors and
 * loudness meter from it, then hands the readings to atomic cells. Each input block is cut into
 * chunks, and every chunk passes through all the meters before the next one starts. Readings
 * gather in results and loudnessCopy, so several blocks may be processed before publish copies
 * them out and starts the maxima again. prepare must run before the first block: until then the
 * followers' attack and the loudness filters' coefficients are 0, and those meters stay silent.
 */
#include "MeterEngine.h"
#include "EngineLoops.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace velmora
{

namespace
{
    // The true-peak detectors run over runs of samples, so their vector kernels are entered once
    // per run rather than once per sample; as long as theirs, so the history each run lays out is
    // copied once per 256 samples (about 8 kB of the stack here, 20 kB in the detector).
    constexpr int chunkLength = 256;

    inline void raise (double& maximum, double value) noexcept
    {
        if (value > maximum)
            maximum = value;
    }
}

void MeterEngine::prepare (double sampleRate) noexcept
{
    const double fs = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 48000.0;
    dt = 1.0 / fs;
    // One step per sample serves while dt is at most 0.7 of the stable limit, about 0.0493 s. At
    // 10 Hz dt is 0.1 s, a ratio of about 2.03, which rounds up to 3 steps.
    needleSteps = stableNeedleSteps (dt);

    for (auto& detector : truePeakDetectors)
        detector.prepare (fs);

    for (auto& pair : followers)
    {
        pair[ppmTypeOne].prepare (PpmFollower::typeOne, fs);
        pair[ppmTypeTwo].prepare (PpmFollower::typeTwo, fs);
    }

    loudness.prepare (fs);
    loudness.reset();
    reset();
}

void MeterEngine::reset() noexcept
{
    for (auto& needle : needles)
        needle = {};

    for (auto& detector : truePeakDetectors)
        detector.reset();

    // Only the state is cleared: assigning a default follower would also set attack to 0, and it
    // could not rise again before the next prepare.
    for (auto& pair : followers)
        for (auto& follower : pair)
            follower.state = 0.0;

    loudness.reset();

    for (auto& r : results)
        r = {};

    std::fill (std::begin (loudnessCopy), std::end (loudnessCopy), LoudnessMeter::noValue);
}

void MeterEngine::resetLoudness() noexcept
{
    loudness.reset();
    // The getters and publish read this copy, which process alone refreshes; left as it was, it
    // would show the old loudness until the next block.
    std::fill (std::begin (loudnessCopy), std::end (loudnessCopy), LoudnessMeter::noValue);
}

using namespace engineLoops;

// Takes at most chunkLength samples, the size of the arrays here. Inputs are laid out twice, as
// double for needles, followers and loudness and as float for the true-peak detectors.
template <bool stereo>
void MeterEngine::processChunk (const float* left, const float* right, int count, double* weightedEnergies) noexcept
{
    double leftInput[chunkLength], rightInput[chunkLength];
    float leftForTruePeak[chunkLength], rightForTruePeak[chunkLength];

    cleanRun (left, count, leftInput, leftForTruePeak);

    if constexpr (stereo)
    {
        cleanRun (right, count, rightInput, rightForTruePeak);

#if VELMORA_ENGINE_SSE2
        if (needleSteps == 1)
        {
            // The loudness meter needs the energies from this path even when the caller asks for
            // none.
            double ownEnergies[chunkLength];
            double* energies = weightedEnergies != nullptr ? weightedEnergies : ownEnergies;
            stepLeftRightAndMid (needles, followers, results, loudness, leftInput, rightInput, count, dt, energies);
            loudness.addEnergies (energies, count);
        }
        else
#endif
        {
            ChannelRun l (needles[0], followers[0], results[0]), r (needles[1], followers[1], results[1]), m (needles[2], followers[2], results[2]);

            // The three channels in one loop: their dependency chains overlap.
            for (int i = 0; i < count; ++i)
            {
                l.step (std::abs (leftInput[i]), dt, needleSteps);
                r.step (std::abs (rightInput[i]), dt, needleSteps);
                // Halving keeps equal inputs at their own level: 0.8 and 0.8 read 0.8, while 0.8
                // and -0.8 cancel to 0.
                m.step (std::abs (leftInput[i] + rightInput[i]) * 0.5, dt, needleSteps);
            }

            l.storeInto (needles[0], followers[0], results[0]);
            r.storeInto (needles[1], followers[1], results[1]);
            m.storeInto (needles[2], followers[2], results[2]);
            loudness.processBlock (leftInput, rightInput, count, weightedEnergies);
        }
    }
    else
    {
        ChannelRun l (needles[0], followers[0], results[0]);

        for (int i = 0; i < count; ++i)
            l.step (std::abs (leftInput[i]), dt, needleSteps);

        l.storeInto (needles[0], followers[0], results[0]);
        // Without a right input the meter feeds zeros to its second filter pair, so a tail from an
        // earlier stereo block still decays into the sum.
        loudness.processBlock (leftInput, nullptr, count, weightedEnergies);
    }

    // An earlier chunk, or a block not yet published, may have left a higher peak here.
    raise (results[0].truePeakMax, truePeakDetectors[0].processBlock (leftForTruePeak, count));

    if constexpr (stereo)
        raise (results[1].truePeakMax, truePeakDetectors[1].processBlock (rightForTruePeak, count));
}

void MeterEngine::process (const float* left, const float* right, int count, double* weightedEnergies) noexcept
{
    if (count < 1 || left == nullptr)
        return;

    // A count of 600 runs as 256, 256 and 88 samples.
    for (int start = 0; start < count; start += chunkLength)
    {
        const int length = std::min (chunkLength, count - start);

        double* energies = weightedEnergies != nullptr ? weightedEnergies + start : nullptr;

        if (right != nullptr)
            processChunk<true> (left + start, right + start, length, energies);
        else
            processChunk<false> (left + start, nullptr, length, energies);
    }

    // One input: right and mid repeat everything the left channel read since the last publish (the
    // maxima of all three start afresh together). Their own needles and followers rest.
    if (right == nullptr)
        results[1] = results[2] = results[0];

    // The mid channel's true peak is the larger of the two inputs', not that of the mid signal.
    results[2].truePeakMax = std::max (results[0].truePeakMax, results[1].truePeakMax);

    loudnessCopy[0] = loudness.getMomentary();
    loudnessCopy[1] = loudness.getShortTerm();
    loudnessCopy[2] = loudness.getIntegrated();
}

// Must not overlap process, because results and loudnessCopy are plain memory; only the snapshot's
// cells are atomic.
void MeterEngine::publish (MeterSnapshot& snapshot) noexcept
{
    for (int k = 0; k < channelCount; ++k)
    {
        auto& r = results[k];
        auto& out = snapshot.channels[k];

        out.vu.exchange (static_cast<float> (r.vu));

        // A reader empties its slot when it takes a peak, so each slot gets its own copy. A cell
        // at 0.9 keeps that value when a later block brings 0.4.
        for (int slot = 0; slot < readerSlotCount; ++slot)
        {
            atomicMaximum (out.vuPeak[slot], static_cast<float> (r.vuMax));
            atomicMaximum (out.truePeak[slot], static_cast<float> (r.truePeakMax));
            atomicMaximum (out.ppmPeak[slot][ppmTypeOne], static_cast<float> (r.ppmMax[ppmTypeOne]));
            atomicMaximum (out.ppmPeak[slot][ppmTypeTwo], static_cast<float> (r.ppmMax[ppmTypeTwo]));
        }

        out.ppm[ppmTypeOne].exchange (static_cast<float> (r.ppm[ppmTypeOne]));
        out.ppm[ppmTypeTwo].exchange (static_cast<float> (r.ppm[ppmTypeTwo]));

        r.vuMax = 0.0;
        r.truePeakMax = 0.0;
        r.ppmMax[ppmTypeOne] = 0.0;
        r.ppmMax[ppmTypeTwo] = 0.0;
    }

    snapshot.momentary.exchange (static_cast<float> (loudnessCopy[0]));
    snapshot.shortTerm.exchange (static_cast<float> (loudnessCopy[1]));
    snapshot.integrated.exchange (static_cast<float> (loudnessCopy[2]));
}

} // namespace velmora
