#pragma once

#include "MeterSnapshot.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace velmora
{

/** Tells a host, from the audio thread, that a display it draws of the meter has something new to
    show: 30 times a second while the readings move and for a while after they stop (long enough
    for held values and ghost needles to fall), never more often than once a block, and not at all
    on a track that has been silent for a while. The host's function runs on the audio thread and
    must neither allocate nor lock. */
class DisplayWake
{
public:
    using Function = void (*) (void* context);

    /** How long the calls go on after the readings last moved: the longest hold (3 s) and the
        slowest fall of a ghost needle that follows it. */
    static constexpr double lingerSeconds = 8.0;

    /** The host's function and its context; nullptr for none. Set before the audio runs. */
    void connect (Function function, void* context) noexcept
    {
        hostContext.store (context);
        hostFunction.store (function);
    }

    /** 1/30 s at the new rate, counted from now. */
    void prepare (double sampleRate) noexcept
    {
        interval = sampleRate > 30.0 ? static_cast<long> (sampleRate / 30.0) : 1;
        linger = static_cast<long> (lingerSeconds * 30.0);
        elapsed = 0;
        quietTicks = linger;
    }

    /** After each block has been published. */
    void afterBlock (const MeterSnapshot& snapshot, int samples) noexcept
    {
        const auto function = hostFunction.load();

        if (function == nullptr)
            return;

        elapsed += samples;

        if (elapsed < interval)
            return;

        // Ticks keep their phase across blocks; a block longer than a tick makes one call.
        elapsed = elapsed - interval < interval ? elapsed - interval : 0;
        const auto now = readingsOf (snapshot);

        if (moved (now))
            quietTicks = 0;
        else if (quietTicks < linger)
            ++quietTicks;

        shown = now;

        if (quietTicks < linger)
            function (hostContext.load());
    }

private:
    static constexpr int needleCount = MeterSnapshot::channelCount * 3;
    using Readings = std::array<float, needleCount + 3>;

    /** What the displays draw from: the needles of every channel (linear), then the momentary,
        short-term and integrated loudness (LUFS). */
    static Readings readingsOf (const MeterSnapshot& snapshot) noexcept
    {
        Readings r {};
        std::size_t i = 0;

        for (const auto& channel : snapshot.channels)
        {
            r[i++] = channel.vu.load (std::memory_order_relaxed);
            r[i++] = channel.ppm[ppmTypeOne].load (std::memory_order_relaxed);
            r[i++] = channel.ppm[ppmTypeTwo].load (std::memory_order_relaxed);
        }

        r[i++] = snapshot.momentary.load (std::memory_order_relaxed);
        r[i++] = snapshot.shortTerm.load (std::memory_order_relaxed);
        r[i] = snapshot.integrated.load (std::memory_order_relaxed);
        return r;
    }

    /** A needle moved by more than 0.02 dB (below -100 dBFS nothing shows), or a loudness by more
        than 0.005 LU. Less is the ripple of a quasi-peak needle between the peaks of a steady tone,
        which no display can draw. */
    bool moved (const Readings& now) const noexcept
    {
        for (std::size_t i = 0; i < now.size(); ++i)
        {
            const float a = now[i], b = shown[i];
            const float difference = a > b ? a - b : b - a;

            if (i < needleCount ? difference > 1e-5f && difference > 2.3e-3f * (a > b ? a : b) : difference > 0.005f)
                return true;
        }

        return false;
    }

    std::atomic<Function> hostFunction { nullptr };
    std::atomic<void*> hostContext { nullptr };
    long interval = 1600, elapsed = 0, linger = 240, quietTicks = 240;
    Readings shown {};
};

} // namespace velmora
