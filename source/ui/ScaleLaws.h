#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora
{

/** The faces a dial can show. Each reads values in its own unit: VU in VU (dB re 0 VU), the EBU
    and BBC scales in dB re the alignment level, the DIN scale in DIN dB (the alignment level reads
    -9), LUFS in LUFS. */
enum class FaceMode
{
    vu = 0,
    ppmEbu = 1,
    ppmBbc = 2,
    ppmDin = 3,
    lufs = 4
};

/** One mark of a scale: its value in the face's unit, its label ("" for an unlabelled mark, with
    ASCII hyphens; drawn with a typographic minus) and whether it lies in the red zone. */
struct ScaleMark
{
    double value;
    juce::String label;
    bool inRedZone;
};

/** The marks of a face's scale, in table order (built once, never changed). */
const std::vector<ScaleMark>& scaleMarks (FaceMode face);

/** The mark a small face keeps when it has room for one number: the last labelled mark at or
    before the start of the red zone, or the last labelled mark of a scale without one. */
const ScaleMark& keyMark (FaceMode face);

/** NaN or infinite gives 0; otherwise x limited to 0..1. */
double clamp01 (double x) noexcept;

/** A value in the face's unit as a fraction of the arc (0 left end, 1 right end); minus infinity
    and NaN give the left end. */
double scalePosition (FaceMode face, double value) noexcept;

/** Where the red zone starts, as a fraction; -1 for none (LUFS). */
double redZoneStart (FaceMode face) noexcept;

/** The needle's angle in radians for a fraction: -50 to +50 degrees, clockwise from straight up. */
double needleAngle (double fraction) noexcept;

/** A label as drawn: every "-" becomes the minus sign U+2212. */
juce::String withMinusSigns (const juce::String& text);

} // namespace velmora
