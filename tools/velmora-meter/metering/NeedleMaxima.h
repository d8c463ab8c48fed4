#pragma once

#include "MeterReport.h"

#include "meter/MeterEngine.h"

#include <vector>

namespace velmora::cli
{

/** The highest reading of each needle channel's VU needle, PPM followers and true peak over a
    programme, taken from the engine after every piece. */
class NeedleMaxima
{
public:
    explicit NeedleMaxima (int needleChannels) : maxima (static_cast<size_t> (needleChannels)) {}

    void take (const MeterEngine& engine) noexcept
    {
        for (size_t c = 0; c < maxima.size(); ++c)
        {
            const auto& r = engine.getResults (static_cast<int> (c));
            auto& m = maxima[c];
            m.vu = std::max (m.vu, r.vuMax);
            m.truePeak = std::max (m.truePeak, r.truePeakMax);

            for (int b = 0; b < ppmBallisticsCount; ++b)
                m.ppm[b] = std::max (m.ppm[b], r.ppmMax[b]);
        }
    }

    /** What the scales read for the maxima; `names` are the input's channel names (the needles'
        third channel is "mid"). */
    std::vector<ChannelReport> reports (const juce::StringArray& names, const Calibration& calibration) const;

private:
    struct Maximum
    {
        double vu = 0.0, truePeak = 0.0, ppm[ppmBallisticsCount] {};
    };

    std::vector<Maximum> maxima;
};

} // namespace velmora::cli
