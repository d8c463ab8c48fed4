/*
 * Turns the command line's arguments into the ordered list of inputs to meter, and names the
 * output of each. listInputs resolves an argument against the working directory and adds one item
 * for a file or "-", or a sorted run of items for a folder. What cannot be metered stays in the
 * list with its problem in words, so that it can be reported. Stems are made unique last, over the
 * whole list, and outputFileFor relies on that to keep outputs apart when inputs share an output
 * name.
 */
#include "InputList.h"

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace velmora::cli
{

namespace
{
    juce::File resolve (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

    /** Hidden files and anything in a hidden folder (".git", a file manager's "._" copies of
        resource forks) are not the folder's content. */
    bool isHidden (const juce::File& file, const juce::File& folder)
    {
        // Walks up from the file and stops before the folder itself, so a folder named on the
        // command line is listed even if its own name starts with a dot. The length test ends the
        // walk if the folder is never met.
        for (auto f = file; f != folder && f.getFullPathName().length() > folder.getFullPathName().length(); f = f.getParentDirectory())
            if (f.getFileName().startsWithChar ('.'))
                return true;

        return false;
    }

    bool isRegularFile (const juce::File& file)
    {
        struct stat status
        {
        };
        // stat follows links and does not open the file, so a FIFO cannot block here. A path that
        // does not exist gives false.
        return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG (status.st_mode);
    }

    void addFolder (std::vector<InputItem>& items, const juce::String& argument, const juce::File& folder, bool recursive, const LeftOut& leftOut)
    {
        std::vector<juce::File> found;

        // leftOut may be empty, and calling an empty std::function throws, hence the test before
        // the call.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, recursive, "*", juce::File::FollowSymlinks::noCycles))
            if (! isHidden (f, folder) && ! (leftOut && leftOut (f)))
                found.push_back (f);

        // Natural order puts "take2" before "take10"; the order of the directory listing is not
        // specified.
        std::sort (found.begin(), found.end(),
                   [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compareNatural (b.getFullPathName()) < 0; });

        if (found.empty())
        {
            InputItem empty;
            empty.name = argument;
            empty.file = folder;
            empty.problem =
                recursive ? "is a folder with no files in it or in its subfolders" : "is a folder with no files in it (--recursive looks into its subfolders)";
            items.push_back (empty);
            return;
        }

        const auto prefix = argument.endsWithChar ('/') ? argument : argument + "/";

        for (const auto& f : found)
        {
            InputItem item;
            item.name = prefix + f.getRelativePathFrom (folder);
            item.relativePath = f.getRelativePathFrom (folder);
            item.file = f;
            // At least 1, so that an empty file still has a share of the progress.
            item.size = std::max<juce::int64> (1, f.getSize());
            // The path within the folder without its extension: "a/x.wav" gives "a-x", which can
            // be part of a file name.
            item.stem = f.getSiblingFile (f.getFileNameWithoutExtension()).getRelativePathFrom (folder).replaceCharacter ('/', '-');
            item.inFolder = true;
            item.regularFile = isRegularFile (f);

            if (! item.regularFile)
                item.problem = "is not a regular file (a FIFO, a device or a socket): in a folder only regular files are read, since reading one of "
                               "these can wait for ever (name it to read it as a stream)";

            items.push_back (item);
        }
    }

    InputItem standardInput()
    {
        InputItem item;
        item.name = standardInputName;
        item.source = InputItem::Source::standardInput;
        item.stem = "stdin";
        return item;
    }
}

namespace
{
    /** Stems alike (x.wav and x.flac, or a/x.wav and b/x.wav) are told apart by the extension, then
        by the input's place in the run. */
    void makeStemsUnique (std::vector<InputItem>& items)
    {
        for (int round = 0; round < 2; ++round)
        {
            // Counted afresh each round, in lower case since some file systems ignore case. x.wav
            // and x.flac part in the first round as "x-wav" and "x-flac"; two x.wav both become
            // "x-wav", and the second round adds their places, such as "x-wav-1" and "x-wav-2".
            std::map<juce::String, int> uses;
            for (const auto& item : items)
                ++uses[item.stem.toLowerCase()];

            for (size_t i = 0; i < items.size(); ++i)
            {
                auto& item = items[i];

                if (uses[item.stem.toLowerCase()] < 2)
                    continue;

                if (round == 0 && item.file.getFileExtension().isNotEmpty())
                    item.stem << "-" << item.file.getFileExtension().substring (1);
                else if (round == 1)
                    item.stem << "-" << juce::String (i + 1);
            }
        }
    }
}

std::vector<InputItem> listInputs (const juce::StringArray& arguments, bool recursive, bool standardInputGiven, const LeftOut& leftOut)
{
    std::vector<InputItem> items;

    if (arguments.isEmpty())
    {
        if (standardInputGiven)
        {
            items.push_back (standardInput());
        }
        else
        {
            InputItem reference;
            reference.source = InputItem::Source::reference;
            reference.stem = "reference";
            items.push_back (reference);
        }

        return items;
    }

    for (const auto& argument : arguments)
    {
        const auto file = resolve (argument);

        // Tested before the folder check, so a file or folder really called "-" has to be given as
        // "./-".
        if (argument == "-")
        {
            items.push_back (standardInput());
        }
        else if (file.isDirectory())
        {
            addFolder (items, argument, file, recursive, leftOut);
        }
        else
        {
            // A name that does not exist is listed too, with no problem set: an empty problem does
            // not mean that the file is there.
            InputItem item;
            item.name = argument;
            item.file = file;
            item.size = std::max<juce::int64> (1, file.getSize());
            item.stem = file.getFileNameWithoutExtension();
            item.relativePath = file.getFileName();
            item.regularFile = isRegularFile (file);
            items.push_back (item);
        }
    }

    makeStemsUnique (items);
    return items;
}

juce::File outputFileFor (const juce::String& outputName, const InputItem& input, bool severalInputs)
{
    const auto file = resolve (outputName);

    if (! severalInputs)
        return file;

    // "out.txt" with the stem "a-x" gives "out-a-x.txt" in the same folder.
    return file.getSiblingFile (file.getFileNameWithoutExtension() + "-" + juce::File::createLegalFileName (input.stem) + file.getFileExtension());
}

} // namespace velmora::cli
