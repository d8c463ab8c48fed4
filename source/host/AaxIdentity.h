#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

namespace velmora
{

/** What the AAX module registers with its host, computed from the processor the way the AAX wrapper
    does when the host asks for the effect descriptions. The AAX SDK itself is not needed for this,
    so the identity is tested on every platform; only the Windows build with the SDK installs it. */
namespace AaxIdentity
{
    /** Main-bus stem formats in the order of the wrapper's list (only the first two can apply). */
    enum class StemFormat
    {
        mono = 0,
        stereo = 1
    };

    /** One registered component: a main input/output stem pair the processor accepts. */
    struct Component
    {
        uint32_t manufacturerId = 0;      // "Hvrk"
        uint32_t productId = 0;           // "Vlmr"
        StemFormat input = StemFormat::mono;
        StemFormat output = StemFormat::mono;
        uint32_t nativeId = 0;            // j c a+in a+out: jcaa, jcbb
        uint32_t audioSuiteId = 0;        // j y a+in a+out: jyaa, jybb
        bool canBypass = true;
        bool multiMono = true;
        bool observesTransport = true;
        bool sideChain = false;
        bool midi = false;
    };

    /** The effect as a whole. */
    struct Effect
    {
        juce::String effectId;            // reverse-domain identifier
        juce::String manufacturer;
        juce::StringArray packageNames;   // name and description, both "Velmora"
        uint32_t packageVersion = 0;
        juce::StringArray effectNames;
        uint32_t category = 0;            // no category
        juce::StringArray pageTables;     // none
        int meters = 0;                   // no parameter is a meter
        std::vector<Component> components;
    };

    /** A four-character code as the big-endian 32-bit value hosts use. */
    constexpr uint32_t fourCharCode (char a, char b, char c, char d) noexcept
    {
        return (static_cast<uint32_t> (static_cast<unsigned char> (a)) << 24) | (static_cast<uint32_t> (static_cast<unsigned char> (b)) << 16)
             | (static_cast<uint32_t> (static_cast<unsigned char> (c)) << 8) | static_cast<uint32_t> (static_cast<unsigned char> (d));
    }

    /** The text of a four-character code. */
    juce::String codeText (uint32_t code);

    /** Describes the effect from a (temporary) processor of the AAX kind. */
    Effect describe (juce::AudioProcessor& processor);
}

} // namespace velmora
