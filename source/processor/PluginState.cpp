#include "PluginState.h"
#include "VelmoraAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace velmora
{

namespace
{
    const juce::Identifier widthId ("uiW");
    const juce::Identifier heightId ("uiH");
    const juce::Identifier scaleId ("uiScale");
    const juce::Identifier parameterIdKey ("id");
    const juce::Identifier valueKey ("value");

    constexpr int baseWidth = 640;
    constexpr int baseHeight = 360;

    /** Editor size, restored from "uiW"/"uiH" or, in states from older versions, from "uiScale". */
    void takeEditorSize (VelmoraAudioProcessor& processor, juce::ValueTree& tree)
    {
        if (! tree.hasProperty (widthId) && tree.hasProperty (scaleId))
        {
            const double scale = tree.getProperty (scaleId);

            if (std::isfinite (scale) && scale > 0.0)
            {
                // Nearest integer, ties to even. Anything past the largest size is out of range either
                // way; limiting it first keeps the conversion to int defined.
                const auto side = [scale] (int base)
                {
                    return static_cast<int> (std::nearbyint (std::min (scale * base, PluginState::largestEditorSide + 1.0)));
                };

                tree.setProperty (widthId, side (baseWidth), nullptr);
                tree.setProperty (heightId, side (baseHeight), nullptr);
            }
        }

        if (tree.hasProperty (widthId) && tree.hasProperty (heightId))
        {
            const int width = tree.getProperty (widthId);
            const int height = tree.getProperty (heightId);
            const auto inRange = [] (int side) { return side >= 1 && side <= PluginState::largestEditorSide; };

            if (inRange (width) && inRange (height))
            {
                processor.editorWidth.exchange (width);
                processor.editorHeight.exchange (height);
            }
        }

        tree.removeProperty (scaleId, nullptr);
        tree.removeProperty (widthId, nullptr);
        tree.removeProperty (heightId, nullptr);
    }

    /** Parameters whose saved value is not a finite number. Found before the tree is applied: the
        parameter tree rewrites each value as soon as it takes the state. */
    juce::StringArray nonFiniteParameters (const juce::ValueTree& tree)
    {
        juce::StringArray ids;

        for (const auto& child : tree)
        {
            if (child.hasProperty (parameterIdKey) && child.hasProperty (valueKey))
            {
                const double value = child.getProperty (valueKey);

                if (! std::isfinite (value))
                    ids.add (child.getProperty (parameterIdKey).toString());
            }
        }

        return ids;
    }

    void restoreDefaults (VelmoraAudioProcessor& processor, const juce::StringArray& ids)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ids.contains (ranged->getParameterID()))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }

    /** The parameter tree keeps its children in the order they were first touched; write them in
        the order the host sees the parameters, so that a saved state reads naturally. */
    void sortInParameterOrder (VelmoraAudioProcessor& processor, juce::ValueTree& state)
    {
        juce::StringArray order;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                order.add (ranged->getParameterID());

        struct ByParameterOrder
        {
            const juce::StringArray& order;

            int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
            {
                const auto indexOf = [this] (const juce::ValueTree& t)
                {
                    const int index = order.indexOf (t.getProperty (parameterIdKey).toString());
                    return index < 0 ? order.size() : index;
                };

                return indexOf (a) - indexOf (b);
            }
        };

        ByParameterOrder comparator { order };
        state.sort (comparator, nullptr, true);
    }
}

void PluginState::save (VelmoraAudioProcessor& processor, juce::MemoryBlock& destination)
{
    auto state = processor.parameters.copyState();
    sortInParameterOrder (processor, state);
    const int width = processor.editorWidth.load();
    const int height = processor.editorHeight.load();

    if (width > 0 && height > 0)
    {
        state.setProperty (widthId, width, nullptr);
        state.setProperty (heightId, height, nullptr);
    }

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void PluginState::load (VelmoraAudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("STATE"))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    takeEditorSize (processor, tree);
    const auto nonFinite = nonFiniteParameters (tree);
    processor.parameters.replaceState (tree);
    restoreDefaults (processor, nonFinite);
}

} // namespace velmora
