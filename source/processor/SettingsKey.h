#pragma once

namespace velmora
{

/** The display settings a meter starts afresh for when any of them changes: its ghost needles and
    holds are emptied. Every field starts with all bits set, so the first comparison always finds a
    change. */
struct SettingsKey
{
    int meter = -1; // MeterMode index
    int holdIndex = -1; // of the current mode
    int calibration = -1; // dBFS of the current mode's reference mark
    int ppmType = -1; // PpmType index
    int singleFace = -1; // 1 when one needle shows, else 0
    int inputChannels = -1;

    /** Whether going from this key to another moves things on the panel: another mode, number of
        faces or of input channels (a hold, calibration or PPM scale keeps the layout). */
    bool changesLayoutFrom (const SettingsKey& previous) const noexcept
    {
        return meter != previous.meter || singleFace != previous.singleFace || inputChannels != previous.inputChannels;
    }

    bool operator== (const SettingsKey& other) const noexcept
    {
        return meter == other.meter && holdIndex == other.holdIndex && calibration == other.calibration && ppmType == other.ppmType
            && singleFace == other.singleFace && inputChannels == other.inputChannels;
    }

    bool operator!= (const SettingsKey& other) const noexcept { return ! (*this == other); }
};

} // namespace velmora
