#pragma once

#include "VelmoraContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velmora
{

/** Where the window keeps its size between openings: in the processor, whose state saves it. */
struct RememberedSize
{
    std::atomic<int>& width;
    std::atomic<int>& height;
};

/** The plug-in window: one content panel on a 640 x 360 canvas, scaled as a whole to the window,
    which keeps 16:9 between 480 x 270 and 1280 x 720 and remembers its size. */
class VelmoraEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr double aspectRatio = 16.0 / 9.0;
    static constexpr int minimumWidth = 480, minimumHeight = 270;
    static constexpr int maximumWidth = 1280, maximumHeight = 720;

    /** The window of a processor, whose panel shows and sets what `source` gives. */
    VelmoraEditor (juce::AudioProcessor& audioProcessor, PanelSource& source, RememberedSize size);
    ~VelmoraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    VelmoraContent& getContent() noexcept { return content; }

private:
    RememberedSize size;
    VelmoraContent content;
};

/** How the window shows its panel, for the window and for pictures of it. */
namespace WindowScaling
{
    /** The panel scaled as a whole to the window's width. */
    void fitContent (juce::Component& window, VelmoraContent& content);

    /** The window's background where the scaled panel leaves a fraction of a pixel at its edges. */
    void fillAroundContent (juce::Graphics& g, const juce::Component& window, const VelmoraContent& content);
}

} // namespace velmora
