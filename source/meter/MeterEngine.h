#pragma once

#include "ChannelResults.h"
#include "LoudnessMeter.h"
#include "MeterSnapshot.h"
#include "NeedleModel.h"
#include "PpmFollower.h"
#include "TruePeakDetector.h"

namespace velmora
{

/** Runs every meter on every sample of the audio thread: the VU needle model and both PPM ballistics
    on left, right and mid (|L + R| / 2), true peak on each input, and loudness. It applies no
    setting: holds, calibration and scales belong to the displays. Fixed-size state only; nothing
    allocates, nothing locks. Non-finite samples count as 0, and samples past +300 dBFS as +300 dBFS. */
class MeterEngine
{
public:
    static constexpr int channelCount = MeterSnapshot::channelCount;

    /** Rebuilds every coefficient for a sample rate in Hz (a rate that is not a positive finite
        number counts as 48000) and clears all state. */
    void prepare (double sampleRate) noexcept;

    /** Clears all signal state and readings; the coefficients stay. */
    void reset() noexcept;

    /** Meters one block; `right` is nullptr for a single input channel. A count below 1 does nothing.
        With `weightedEnergies` (room for `count`), each sample's K-weighted energy summed over the
        inputs is written there, as the loudness meter sums it. */
    void process (const float* left, const float* right, int count, double* weightedEnergies = nullptr) noexcept;

    /** The user's loudness reset: only the loudness meter and its readings start again. */
    void resetLoudness() noexcept;

    /** Publishes the block results into the snapshot, then starts the block maxima afresh. */
    void publish (MeterSnapshot& snapshot) noexcept;

    const ChannelResults& getResults (int channel) const noexcept { return results[channel]; }
    double getMomentary() const noexcept { return loudnessCopy[0]; }
    double getShortTerm() const noexcept { return loudnessCopy[1]; }
    double getIntegrated() const noexcept { return loudnessCopy[2]; }
    double getSampleRate() const noexcept { return 1.0 / dt; }

private:
    double dt = 1.0 / 48000.0;
    int needleSteps = 1; // more only at rates too low for one needle step per sample (below 15 Hz)
    NeedleState needles[channelCount];
    PpmFollower followers[channelCount][ppmBallisticsCount];
    TruePeakDetector truePeakDetectors[2];
    LoudnessMeter loudness;
    ChannelResults results[channelCount];
    double loudnessCopy[3] { LoudnessMeter::noValue, LoudnessMeter::noValue, LoudnessMeter::noValue };

    template <bool stereo>
    void processChunk (const float* left, const float* right, int count, double* weightedEnergies) noexcept;
};

} // namespace velmora
