/*
 * Turns the linear maxima gathered over a programme into scale readings, one report per needle
 * channel.
 */
#include "NeedleMaxima.h"
#include "Readings.h"

namespace velmora::cli
{

std::vector<ChannelReport> NeedleMaxima::reports (const juce::StringArray& names, const Calibration& calibration) const
{
    std::vector<ChannelReport> result;

    for (size_t k = 0; k < maxima.size(); ++k)
    {
        const auto& m = maxima[k];
        ChannelReport c;
        // Needles run first, second, mid, so only the first two have an input name; a mono input
        // stops after index 0.
        c.name = k < 2 ? names[static_cast<int> (k)] : juce::String ("mid");
        c.truePeakDbtp = truePeakDbtp (m.truePeak);
        c.vu = vuReading (m.vu, calibration);
        c.ppmEbuBbc = ppmReading (m.ppm[ppmTypeTwo], calibration);
        c.ppmDin = dinReading (m.ppm[ppmTypeOne], calibration);
        result.push_back (c);
    }

    return result;
}

} // namespace velmora::cli
