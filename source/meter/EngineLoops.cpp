/*
 * Turns raw samples into clean doubles and floats, then steps the needles, peak followers and
 * K-weighting over them. The vector step takes finite input, such as the cleaning loop writes, and
 * does not test for it again. It loads all running state into registers, loops over the chunk and
 * writes the state back, so consecutive chunks continue from one another. The final readings are
 * derived from the stored state, so they come last. Without SSE2 only the scalar cleaning loop
 * remains.
 */
#include "EngineLoops.h"
#include "CleanSample.h"

#include <limits>

#if VELMORA_ENGINE_SSE2
#include <emmintrin.h>
#endif

namespace velmora::engineLoops
{

void cleanRun (const float* in, int count, double* out, float* outFloats) noexcept
{
    // Shared by both loops: with SSE2 and a count of 10, the vector loop takes samples 0 to 7 and
    // the scalar loop 8 and 9; without SSE2 the scalar loop takes them all.
    int i = 0;
#if VELMORA_ENGINE_SSE2
    const __m128 magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)), infinity = _mm_set1_ps (std::numeric_limits<float>::infinity());
    const __m128d lowest = _mm_set1_pd (-loudestSample), highest = _mm_set1_pd (loudestSample);

    for (; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps (in + i);
        const __m128 finite = _mm_and_ps (x, _mm_cmplt_ps (_mm_and_ps (x, magnitudeBits), infinity)); // NaN and infinities to +0
        // The clamp runs on doubles, as in cleanSample, because 1e15 has no exact float; clamping
        // before the conversion would give a slightly different limit.
        const __m128d a = _mm_min_pd (_mm_max_pd (_mm_cvtps_pd (finite), lowest), highest);
        const __m128d b = _mm_min_pd (_mm_max_pd (_mm_cvtps_pd (_mm_movehl_ps (finite, finite)), lowest), highest);
        _mm_storeu_pd (out + i, a);
        _mm_storeu_pd (out + i + 2, b);
        _mm_storeu_ps (outFloats + i, _mm_movelh_ps (_mm_cvtpd_ps (a), _mm_cvtpd_ps (b)));
    }
#endif
    for (; i < count; ++i)
    {
        out[i] = cleanSample (in[i]);
        outFloats[i] = static_cast<float> (out[i]);
    }
}

#if VELMORA_ENGINE_SSE2
namespace
{
    /** One value per display channel as two pairs of lanes: left and right, then mid and an idle lane. */
    struct Lanes
    {
        __m128d pair[2];

        __m128d& operator[] (int h) noexcept { return pair[h]; }
    };
}

