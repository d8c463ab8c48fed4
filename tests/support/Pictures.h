#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>

namespace velmora::test
{

/** How two pictures of one size differ: the largest difference of any channel, and how many
    pixels differ at all. */
struct PictureDifference
{
    int largest = 0, differing = 0;
};

inline PictureDifference comparePictures (const juce::Image& a, const juce::Image& b)
{
    PictureDifference result;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                      std::abs (p.getAlpha() - q.getAlpha()) });
            result.largest = std::max (result.largest, d);
            result.differing += d > 0 ? 1 : 0;
        }

    return result;
}

} // namespace velmora::test
