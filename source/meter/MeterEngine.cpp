#include "MeterEngine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELMORA_ENGINE_SSE2 1
#include <emmintrin.h>
#else
#define VELMORA_ENGINE_SSE2 0
#endif

namespace velmora
{

namespace
{
    // The true-peak detectors run over short runs of samples, so their vector kernels are entered
    // once per run rather than once per sample.
    constexpr int chunkLength = 64;

    /** Samples past +300 dBFS read as +300 dBFS: any louder, the true-peak filters' sums and the
        published readings would overflow a float to infinity. */
    constexpr double loudestSample = 1.0e15;

    inline double finiteOrZero (float sample) noexcept
    {
        return std::isfinite (sample) ? std::clamp (static_cast<double> (sample), -loudestSample, loudestSample) : 0.0;
    }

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
    std::fill (std::begin (loudnessCopy), std::end (loudnessCopy), LoudnessMeter::noValue);
}

namespace
{
    /** One display channel's needle and followers, copied into locals for a run of samples so that
        the compiler can keep them in registers instead of reloading them after every store. */
    struct ChannelRun
    {
        NeedleState needle;
        PpmFollower one, two;
        double vu, ppmOne, ppmTwo;
        double vuMax, ppmOneMax, ppmTwoMax;

        ChannelRun (const NeedleState& n, const PpmFollower (&followers)[ppmBallisticsCount], const ChannelResults& r) noexcept
            : needle (n), one (followers[ppmTypeOne]), two (followers[ppmTypeTwo]), vu (r.vu), ppmOne (r.ppm[ppmTypeOne]), ppmTwo (r.ppm[ppmTypeTwo]),
              vuMax (r.vuMax), ppmOneMax (r.ppmMax[ppmTypeOne]), ppmTwoMax (r.ppmMax[ppmTypeTwo])
        {
        }

        void step (double input, double dt, int needleSteps) noexcept
        {
            vu = needleSteps == 1 ? stepNeedle (needle, input, dt) : stepNeedleInStableSteps (needle, input, dt);
            ppmOne = one.process (input);
            ppmTwo = two.process (input);
            vuMax = vu > vuMax ? vu : vuMax;
            ppmOneMax = ppmOne > ppmOneMax ? ppmOne : ppmOneMax;
            ppmTwoMax = ppmTwo > ppmTwoMax ? ppmTwo : ppmTwoMax;
        }

        void storeInto (NeedleState& n, PpmFollower (&followers)[ppmBallisticsCount], ChannelResults& r) const noexcept
        {
            n = needle;
            followers[ppmTypeOne].state = one.state;
            followers[ppmTypeTwo].state = two.state;
            r.vu = vu;
            r.ppm[ppmTypeOne] = ppmOne;
            r.ppm[ppmTypeTwo] = ppmTwo;
            r.vuMax = vuMax;
            r.ppmMax[ppmTypeOne] = ppmOneMax;
            r.ppmMax[ppmTypeTwo] = ppmTwoMax;
        }
    };
}

namespace
{
    /** Left, right and mid stepped side by side, one lane each (a fourth lane idles): per lane the
        very operations of ChannelRun::step with single steps, in the same order and with
        selections instead of branches, so every reading is the same to the last bit; two lanes
        at a time where the processor has SSE2. The inputs are finite here, so the needle's check
        for them is left out. */
    struct ThreeChannelRun
    {
        static constexpr int lanes = 4;

        alignas (32) double position[lanes] {}, velocity[lanes] {};
        alignas (32) double oneState[lanes] {}, oneAttack[lanes] {}, oneRelease[lanes] {}, oneScale[lanes] {};
        alignas (32) double twoState[lanes] {}, twoAttack[lanes] {}, twoRelease[lanes] {}, twoScale[lanes] {};
        alignas (32) double vu[lanes] {}, ppmOne[lanes] {}, ppmTwo[lanes] {}, vuMax[lanes] {}, ppmOneMax[lanes] {}, ppmTwoMax[lanes] {};

