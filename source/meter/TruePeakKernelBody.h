// The true-peak detector's inner loops, written once over a small vector interface (Ops) and
// compiled in several translation units with different instruction sets. Include this only from a
// kernel source file, after the headers its Ops need: everything here has internal linkage, so a
// copy built for wider vectors can never be picked by the linker for a caller on an older
// processor. For the same reason it calls no library function.
//
// Samples are handled in runs of up to `runLength`: long, so that laying out the first stage's 255
// samples of history is paid once per 256 samples (the engine feeds runs as long). Each stage
// first lays its history and the run's inputs out in one contiguous scratch array and only then
// filters, so that no vector load ever reads a value stored a moment before (a store-to-load
// forwarding stall on every sample when filtering straight out of the ring being written). The
// rings are brought up to date at the end of each run, so between blocks the state is exactly that
// of a sample-by-sample detector.

#include "TruePeakState.h"

#include <cstddef>

namespace
{

using velmora::TruePeakState;

constexpr int runLength = 256;

/** The most first-stage outputs a kernel computes at once: it may compute up to a whole group past
    the run's end. */
constexpr int firstStageGroup = 64;
static_assert (runLength % firstStageGroup == 0, "a run's scratch arrays hold whole groups");

constexpr std::size_t arraySize (int n) noexcept { return static_cast<std::size_t> (n); }
constexpr int secondTaps = TruePeakState::secondTaps;

inline float magnitude (float x) noexcept { return x < 0.0f ? -x : x; }

/** The reading for oversampled value c, with b and a the two values before it: |c|, or the vertex
    of the parabola through (a, b, c) when b is a local maximum of the magnitude, if larger. */
inline float examineOne (float a, float b, float c) noexcept
{
    float result = magnitude (c);
    const float mb = magnitude (b);

    if (mb >= magnitude (a) && mb >= result)
    {
        const float d = a - 2.0f * b + c;

        if (d != 0.0f)
        {
            const float slope = c - a;
            const float vertex = magnitude (b - slope * slope / (8.0f * d));

            if (vertex > result)
                result = vertex;
        }
    }

    return result;
}

/** Scalar examination, used by every kernel for the values a vector does not cover. Each value is
    kept in `values` unless it is nullptr. */
inline float examineScalar (const float* over, int first, int count, float* values, float maximum) noexcept
{
    for (int q = first; q < count; ++q)
    {
        const float value = examineOne (over[q], over[q + 1], over[q + 2]);

        if (values != nullptr)
            values[q] = value;

        if (value > maximum)
            maximum = value;
    }

    return maximum;
}

/** Writes values into a mirrored ring of `length` slots, oldest first, as one push after another
    would: only the last `length` of them can remain, and they go in at most two stretches. */
inline void pushMirrored (float* ring, int32_t& position, int length, const float* values, int count) noexcept
{
    if (count > length)
    {
        position = static_cast<int32_t> ((position + count - length) % length);
        values += count - length;
        count = length;
    }

    while (count > 0)
    {
        const int stretch = length - position < count ? length - position : count;

        for (int i = 0; i < stretch; ++i)
        {
            ring[position + i] = values[i];
            ring[position + length + i] = values[i];
        }

        position = position + stretch == length ? 0 : position + stretch;
        values += stretch;
        count -= stretch;
    }
}

// One vector kernel over a run, long on purpose: split, its accumulators would leave the registers.
template <class Ops, int taps, int phases>
float runOneRun (TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    constexpr bool firstStage = taps > 0;
    constexpr int inputsPerSample = firstStage ? 2 : 1;
    constexpr int valuesPerSample = inputsPerSample * phases;

    // A kernel may read up to eight inputs past the run's and store up to eight inputs' values past
    // its end: both are padded for it.
    alignas (32) float secondInputs[arraySize (secondTaps - 1 + 2 * runLength + 8)];
    alignas (32) float oversampled[arraySize (2 + valuesPerSample * runLength + 8 * phases)];
    alignas (32) float values[arraySize (valuesPerSample * runLength)];

    // The second stage's last 15 inputs, oldest first, then this run's.
    for (int j = 0; j < secondTaps - 1; ++j)
        secondInputs[j] = s.secondRing[s.secondPosition + 1 + j];

    float* newInputs = secondInputs + secondTaps - 1;

    if constexpr (firstStage)
    {
        constexpr int half = taps / 2;
        // Padded with zeros to a whole group of outputs and eight more, so a kernel may compute whole
        // vectors, or a whole group, of outputs past the run's end.
        alignas (32) float history[arraySize (taps - 1 + runLength + 8)];

        for (int k = 0; k < taps - 1; ++k)
            history[k] = s.firstRing[s.firstPosition + 1 + k];

        for (int i = 0; i < count; ++i)
            history[taps - 1 + i] = samples[i];

        for (int i = count; i < (count + firstStageGroup - 1) / firstStageGroup * firstStageGroup + 8; ++i)
            history[taps - 1 + i] = 0.0f;

        alignas (32) float halfway[arraySize (runLength + 8)];
        Ops::template firstStage<taps> (s.firstCoefficients, history, count, halfway);

        // Each input sample yields the sample h back and the point half a sample after it.
        for (int i = 0; i < count; ++i)
        {
            newInputs[2 * i] = history[i + taps - half - 1];
            newInputs[2 * i + 1] = halfway[i];
        }

        pushMirrored (s.firstRing, s.firstPosition, taps, samples, count);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            newInputs[i] = samples[i];
    }

    const int inputs = inputsPerSample * count;
    const int valueCount = phases * inputs;

    for (int j = inputs; j < inputs + 8; ++j)
        newInputs[j] = 0.0f;

    oversampled[0] = s.beforePrevious;
    oversampled[1] = s.previous;
    Ops::template secondStage<phases> (s.secondCoefficients, secondInputs, inputs, oversampled + 2);

    pushMirrored (s.secondRing, s.secondPosition, secondTaps, newInputs, inputs);

    s.beforePrevious = oversampled[valueCount];
    s.previous = oversampled[valueCount + 1];

    // The values one by one only when each sample's own reading is asked for.
    const float maximum = Ops::examine (oversampled, valueCount, perSample != nullptr ? values : nullptr);

    if (perSample != nullptr)
    {
        for (int i = 0; i < count; ++i)
        {
            float m = 0.0f;

            for (int v = 0; v < valuesPerSample; ++v)
                if (values[i * valuesPerSample + v] > m)
                    m = values[i * valuesPerSample + v];

            perSample[i] = m;
        }
    }

    return maximum;
}

template <class Ops, int taps, int phases>
float runAll (TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    float maximum = 0.0f;

    for (int start = 0; start < count; start += runLength)
    {
        const int length = count - start < runLength ? count - start : runLength;
        const float m = runOneRun<Ops, taps, phases> (s, samples + start, length, perSample != nullptr ? perSample + start : nullptr);

        if (m > maximum)
            maximum = m;
    }

    return maximum;
}

template <class Ops>
float runKernel (TruePeakState& s, const float* samples, int count, float* perSample) noexcept
{
    if (! s.firstStageOn)
        return runAll<Ops, 0, 2> (s, samples, count, perSample);

    if (s.tapCount == 256)
        return s.phaseCount == 4 ? runAll<Ops, 256, 4> (s, samples, count, perSample) : runAll<Ops, 256, 2> (s, samples, count, perSample);

    return s.phaseCount == 4 ? runAll<Ops, 64, 4> (s, samples, count, perSample) : runAll<Ops, 64, 2> (s, samples, count, perSample);
}

} // namespace
