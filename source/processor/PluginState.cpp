#include "PluginState.h"
#include "VelmoraAudioProcessor.h"

#include <algorithm>
#include <cctype>
#include <iterator>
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
    void takeEditorSize (VelmoraAudioProcessor& processor, const juce::ValueTree& loaded)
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
            processor.editorWidth.exchange (*width);
            processor.editorHeight.exchange (*height);
        }
    }

    /** Whether a hexadecimal character reference ("&#x" and up to eight digits) runs into the end
        of the text: the framework's XML reader then steps over the terminating zero and reads on
        past the end of its buffer. */
    bool endsInsideHexReference (const char* text, const char* end)
    {
        const char pattern[] = { '&', '#' };

        for (auto* at = std::search (text, end, std::begin (pattern), std::end (pattern)); at != end;
             at = std::search (at + 1, end, std::begin (pattern), std::end (pattern)))
        {
            const auto* digit = at + 2;

            if (digit == end || (*digit != 'x' && *digit != 'X'))
                continue;

            ++digit;
            int count = 0;

            while (digit != end && count <= 8 && std::isxdigit (static_cast<unsigned char> (*digit)) != 0)
                ++digit, ++count;

            if (digit == end && count <= 8)
                return true;
        }

        return false;
    }

    /** Whether the framework's reader can take a block's text (the bytes it reads: at most the length
        the block gives). It reads past the end of text that is not valid UTF-8, and never returns
        from a processing instruction ("<?...?>") inside an element: a block with either is
        malformed. A block too short to hold text is left to the reader, which refuses it. */
    bool isParsableBlock (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return true;

        const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

        if (length <= 0)
            return true;

        const auto* text = static_cast<const char*> (data) + 8;
        const auto* end = text + std::min (sizeInBytes - 8, length);

        if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (end - text)))
            return false;

        end = std::find (text, end, '\0');

        // No processing instruction after the first '<' that opens neither one nor a comment.
        const char* root = text;
        while ((root = std::find (root, end, '<')) != end && root + 1 != end && (root[1] == '?' || root[1] == '!'))
            ++root;

        const char pattern[] = { '<', '?' };
        return std::search (root, end, std::begin (pattern), std::end (pattern)) == end && ! endsInsideHexReference (text, end);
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
    juce::ValueTree freshState (VelmoraAudioProcessor& processor, const juce::ValueTree& values, juce::StringArray& nonFinite)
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
    void restoreDefaults (VelmoraAudioProcessor& processor, const juce::StringArray& ids)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ids.contains (ranged->getParameterID()))
                    ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }
}

void PluginState::save (VelmoraAudioProcessor& processor, juce::MemoryBlock& destination)
{
    // Rebuilt in the order the host sees the parameters (the tree keeps them in the order it first
    // met them).
    juce::StringArray nonFinite;
    auto state = freshState (processor, processor.parameters.copyState(), nonFinite);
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
    if (data == nullptr || ! isParsableBlock (data, sizeInBytes))
        return;

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    const auto loaded = juce::ValueTree::fromXml (*xml);

    if (! loaded.isValid())
        return;

    takeEditorSize (processor, loaded);

    juce::StringArray nonFinite;
    processor.parameters.replaceState (freshState (processor, loaded, nonFinite));
    restoreDefaults (processor, nonFinite);
}

} // namespace velmora
