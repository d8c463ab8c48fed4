#pragma once

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** Text for a terminal: a file name (or a merged report's) may hold control characters, which a
    terminal would obey (move the cursor, change the title, clear the screen); each is shown as
    \xNN instead. */
inline juce::String printableText (const juce::String& text)
{
    juce::String shown;
    shown.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0))
            shown << "\\x" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2);
        else
            shown << juce::String::charToString (c);
    }

    return shown;
}

} // namespace velmora::cli
