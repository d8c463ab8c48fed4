#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora
{

/** The faces a dial can show. */
enum FaceMode
{
    faceVu = 0,
    facePpmEbu = 1,
    facePpmBbc = 2,
    facePpmDin = 3,
    faceLufs = 4
};

/** One mark of a scale: its value in the scale's unit, its label ("" for an unlabelled mark, with
    ASCII hyphens; drawn with a typographic minus) and whether it lies in the red zone. */
struct ScaleMark
{
    double value;
    juce::String label;
    bool inRedZone;
};

/** The marks of a face mode's scale, in table order (built once, never changed). */
const std::vector<ScaleMark>& scaleMarks (int mode);

/** NaN or infinite gives 0; otherwise x limited to 0..1. */
double clamp01 (double x) noexcept;

/** A reading as a fraction of the arc (0 left end, 1 right end). VU takes linear amplitude relative
    to 0 VU; PPM takes dB relative to alignment; LUFS takes LUFS. */
double scalePosition (int mode, double value) noexcept;

/** Where the red zone starts, as a fraction; -1 for none (LUFS). */
double redZoneStart (int mode) noexcept;

/** The needle's angle in radians for a fraction: -50 to +50 degrees, clockwise from straight up. */
double needleAngle (double fraction) noexcept;

/** A label as drawn: every "-" becomes the minus sign U+2212. */
juce::String withMinusSigns (const juce::String& text);

} // namespace velmora
