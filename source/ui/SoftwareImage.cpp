/*
 * Reuses the caller's image while its size still matches, and replaces it with a cleared one
 * otherwise.
 */
#include "SoftwareImage.h"

namespace velmora
{

void prepareSoftwareImage (juce::Image& image, int width, int height)
{
    if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

} // namespace velmora