// One vector loop over the chunk, long on purpose: split, its lanes would leave the registers.
void stepLeftRightAndMid (NeedleState (&needles)[3], PpmFollower (&followers)[3][ppmBallisticsCount], ChannelResults (&results)[3], LoudnessMeter& loudness,
                          const double* left, const double* right, int count, double dt, double* energy) noexcept
{
    using namespace needleMotion;
    // _mm_set_pd takes the high lane first, so channel 0 lands in the low lane and channel 1 in
    // the high one. The idle lane starts at zero.
    const auto lanes = [] (auto valueOf) { return Lanes { _mm_set_pd (valueOf (1), valueOf (0)), _mm_set_pd (0.0, valueOf (2)) }; };
    const auto store = [] (const Lanes& v, auto&& place) {
        // _mm_store_pd needs 16-byte alignment. Four values are written, but the idle lane's,
        // out[3], is dropped.
        alignas (16) double out[4];
        _mm_store_pd (out, v.pair[0]);
        _mm_store_pd (out + 2, v.pair[1]);

        for (int c = 0; c < 3; ++c)
            place (c) = out[c];
    };
    const auto select = [] (__m128d mask, __m128d yes, __m128d no) { return _mm_or_pd (_mm_and_pd (mask, yes), _mm_andnot_pd (mask, no)); };

    // The channels' followers of one type are prepared alike: they share their coefficients.
    // Each lane keeps its highest state; scaled at the end, that is the highest reading, as
    // scaling by a positive factor keeps the order (and so fewer registers are in use).
    struct Follower
    {
        Lanes state, highest;
        __m128d attack, release;
    };

    auto pos = lanes ([&] (int c) { return needles[c].position; });
    auto vel = lanes ([&] (int c) { return needles[c].velocity; });
    auto vuMax = lanes ([&] (int c) { return results[c].vuMax; });
    Follower follower[ppmBallisticsCount];

    for (int type : { ppmTypeOne, ppmTypeTwo })
        follower[type] = { lanes ([&] (int c) { return followers[c][type].state; }), lanes ([] (int) { return 0.0; }), _mm_set1_pd (followers[0][type].attack),
                           _mm_set1_pd (followers[0][type].release) };

    const auto& shelf = loudness.getPreFilter();
    const auto& pass = loudness.getHighPass();
    const __m128d shelfB0 = _mm_set1_pd (shelf.b0), shelfB1 = _mm_set1_pd (shelf.b1), shelfB2 = _mm_set1_pd (shelf.b2), shelfA1 = _mm_set1_pd (shelf.a1),
                  shelfA2 = _mm_set1_pd (shelf.a2);
    const __m128d passB0 = _mm_set1_pd (pass.b0), passB1 = _mm_set1_pd (pass.b1), passB2 = _mm_set1_pd (pass.b2), passA1 = _mm_set1_pd (pass.a1),
                  passA2 = _mm_set1_pd (pass.a2);
    auto& states = loudness.weightingStates();
    // States 0 to 3 are the left channel's and 4 to 7 the right's: the first two of each belong to
    // the shelf, the last two to the high-pass. The write-back after the loop must keep this
    // layout.
    __m128d s0 = _mm_set_pd (states[4], states[0]), s1 = _mm_set_pd (states[5], states[1]), s2 = _mm_set_pd (states[6], states[2]),
            s3 = _mm_set_pd (states[7], states[3]);

    const __m128d step = _mm_set1_pd (dt), stiffness = _mm_set1_pd (omegaSquared), damping = _mm_set1_pd (twoZetaOmega);
    const __m128d rest = _mm_set1_pd (restFloor), floor = _mm_set1_pd (PpmFollower::silenceFloor), sign = _mm_set1_pd (-0.0), half = _mm_set1_pd (0.5);

    for (int i = 0; i < count; ++i)
    {
        const __m128d l = _mm_set_sd (left[i]), r = _mm_set_sd (right[i]);
        const __m128d both = _mm_unpacklo_pd (l, r);
        // Clearing the sign bit rectifies. Mid is summed before it is rectified, so 0.5 and -0.5
        // give 0.5 for left and right but 0 for mid. The idle lane stays zero.
        const __m128d input[2] { _mm_andnot_pd (sign, both), _mm_mul_sd (_mm_andnot_pd (sign, _mm_add_sd (l, r)), half) };

        // The K-weighting (LoudnessMeter::weigh), left and right in the two lanes.
        const __m128d y = _mm_add_pd (_mm_mul_pd (shelfB0, both), s0);
        // Each filter's first state takes in the old second state, so it must be updated before
        // the second is overwritten.
        s0 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (shelfB1, both), _mm_mul_pd (shelfA1, y)), s1);
        s1 = _mm_sub_pd (_mm_mul_pd (shelfB2, both), _mm_mul_pd (shelfA2, y));
        const __m128d z = _mm_add_pd (_mm_mul_pd (passB0, y), s2);
        s2 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (passB1, y), _mm_mul_pd (passA1, z)), s3);
        s3 = _mm_sub_pd (_mm_mul_pd (passB2, y), _mm_mul_pd (passA2, z));
        const __m128d squares = _mm_mul_pd (z, z);
        // Left and right count with equal weight: the low lane receives the sum of both squares,
        // one value per sample.
        _mm_store_sd (energy + i, _mm_add_sd (squares, _mm_unpackhi_pd (squares, squares)));

        for (int h = 0; h < 2; ++h)
        {
            const __m128d x = input[h];

            // The needle (stepNeedle).
            const __m128d v = _mm_add_pd (vel[h], _mm_mul_pd (step, _mm_sub_pd (_mm_mul_pd (stiffness, _mm_sub_pd (x, pos[h])), _mm_mul_pd (damping, vel[h]))));
            // Position moves with the velocity just computed, not the previous one; swapping the
            // two steps would change the readings and the needle's stability.
            const __m128d p = _mm_add_pd (pos[h], _mm_mul_pd (step, v));
            // A lane snaps to exact zero only when position and velocity are both below the floor,
            // so a needle swinging quickly through zero keeps moving.
            const __m128d resting = _mm_and_pd (_mm_cmplt_pd (_mm_andnot_pd (sign, p), rest), _mm_cmplt_pd (_mm_andnot_pd (sign, v), rest));
            pos[h] = _mm_andnot_pd (resting, p);
            vel[h] = _mm_andnot_pd (resting, v);
            vuMax[h] = _mm_max_pd (pos[h], vuMax[h]); // a > b ? a : b, lane by lane

            // Both followers (PpmFollower::process).
            for (auto& f : follower)
            {
                const __m128d rising = _mm_add_pd (f.state[h], _mm_mul_pd (f.attack, _mm_sub_pd (x, f.state[h])));
                const __m128d falling = _mm_mul_pd (f.state[h], f.release);
                // Both outcomes are computed and one is picked per lane. An input equal to the
                // state counts as falling, and only a falling state is cut to zero below the
                // floor. With an attack of 0.1, a state of 0.5 and an input of 1 give 0.55.
                f.state[h] = select (_mm_cmpgt_pd (x, f.state[h]), rising, _mm_andnot_pd (_mm_cmplt_pd (falling, floor), falling));
                f.highest[h] = _mm_max_pd (f.state[h], f.highest[h]);
            }
        }
    }

    const __m128d weighting[4] { s0, s1, s2, s3 };

    for (int k = 0; k < 4; ++k)
    {
        alignas (16) double out[2];
        _mm_store_pd (out, weighting[k]);
        states[k] = out[0];
        states[k + 4] = out[1];
    }

    store (pos, [&] (int c) -> double& { return needles[c].position; });
    store (vel, [&] (int c) -> double& { return needles[c].velocity; });
    store (vuMax, [&] (int c) -> double& { return results[c].vuMax; });

    for (int type : { ppmTypeOne, ppmTypeTwo })
    {
        store (follower[type].state, [&] (int c) -> double& { return followers[c][type].state; });
        double highest[3];
        store (follower[type].highest, [&] (int c) -> double& { return highest[c]; });

        // The highest states began at zero for this chunk, so they are scaled and compared with
        // the maxima already held, which a quieter chunk leaves alone.
        for (int c = 0; c < 3; ++c)
            if (const double reading = highest[c] * followers[c][type].scale; reading > results[c].ppmMax[type])
                results[c].ppmMax[type] = reading;
    }

    for (int c = 0; c < 3; ++c)
    {
        results[c].vu = needles[c].position;

        for (int type : { ppmTypeOne, ppmTypeTwo })
            results[c].ppm[type] = followers[c][type].state * followers[c][type].scale;
    }
}
#endif

} // namespace velmora::engineLoops
