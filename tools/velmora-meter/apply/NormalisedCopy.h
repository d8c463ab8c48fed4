#pragma once

#include "output/SafeOutputFile.h"

#include "input/InputList.h"
#include "run/MeterOutcome.h"

#include <functional>
#include <variant>

namespace velmora::cli
{

/** How far under the ceiling a copy's true peak lands by this meter: the meters delivery checks run,
    which oversample four times, read a peak up to a few hundredths of a dB higher than this one. */
inline constexpr double ceilingMarginDb = 0.05;

/** What --apply asks for, the same for every input of a run. */
struct CopySettings
{
    juce::File outputFolder; // where the copies go (keeping the inputs' paths within their folders); empty: beside each input
    double ceilingDbtp = -1.0; // the copy's true peak stays at or under it
    int audioStream = 1;
    std::function<juce::String (const juce::File&)>
        clashOf; // what of the run's a copy there would be written over ("an input", "the --csv output"); empty: nothing
};

/** A copy written whole, not yet given its name: the run names the copies in the order of the
    inputs, so that of two inputs whose copies would have one name, the first always has it. */
struct PreparedCopy
{
    std::unique_ptr<SafeOutputFile> file;
    juce::File destination;
    CopyReport report;
};

/** Writes a copy of a file input at a gain, for it to read `wantedLufs`: in the input's format,
    rate, channels and bit depth where that format can be written (WAV, RF64, W64, AIFF, FLAC, Ogg
    Vorbis, Opus), as FLAC otherwise; integers with TPDF dither; the input's tags and broadcast
    information kept where the format holds them, its gain tags left out (they would be wrong).
    The copy is metered again before it is given its name: if a lossy codec or the dither took its
    true peak over the ceiling, or its loudness more than 0.05 LU from the one wanted, the gain is
    corrected and the copy written again (said in the report's note). Nothing is left behind when
    it cannot be written, and no input is ever written over. */
std::variant<PreparedCopy, juce::String> prepareNormalisedCopy (const InputItem& item, double gainDb, double wantedLufs, const CopySettings& settings);

} // namespace velmora::cli
