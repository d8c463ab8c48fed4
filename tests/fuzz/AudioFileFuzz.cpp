// Any bytes as an audio file given to the command-line meter: it is opened and metered to its end
// (with a trace and the programme's history), or refused with a reason; every reading is a number.

#include "FuzzSupport.h"

#include "input/AudioInput.h"
#include "metering/FileMetering.h"

#include <cmath>
#include <cstdint>

namespace
{
juce::File folder;

void requireFinite (const std::optional<double>& value)
{
    if (value)
        velmora::fuzz::require (std::isfinite (*value), "a reading is not a number");
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folder = velmora::fuzz::scratchFolder ("velmora-fuzz-audio");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmora::cli;
    using velmora::fuzz::require;

    const auto file = folder.getChildFile ("entrada");
    require (file.replaceWithData (data, size), "cannot write the input");

    auto opened = openAudioFile (file);

    if (auto* reason = std::get_if<juce::String> (&opened))
    {
        require (reason->isNotEmpty(), "a refusal without a reason");
        return 0;
    }

    auto& input = *std::get<std::unique_ptr<AudioInput>> (opened);
    MeterSettings settings;
    settings.blockSize = 480;
    settings.keepProgramme = true;

    const auto trace = [] (const TraceRow& row) {
        for (double value : { row.seconds, row.momentary, row.shortTerm, row.integrated })
            require (std::isfinite (value), "a trace value is not a number");

        for (double peak : row.truePeaks)
            require (std::isfinite (peak), "a trace peak is not a number");
    };

    auto metered = meterInput (input, "entrada", settings, {}, trace);

    if (auto* reason = std::get_if<juce::String> (&metered))
    {
        require (reason->isNotEmpty(), "a decoding error without a reason");
        return 0;
    }

    const auto& report = std::get<MeteredInput> (metered).report;

    for (const auto& value : { report.integrated, report.rangeLow, report.rangeHigh, report.maximumMomentary, report.maximumShortTerm })
        requireFinite (value);

    for (const auto& channel : report.channelReports)
        for (const auto& value : { channel.truePeakDbtp, channel.vu, channel.ppmEbuBbc, channel.ppmDin })
            requireFinite (value);

    return 0;
}
