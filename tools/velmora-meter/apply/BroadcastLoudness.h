#pragma once

#include "metering/MeterReport.h"

namespace velmora::cli
{

/** Rewrites the loudness fields of a WAV or RF64 copy's broadcast extension chunk (bext, version 2:
    integrated loudness, loudness range, maximum true peak, maximum momentary and short-term
    loudness, each in hundredths) with the copy's own readings: kept from the input, they would
    state the input's loudness in a file at another. Nothing is changed in a file without the chunk.
    False when the file cannot be read or written. */
bool refreshBroadcastLoudness (int descriptor, const MeterReport& copy);

} // namespace velmora::cli
