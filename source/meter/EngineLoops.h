#pragma once

#include "ChannelResults.h"
#include "LoudnessMeter.h"
#include "NeedleModel.h"
#include "PpmFollower.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELMORA_ENGINE_SSE2 1
#else
#define VELMORA_ENGINE_SSE2 0
#endif

// The engine's loops over a chunk of samples, apart from its set-up and publishing.

namespace velmora::engineLoops
{

/** cleanSample over a run, and the same values as floats for the true-peak detector: four
    samples at a time where there is SSE2, with the very conversions and comparisons. */
void cleanRun (const float* in, int count, double* out, float* outFloats) noexcept;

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

#if VELMORA_ENGINE_SSE2
/** Left, right and mid stepped side by side for a chunk, two lanes at a time (left with right,
    mid with an idle lane): per lane the very operations of ChannelRun::step with single steps,
    in the same order and with selections instead of branches, so every reading is the same to
    the last bit. The inputs are finite here, so the needle's check for them is left out. In the
    same loop, left and right go through the loudness meter's K-weighting (LoudnessMeter::weigh,
    lane by lane) into `energy`: its dependency chain overlaps the needles'. */
void stepLeftRightAndMid (NeedleState (&needles)[3], PpmFollower (&followers)[3][ppmBallisticsCount], ChannelResults (&results)[3], LoudnessMeter& loudness,
                          const double* left, const double* right, int count, double dt, double* energy) noexcept;
#endif

} // namespace velmora::engineLoops
