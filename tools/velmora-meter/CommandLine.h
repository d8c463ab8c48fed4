#pragma once

#include "MeterReport.h"
#include "common/EditorPicture.h"

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** What the user asked for on the command line. */
struct Options
{
    Calibration calibration;
    bool json = false;
    bool help = false;
    bool version = false;
    int blockSize = 512;
    juce::StringArray files;
    juce::String pictureFile;       // --png: where to write a picture of the meter
    PictureOptions picture;
};

/** Parses the arguments (without the program name); on a mistake returns false and sets `error`. */
bool parseCommandLine (const juce::StringArray& arguments, Options& options, juce::String& error);

/** The usage text. */
juce::String usageText();

} // namespace velmora::cli
