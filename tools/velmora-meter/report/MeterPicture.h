#pragma once

#include "common/EditorPicture.h"

#include "meter/MeterSnapshot.h"

namespace velmora::cli
{

/** Writes a picture of the plug-in window showing the meter as the engine left it at the end of an
    input (`needleInputs`: 1 for a mono input), at the picture's calibration, drawn with no processor
    (the first refresh takes the snapshot's peaks); empty text, or why the file cannot be written. */
juce::String writeMeterPicture (MeterSnapshot& snapshot, int needleInputs, const PictureOptions& picture, const juce::File& file);

} // namespace velmora::cli
