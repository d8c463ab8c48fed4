#include "PluginState.h"
#include "prefs/StrictXml.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora
{

namespace
{
    const juce::Identifier stateType ("STATE");
    const juce::Identifier parameterType ("PARAM");
    const juce::Identifier widthId ("uiW");
    const juce::Identifier heightId ("uiH");
    const juce::Identifier scaleId ("uiScale");
    const juce::Identifier parameterIdKey ("id");
    const juce::Identifier valueKey ("value");

    constexpr int baseWidth = 640;
    constexpr int baseHeight = 360;

    bool isPlausibleSide (int side) noexcept { return side >= 1 && side <= PluginState::largestEditorSide; }

    /** A side in pixels written as a whole decimal number. An exponent, a fraction, a sign or a
        number too long for a window ("1e4", "600.5", "-5", "4294967896") is no size at all. */
    std::optional<int> wholePixels (const juce::var& value)
    {
        const auto text = value.toString().trim();

        if (text.isEmpty() || text.length() > 5 || ! text.containsOnly ("0123456789"))
            return std::nullopt;

        return text.getIntValue();
    }

    /** The editor size of a loaded state: "uiW" and "uiH" or, in states from older versions, "uiScale". */
    void takeEditorSize (PluginState::EditorSize size, const juce::ValueTree& loaded)
    {
        std::optional<int> width, height;

        if (loaded.hasProperty (widthId))
        {
            width = wholePixels (loaded.getProperty (widthId));
            height = loaded.hasProperty (heightId) ? wholePixels (loaded.getProperty (heightId)) : std::nullopt;
        }
        else if (loaded.hasProperty (scaleId))
        {
            const double scale = loaded.getProperty (scaleId);

            if (std::isfinite (scale) && scale > 0.0)
            {
                // Nearest integer, ties to even. Anything past the largest size is out of range either
                // way; limiting it first keeps the conversion to int defined.
                const auto side = [scale] (int base) {
                    return static_cast<int> (std::nearbyint (std::min (scale * base, PluginState::largestEditorSide + 1.0)));
                };

                width = side (baseWidth);
                height = side (baseHeight);
            }
        }

        if (width && height && isPlausibleSide (*width) && isPlausibleSide (*height))
        {
            size.width.exchange (*width);
            size.height.exchange (*height);
        }
    }

    /** The XML of a block as the framework's copyXmlToBinary writes it: a tag, the text's length,
        then the text and a zero. Nothing for any other block, or for text that is not plain XML. */
    std::unique_ptr<juce::XmlElement> blockXml (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 xmlBlockTag = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != xmlBlockTag)
            return nullptr;

        const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

        if (length <= 0)
            return nullptr;

        const auto* text = static_cast<const char*> (data) + 8;
        const auto* end = std::find (text, text + std::min (sizeInBytes - 8, length), '\0');
        return parseStrictXml (text, static_cast<size_t> (end - text));
    }

    /** The first child of a state that carries a parameter's id, whatever its tag. */
    juce::ValueTree savedParameter (const juce::ValueTree& values, const juce::String& id)
    {
        for (const auto& child : values)
            if (child.hasProperty (parameterIdKey) && child.getProperty (parameterIdKey).toString() == id)
                return child;

        return {};
    }

    /** A state of exactly one PARAM per parameter, in the order the host sees them, each with a
        value: the one `values` holds for it, else the default. Whatever else `values` holds (a later
        version's extras, junk) is left behind, so it is never written back. The ids of values that
        are not finite numbers are added to `nonFinite`. */
    juce::ValueTree freshState (const juce::AudioProcessor& processor, const juce::ValueTree& values, juce::StringArray& nonFinite)
    {
        juce::ValueTree state (stateType);

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            const auto saved = savedParameter (values, ranged->getParameterID());
            float plain = ranged->convertFrom0to1 (ranged->getDefaultValue());

            if (saved.hasProperty (valueKey))
            {
                const double value = saved.getProperty (valueKey);

                if (std::isfinite (value))
                    plain = ranged->convertFrom0to1 (ranged->convertTo0to1 (static_cast<float> (value)));
                else
                    nonFinite.add (ranged->getParameterID());
            }

            juce::ValueTree child (parameterType);
            child.setProperty (parameterIdKey, ranged->getParameterID(), nullptr);
            child.setProperty (valueKey, plain, nullptr);
            state.appendChild (child, nullptr);
        }

        return state;
    }

    /** A saved value that is not a number gives the parameter its default, and the host hears of it. */
    void restoreDefaults (const juce::AudioProcessor& processor, const juce::StringArray& ids)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ids.contains (ranged->getParameterID()))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }
}

void PluginState::save (juce::AudioProcessorValueTreeState& parameters, EditorSize size, juce::MemoryBlock& destination)
{
    // Rebuilt in the order the host sees the parameters (the tree keeps them in the order it first
    // met them).
    juce::StringArray nonFinite;
    auto state = freshState (parameters.processor, parameters.copyState(), nonFinite);
    const int width = size.width.load();
    const int height = size.height.load();

    if (width > 0 && height > 0)
    {
        state.setProperty (widthId, width, nullptr);
        state.setProperty (heightId, height, nullptr);
    }

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void PluginState::load (juce::AudioProcessorValueTreeState& parameters, EditorSize size, const void* data, int sizeInBytes)
{
    const auto xml = blockXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    const auto loaded = juce::ValueTree::fromXml (*xml);

    if (! loaded.isValid())
        return;

    takeEditorSize (size, loaded);

    juce::StringArray nonFinite;
    parameters.replaceState (freshState (parameters.processor, loaded, nonFinite));
    restoreDefaults (parameters.processor, nonFinite);
}

} // namespace velmora