        ThreeChannelRun (const NeedleState (&n)[3], const PpmFollower (&f)[3][ppmBallisticsCount], const ChannelResults (&r)[3]) noexcept
        {
            for (int c = 0; c < 3; ++c)
            {
                position[c] = n[c].position;
                velocity[c] = n[c].velocity;
                oneState[c] = f[c][ppmTypeOne].state;
                oneAttack[c] = f[c][ppmTypeOne].attack;
                oneRelease[c] = f[c][ppmTypeOne].release;
                oneScale[c] = f[c][ppmTypeOne].scale;
                twoState[c] = f[c][ppmTypeTwo].state;
                twoAttack[c] = f[c][ppmTypeTwo].attack;
                twoRelease[c] = f[c][ppmTypeTwo].release;
                twoScale[c] = f[c][ppmTypeTwo].scale;
                vu[c] = r[c].vu;
                ppmOne[c] = r[c].ppm[ppmTypeOne];
                ppmTwo[c] = r[c].ppm[ppmTypeTwo];
                vuMax[c] = r[c].vuMax;
                ppmOneMax[c] = r[c].ppmMax[ppmTypeOne];
                ppmTwoMax[c] = r[c].ppmMax[ppmTypeTwo];
            }
        }

        /** Every sample of a chunk: left and right inputs, the mid made here. */
        void run (const double* left, const double* right, int count, double dt) noexcept
        {
#if VELMORA_ENGINE_SSE2
            runPairs (left, right, count, dt);
#else
            for (int i = 0; i < count; ++i)
            {
                const double input[lanes] { std::abs (left[i]), std::abs (right[i]), std::abs (left[i] + right[i]) * 0.5, 0.0 };

                for (int c = 0; c < lanes; ++c)
                    stepLane (c, input[c], dt);
            }
#endif
            for (int c = 0; c < lanes; ++c)
            {
                vu[c] = position[c];
                ppmOne[c] = oneState[c] * oneScale[c];
                ppmTwo[c] = twoState[c] * twoScale[c];
            }
        }

        static constexpr double omegaSquared = 182.574144, twoZetaOmega = 21.9624048, restFloor = 1e-15, followerFloor = 1e-10;

