#pragma once

#include "editor/VelmoraEditor.h"
#include "processor/VelmoraAudioProcessor.h"

namespace velmora
{

/** The processor as its panel sees it: its parameter tree, its snapshot, its input channel count
    and its loudness reset. */
class ProcessorPanelSource : public PanelSource
{
public:
    explicit ProcessorPanelSource (VelmoraAudioProcessor& p) noexcept : processor (p) {}

    juce::RangedAudioParameter& parameter (const char* id) override;
    float rawValue (const char* id) const override;
    MeterSnapshot& snapshot() noexcept override { return processor.snapshot; }
    int inputChannels() const noexcept override { return processor.inputChannels.load(); }
    void requestLoudnessReset() noexcept override { processor.requestLoudnessReset(); }

private:
    VelmoraAudioProcessor& processor;
};

/** The plug-in window of a processor, remembering its size in the processor. */
class PluginEditor final : private ProcessorPanelSource, public VelmoraEditor
{
public:
    explicit PluginEditor (VelmoraAudioProcessor& p) : ProcessorPanelSource (p), VelmoraEditor (p, *this, { p.editorWidth, p.editorHeight }) {}
};

/** A processor's content panel on its own, without a window (tests, tools). */
class PluginPanel final : private ProcessorPanelSource, public VelmoraContent
{
public:
    explicit PluginPanel (VelmoraAudioProcessor& p) : ProcessorPanelSource (p), VelmoraContent (static_cast<PanelSource&> (*this)) {}
};

} // namespace velmora
