/*
 * Compares files by what their paths lead to rather than by spelling, to refuse outputs that would
 * overwrite an input or each other and to leave the run's own outputs out of its inputs. Both
 * checks rest on identityOf(), which asks the file system at the moment of the call. The answer
 * can therefore change once an output has been created.
 */
#include "OutputClash.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::cli
{

namespace
{
    FileIdentity identityFrom (const struct stat& status, const juce::String& name = {})
    {
        // A name is given only for a file that is not there yet. The status is then its folder's,
        // so the name, not the mode, makes it count as regular.
        return { status.st_dev, status.st_ino, name, name.isNotEmpty() || S_ISREG (status.st_mode) };
    }

    std::optional<FileIdentity> standardInputIdentity()
    {
        struct stat status
        {
        };

        if (fstat (STDIN_FILENO, &status) != 0)
            return std::nullopt;

        return identityFrom (status);
    }

    juce::String describe (const NamedOutput& output) { return output.option + " " + output.file.getFullPathName(); }
}

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    struct stat status
    {
    };

    if (::stat (file.getFullPathName().toRawUTF8(), &status) == 0)
        return identityFrom (status);

    // Nothing is at the path yet, so the folder's identity and the file name stand in. Two
    // spellings of one future file still compare equal if they reach the same folder.
    if (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &status) == 0)
        return identityFrom (status, file.getFileName());

    return std::nullopt;
}

juce::String findOutputClash (const std::vector<NamedOutput>& outputs, const std::vector<InputItem>& inputs)
{
    std::vector<std::pair<FileIdentity, juce::String>> read;

    for (const auto& item : inputs)
    {
        if (item.source == InputItem::Source::file && item.problem.isEmpty())
        {
            // An identity with a name is a file that does not exist, so there is nothing there to
            // protect from being overwritten.
            if (auto identity = identityOf (item.file); identity && identity->name.isEmpty())
                read.emplace_back (*identity, item.name);
        }
        else if (item.source == InputItem::Source::standardInput)
        {
            if (auto identity = standardInputIdentity())
                read.emplace_back (*identity, item.name);
        }
    }

    std::vector<std::pair<FileIdentity, const NamedOutput*>> written;

    for (const auto& output : outputs)
    {
        const auto identity = identityOf (output.file);

        if (! identity)
            continue; // its folder is made when it is written

        for (const auto& [input, name] : read)
            if (input == *identity)
                return describe (output) + " is the input " + name + ": an output is never written over an input";

        // Checked against the outputs before this one only, so each pair is compared once and the
        // message names the earlier output first.
        for (const auto& [other, named] : written)
            if (other == *identity && identity->regular)
                return describe (*named) + " and " + describe (output) + " are one file: each output needs a file of its own";

        written.emplace_back (*identity, &output);
    }

    return {};
}

bool hasAudioExtension (const juce::File& file)
{
    static const juce::StringArray audio { ".wav",  ".wave", ".bwf", ".rf64", ".w64", ".aif", ".aiff", ".aifc", ".flac", ".ogg", ".oga", ".opus",
                                           ".mp3",  ".mp2",  ".m4a", ".mp4",  ".mov", ".mkv", ".mka",  ".webm", ".mxf",  ".wv",  ".ac3", ".ec3",
                                           ".eac3", ".caf",  ".aac", ".alac", ".wma", ".dts", ".ape",  ".tta",  ".au",   ".snd" };
    return audio.contains (file.getFileExtension().toLowerCase());
}

bool isOutputOfTheRun (const juce::File& found, const std::vector<NamedOutput>& outputs)
{
    // Comes before any identity check, so even a file named as an output stays an input if its
    // extension is an audio one.
    if (hasAudioExtension (found))
        return false;

    const auto identity = identityOf (found);

    for (const auto& output : outputs)
    {
        // The test of identity is needed because two empty optionals compare equal: without it,
        // two unreachable paths would match.
        if (identity && identityOf (output.file) == identity)
            return true;

        // One of several inputs' outputs: the name with "-" and the input's part before the extension.
        const auto folder = identityOf (output.file.getParentDirectory());
        // For an output report.csv the stem is "report-": report-take1.csv in the same folder
        // matches, reports.csv and report-take1.txt do not.
        const auto stem = output.file.getFileNameWithoutExtension() + "-";

        if (folder && identityOf (found.getParentDirectory()) == folder && found.getFileName().startsWith (stem)
            && found.getFileExtension() == output.file.getFileExtension())
            return true;
    }

    return false;
}

} // namespace velmora::cli
