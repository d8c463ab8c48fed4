#include "InputList.h"
#include "AudioInput.h"

#include <algorithm>

namespace velmora::cli
{

namespace
{
    juce::File resolve (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

    void addFolder (std::vector<InputItem>& items, const juce::String& argument, const juce::File& folder, bool recursive)
    {
        auto found = folder.findChildFiles (juce::File::findFiles, recursive, "*", juce::File::FollowSymlinks::noCycles);
        std::vector<juce::File> audio;

        for (const auto& f : found)
            if (hasAudioFileExtension (f) && ! f.getFileName().startsWithChar ('.'))
                audio.push_back (f);

        std::sort (audio.begin(), audio.end(),
                   [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compareNatural (b.getFullPathName()) < 0; });

        if (audio.empty())
        {
            items.push_back ({ argument,
                               folder,
                               false,
                               recursive ? "is a folder with no audio files in it or in its subfolders"
                                         : "is a folder with no audio files in it (--recursive looks into its subfolders)",
                               1,
                               {} });
            return;
        }

        const auto prefix = argument.endsWithChar ('/') ? argument : argument + "/";

        for (const auto& f : audio)
        {
            const auto relative = f.getRelativePathFrom (folder);
            const auto stem = f.getSiblingFile (f.getFileNameWithoutExtension()).getRelativePathFrom (folder).replaceCharacter ('/', '-');
            items.push_back ({ prefix + relative, f, false, {}, std::max<juce::int64> (1, f.getSize()), stem });
        }
    }
}

std::vector<InputItem> listInputs (const juce::StringArray& arguments, bool recursive)
{
    std::vector<InputItem> items;

    if (arguments.isEmpty())
    {
        items.push_back ({ {}, {}, true, {}, 1, "reference" });
        return items;
    }

    for (const auto& argument : arguments)
    {
        const auto file = resolve (argument);

        if (file.isDirectory())
            addFolder (items, argument, file, recursive);
        else
            items.push_back ({ argument, file, false, {}, std::max<juce::int64> (1, file.getSize()), file.getFileNameWithoutExtension() });
    }

    return items;
}

juce::File outputFileFor (const juce::String& outputName, const InputItem& input, bool severalInputs)
{
    const auto file = resolve (outputName);

    if (! severalInputs)
        return file;

    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::File::createLegalFileName (input.stem) + file.getFileExtension());
}

} // namespace velmora::cli