        /** stepNeedle and both PpmFollower::process for one lane, and the lane's maxima. */
        void stepLane (int c, double input, double dt) noexcept
        {
            const double v = velocity[c] + dt * (omegaSquared * (input - position[c]) - twoZetaOmega * velocity[c]);
            const double p = position[c] + dt * v;
            const bool resting = std::abs (p) < restFloor && std::abs (v) < restFloor;
            position[c] = resting ? 0.0 : p;
            velocity[c] = resting ? 0.0 : v;

            const double oneRising = oneState[c] + oneAttack[c] * (input - oneState[c]);
            const double oneFalling = oneState[c] * oneRelease[c];
            oneState[c] = input > oneState[c] ? oneRising : (oneFalling < followerFloor ? 0.0 : oneFalling);

            const double twoRising = twoState[c] + twoAttack[c] * (input - twoState[c]);
            const double twoFalling = twoState[c] * twoRelease[c];
            twoState[c] = input > twoState[c] ? twoRising : (twoFalling < followerFloor ? 0.0 : twoFalling);

            const double ppmOneNow = oneState[c] * oneScale[c], ppmTwoNow = twoState[c] * twoScale[c];
            vuMax[c] = position[c] > vuMax[c] ? position[c] : vuMax[c];
            ppmOneMax[c] = ppmOneNow > ppmOneMax[c] ? ppmOneNow : ppmOneMax[c];
            ppmTwoMax[c] = ppmTwoNow > ppmTwoMax[c] ? ppmTwoNow : ppmTwoMax[c];
        }

#if VELMORA_ENGINE_SSE2
        /** The same operations two lanes at a time: left with right, mid with the idle lane. */
        void runPairs (const double* left, const double* right, int count, double dt) noexcept
        {
            const __m128d step = _mm_set1_pd (dt), stiffness = _mm_set1_pd (omegaSquared), damping = _mm_set1_pd (twoZetaOmega);
            const __m128d rest = _mm_set1_pd (restFloor), floor = _mm_set1_pd (followerFloor), sign = _mm_set1_pd (-0.0), half = _mm_set1_pd (0.5);
            __m128d pos[2], vel[2], one[2], two[2], oneA[2], oneR[2], oneS[2], twoA[2], twoR[2], twoS[2], vuM[2], oneM[2], twoM[2];

            for (int h = 0; h < 2; ++h)
            {
                pos[h] = _mm_load_pd (position + 2 * h);
                vel[h] = _mm_load_pd (velocity + 2 * h);
                one[h] = _mm_load_pd (oneState + 2 * h);
                two[h] = _mm_load_pd (twoState + 2 * h);
                oneA[h] = _mm_load_pd (oneAttack + 2 * h);
                oneR[h] = _mm_load_pd (oneRelease + 2 * h);
                oneS[h] = _mm_load_pd (oneScale + 2 * h);
                twoA[h] = _mm_load_pd (twoAttack + 2 * h);
                twoR[h] = _mm_load_pd (twoRelease + 2 * h);
                twoS[h] = _mm_load_pd (twoScale + 2 * h);
                vuM[h] = _mm_load_pd (vuMax + 2 * h);
                oneM[h] = _mm_load_pd (ppmOneMax + 2 * h);
                twoM[h] = _mm_load_pd (ppmTwoMax + 2 * h);
            }

            const auto select = [] (__m128d mask, __m128d yes, __m128d no) { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };

            for (int i = 0; i < count; ++i)
            {
                const __m128d l = _mm_set_sd (left[i]), r = _mm_set_sd (right[i]);
                const __m128d sides = _mm_andnot_pd (sign, _mm_unpacklo_pd (l, r));
                const __m128d mid = _mm_mul_sd (_mm_andnot_pd (sign, _mm_add_sd (l, r)), half);
                const __m128d input[2] { sides, mid };

                for (int h = 0; h < 2; ++h)
                {
                    const __m128d x = input[h];
                    const __m128d v =
                        _mm_add_pd (vel[h], _mm_mul_pd (step, _mm_sub_pd (_mm_mul_pd (stiffness, _mm_sub_pd (x, pos[h])), _mm_mul_pd (damping, vel[h]))));
                    const __m128d p = _mm_add_pd (pos[h], _mm_mul_pd (step, v));
                    const __m128d resting = _mm_and_pd (_mm_cmplt_pd (_mm_andnot_pd (sign, p), rest), _mm_cmplt_pd (_mm_andnot_pd (sign, v), rest));
                    pos[h] = _mm_andnot_pd (resting, p);
                    vel[h] = _mm_andnot_pd (resting, v);

                    const __m128d oneRising = _mm_add_pd (one[h], _mm_mul_pd (oneA[h], _mm_sub_pd (x, one[h])));
                    const __m128d oneFalling = _mm_mul_pd (one[h], oneR[h]);
                    one[h] = select (_mm_cmpgt_pd (x, one[h]), oneRising, _mm_andnot_pd (_mm_cmplt_pd (oneFalling, floor), oneFalling));

                    const __m128d twoRising = _mm_add_pd (two[h], _mm_mul_pd (twoA[h], _mm_sub_pd (x, two[h])));
                    const __m128d twoFalling = _mm_mul_pd (two[h], twoR[h]);
                    two[h] = select (_mm_cmpgt_pd (x, two[h]), twoRising, _mm_andnot_pd (_mm_cmplt_pd (twoFalling, floor), twoFalling));

                    // max (a, b) is a > b ? a : b, lane by lane.
                    vuM[h] = _mm_max_pd (pos[h], vuM[h]);
                    oneM[h] = _mm_max_pd (_mm_mul_pd (one[h], oneS[h]), oneM[h]);
                    twoM[h] = _mm_max_pd (_mm_mul_pd (two[h], twoS[h]), twoM[h]);
                }
            }

            for (int h = 0; h < 2; ++h)
            {
                _mm_store_pd (position + 2 * h, pos[h]);
                _mm_store_pd (velocity + 2 * h, vel[h]);
                _mm_store_pd (oneState + 2 * h, one[h]);
                _mm_store_pd (twoState + 2 * h, two[h]);
                _mm_store_pd (vuMax + 2 * h, vuM[h]);
                _mm_store_pd (ppmOneMax + 2 * h, oneM[h]);
                _mm_store_pd (ppmTwoMax + 2 * h, twoM[h]);
            }
        }
#endif

