#pragma once

#include "VelmoraContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora
{

/** The plug-in window: one content panel on a 640 x 360 canvas, scaled as a whole to the window,
    which keeps 16:9 between 480 x 270 and 1280 x 720 and remembers its size in the processor. */
class VelmoraEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr double aspectRatio = 16.0 / 9.0;
    static constexpr int minimumWidth = 480, minimumHeight = 270;
    static constexpr int maximumWidth = 1280, maximumHeight = 720;

    explicit VelmoraEditor (VelmoraAudioProcessor&);
    ~VelmoraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    VelmoraContent& getContent() noexcept { return content; }

private:
    VelmoraAudioProcessor& processor;
    VelmoraContent content;
};

} // namespace velmora
