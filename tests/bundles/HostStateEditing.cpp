/*
 * Unwraps a host's saved state down to the plug-in's XML and wraps changed XML up again. Both
 * public functions start with locate, which decodes the base64 text and returns the bytes with a
 * rebuild function that puts new text back in the same place. blockSize then tells where the
 * plug-in's block ends, so bytes behind it stay out of the XML when reading and are carried over
 * when writing.
 */
#include "HostStateEditing.h"

namespace velmora::bundles
{

namespace
{
    constexpr juce::uint32 blockMagic = 0x21324356; // "VC2!"

    /** Where the base64 text sits in a host state, and what surrounds it. */
    struct Located
    {
        juce::MemoryBlock pluginBytes; // Velmora's block, then anything the wrapper appended
        std::function<juce::MemoryBlock (const juce::String&)> rebuild;
    };

    std::optional<Located> locate (const juce::MemoryBlock& hostState)
    {
        // VST3: the host's own binary XML with the component's state in "IComponent".
        if (auto root = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        {
            if (auto* component = root->getChildByName ("IComponent"))
            {
                Located found;
                if (! found.pluginBytes.fromBase64Encoding (component->getAllSubText()))
                    return std::nullopt;

                // std::function needs a copyable callable, so the tree moves from its unique_ptr
                // into a shared_ptr that the lambda keeps alive after locate returns.
                std::shared_ptr<juce::XmlElement> shared (root.release());
                found.rebuild = [shared] (const juce::String& base64) {
                    auto* element = shared->getChildByName ("IComponent");
                    element->deleteAllTextElements();
                    element->addTextElement (base64);
                    juce::MemoryBlock out;
                    juce::AudioProcessor::copyXmlToBinary (*shared, out);
                    return out;
                };
                return found;
            }
        }

        // LV2: a preset in Turtle whose state holds the text in the "StateString" property.
        const auto text = hostState.toString();
        // Each search starts from the last hit, and -1 falls through to close. In `:StateString>
        // "12.ab"` property is 0, open 14 and close 20, so characters 15 to 19 are decoded;
        // rebuild keeps both quotes.
        const int property = text.indexOf (":StateString>");
        const int open = property < 0 ? -1 : text.indexOfChar (property, '"');
        const int close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');

        if (close < 0)
            return std::nullopt;

        Located found;
        if (! found.pluginBytes.fromBase64Encoding (text.substring (open + 1, close)))
            return std::nullopt;

        found.rebuild = [text, open, close] (const juce::String& base64) {
            const auto edited = text.substring (0, open + 1) + base64 + text.substring (close);
            return juce::MemoryBlock (edited.toRawUTF8(), edited.getNumBytesAsUTF8());
        };
        return found;
    }

    /** Size of Velmora's block at the start of the bytes, or 0 when there is none. */
    size_t blockSize (const juce::MemoryBlock& bytes)
    {
        // The 9 bytes around the text are the magic number, a 4-byte length and a closing zero: a
        // length of 100 makes a block of 109 bytes.
        if (bytes.getSize() < 9 || juce::ByteOrder::littleEndianInt (bytes.getData()) != blockMagic)
            return 0;

        const auto length = juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4);
        return length + 9 <= bytes.getSize() ? length + 9 : 0;
    }
}

std::unique_ptr<juce::XmlElement> readPluginXml (const juce::MemoryBlock& hostState)
{
    const auto found = locate (hostState);

    if (! found || blockSize (found->pluginBytes) == 0)
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (found->pluginBytes.getData(), static_cast<int> (blockSize (found->pluginBytes)));
}

std::optional<juce::MemoryBlock> writePluginXml (const juce::MemoryBlock& hostState, const juce::XmlElement& xml)
{
    auto found = locate (hostState);

    if (! found)
        return std::nullopt;

    const auto size = blockSize (found->pluginBytes);

    // Without this, a size of 0 would append all the old bytes behind the new block.
    if (size == 0)
        return std::nullopt;

    juce::MemoryBlock replaced;
    juce::AudioProcessor::copyXmlToBinary (xml, replaced);
    // With 130 bytes and a block of 109, the last 21 are copied unchanged behind the new block,
    // whatever its length.
    replaced.append (static_cast<const char*> (found->pluginBytes.getData()) + size, found->pluginBytes.getSize() - size);
    return found->rebuild (replaced.toBase64Encoding());
}

} // namespace velmora::bundles
