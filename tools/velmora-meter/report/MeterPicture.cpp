/*
 * Renders the meter panel to a PNG without a running plug-in. `PictureSource` stands in for the
 * processor: it owns a fresh set of parameters and lends out the engine's snapshot, and
 * `writeMeterPicture` sets the options on it before rendering, then writes the encoded bytes.
 */
#include "MeterPicture.h"

#include "output/OutputFile.h"

#include "editor/PanelSource.h"
#include "processor/Parameters.h"

#include <map>

namespace velmora::cli
{

namespace
{
    /** What the window's panel shows in a picture: parameters of the plug-in's layout, which the
        picture's options set, and the meter as the engine left it. */
    class PictureSource final : public PanelSource
    {
    public:
        PictureSource (MeterSnapshot& engineSnapshot, int needleInputs) : parameters (createParameters()), readings (engineSnapshot), channels (needleInputs)
        {
            // The map only points into `parameters`, which keeps ownership; an id that is not in
            // the layout makes `at` throw.
            for (auto& p : parameters)
                byId[p->getParameterID()] = p.get();
        }

        juce::RangedAudioParameter& parameter (const char* id) override { return *byId.at (id); }

        float rawValue (const char* id) const override
        {
            const auto& p = *byId.at (id);
            // Parameters hold a value from 0 to 1; this gives it in the parameter's own range.
            return p.convertFrom0to1 (p.getValue());
        }

        MeterSnapshot& snapshot() noexcept override { return readings; }
        int inputChannels() const noexcept override { return channels; }
        void requestLoudnessReset() noexcept override {}

    private:
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
        std::map<juce::String, juce::RangedAudioParameter*> byId;
        MeterSnapshot& readings;
        int channels;
    };
}

juce::String writeMeterPicture (MeterSnapshot& snapshot, int needleInputs, const PictureOptions& picture, const juce::File& file)
{
    // The panel is told one channel or two: 1 stays 1, and any other count, such as 6, becomes 2.
    PictureSource source (snapshot, needleInputs == 1 ? 1 : 2);
    applyPictureOptions (source, picture);
    const auto png = encodePng (renderEditor (source, picture));
    return writeWholeOutput (file, png.getData(), png.getSize());
}

} // namespace velmora::cli