        void storeInto (NeedleState (&n)[3], PpmFollower (&f)[3][ppmBallisticsCount], ChannelResults (&r)[3]) const noexcept
        {
            for (int c = 0; c < 3; ++c)
            {
                n[c] = { position[c], velocity[c] };
                f[c][ppmTypeOne].state = oneState[c];
                f[c][ppmTypeTwo].state = twoState[c];
                r[c].vu = vu[c];
                r[c].ppm[ppmTypeOne] = ppmOne[c];
                r[c].ppm[ppmTypeTwo] = ppmTwo[c];
                r[c].vuMax = vuMax[c];
                r[c].ppmMax[ppmTypeOne] = ppmOneMax[c];
                r[c].ppmMax[ppmTypeTwo] = ppmTwoMax[c];
            }
        }
    };
}

template <bool stereo>
void MeterEngine::processChunk (const float* left, const float* right, int count) noexcept
{
    double leftInput[chunkLength], rightInput[chunkLength];
    float leftForTruePeak[chunkLength], rightForTruePeak[chunkLength];

    for (int i = 0; i < count; ++i)
    {
        leftInput[i] = finiteOrZero (left[i]);
        leftForTruePeak[i] = static_cast<float> (leftInput[i]);

        if constexpr (stereo)
        {
            rightInput[i] = finiteOrZero (right[i]);
            rightForTruePeak[i] = static_cast<float> (rightInput[i]);
        }
    }

    if constexpr (stereo)
    {
        if (needleSteps == 1)
        {
            ThreeChannelRun lrm (needles, followers, results);
            lrm.run (leftInput, rightInput, count, dt);
            lrm.storeInto (needles, followers, results);
            loudness.processBlock (leftInput, rightInput, count);
            raise (results[0].truePeakMax, truePeakDetectors[0].processBlock (leftForTruePeak, count));
            raise (results[1].truePeakMax, truePeakDetectors[1].processBlock (rightForTruePeak, count));
            return;
        }
    }

    ChannelRun l (needles[0], followers[0], results[0]);

    if constexpr (stereo)
    {
        ChannelRun r (needles[1], followers[1], results[1]);
        ChannelRun m (needles[2], followers[2], results[2]);

        // The three channels in one loop: their dependency chains overlap.
        for (int i = 0; i < count; ++i)
        {
            l.step (std::abs (leftInput[i]), dt, needleSteps);
            r.step (std::abs (rightInput[i]), dt, needleSteps);
            m.step (std::abs (leftInput[i] + rightInput[i]) * 0.5, dt, needleSteps);
        }

        r.storeInto (needles[1], followers[1], results[1]);
        m.storeInto (needles[2], followers[2], results[2]);
        loudness.processBlock (leftInput, rightInput, count);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            l.step (std::abs (leftInput[i]), dt, needleSteps);

        loudness.processBlock (leftInput, nullptr, count);
    }

    l.storeInto (needles[0], followers[0], results[0]);

    raise (results[0].truePeakMax, truePeakDetectors[0].processBlock (leftForTruePeak, count));

    if constexpr (stereo)
        raise (results[1].truePeakMax, truePeakDetectors[1].processBlock (rightForTruePeak, count));
}

void MeterEngine::process (const float* left, const float* right, int count) noexcept
{
    if (count < 1 || left == nullptr)
        return;

    for (int start = 0; start < count; start += chunkLength)
    {
        const int length = std::min (chunkLength, count - start);

        if (right != nullptr)
            processChunk<true> (left + start, right + start, length);
        else
            processChunk<false> (left + start, nullptr, length);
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

void MeterEngine::publish (MeterSnapshot& snapshot) noexcept
{
    for (int k = 0; k < channelCount; ++k)
    {
        auto& r = results[k];
        auto& out = snapshot.channels[k];

        out.vu.exchange (static_cast<float> (r.vu));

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
