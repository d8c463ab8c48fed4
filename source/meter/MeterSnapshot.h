#pragma once

#include "LoudnessMeter.h"

#include <atomic>

namespace velmora
{

/** Lock-free float cell helpers. Peaks cross threads as "highest since the reader's last take":
    the audio thread raises a cell with atomicMaximum, the reader takes it by exchange with 0. */
void atomicMaximum (std::atomic<float>& cell, float value) noexcept;
inline float takePeak (std::atomic<float>& cell) noexcept { return cell.exchange (0.0f); }

/** Readers of the snapshot's peak cells; each takes only its own slot. */
enum ReaderSlot
{
    editorReader = 0,
    embeddedReader = 1,
    readerSlotCount = 2
};

/** PPM ballistics index: type I (DIN) and type II (EBU, BBC). */
enum PpmBallistics
{
    ppmTypeOne = 0,
    ppmTypeTwo = 1,
    ppmBallisticsCount = 2
};

/** Published readings of one display channel, all linear amplitudes. */
struct ChannelReadings
{
    std::atomic<float> vu { 0.0f }; // needle position; 2A/pi for a sine of peak A
    std::atomic<float> vuPeak[readerSlotCount] { { 0.0f }, { 0.0f } };
    std::atomic<float> truePeak[readerSlotCount] { { 0.0f }, { 0.0f } };
    std::atomic<float> ppm[ppmBallisticsCount] { { 0.0f }, { 0.0f } }; // A for a sine of peak A
    std::atomic<float> ppmPeak[readerSlotCount][ppmBallisticsCount] { { { 0.0f }, { 0.0f } }, { { 0.0f }, { 0.0f } } };
};

/** Everything the audio thread publishes for the displays. Channels: 0 left, 1 right, 2 mid. */
struct MeterSnapshot
{
    static constexpr int channelCount = 3;

    ChannelReadings channels[channelCount];
    static constexpr float noLoudness = static_cast<float> (LoudnessMeter::noValue);

    std::atomic<float> momentary { noLoudness }; // LUFS
    std::atomic<float> shortTerm { noLoudness };
    std::atomic<float> integrated { noLoudness };

    /** Back to the state after a prepare: every reading 0, loudness "no value". */
    void clear() noexcept;
};

static_assert (std::atomic<float>::is_always_lock_free, "the snapshot must be lock-free");

} // namespace velmora
