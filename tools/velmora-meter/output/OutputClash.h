#pragma once

#include "input/InputList.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace velmora::cli
{

/** What a path leads to on this machine, whether a file is there yet or not: a file that is there
    by its device and inode (a hard link, a symbolic link and the path itself are one file); one
    that is not by its folder's device and inode and its name. */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    juce::String name; // empty for a file that is there
    bool regular = false; // a regular file, or none there yet

    bool operator== (const FileIdentity& other) const { return device == other.device && inode == other.inode && name == other.name; }
};

/** Its identity; none when not even its folder is there. */
std::optional<FileIdentity> identityOf (const juce::File& file);

/** An output the user named, with the option that names it. */
struct NamedOutput
{
    juce::String option; // "--csv", "--trace", ...
    juce::File file;
};

/** The first clash among the run's outputs, as a message naming both: an output that is one of the
    inputs (the standard input's file too), or two outputs that are one regular file, where one
    would be lost. Two outputs may share a FIFO or a terminal, which take both. Empty when none. */
juce::String findOutputClash (const std::vector<NamedOutput>& outputs, const std::vector<InputItem>& inputs);

/** Whether a file found in a folder is one of the outputs of the run, which the run does not
    meter: a file named as an output, or the name an output takes for one of several inputs (the
    output's name with a part added). A file named like audio (.wav, .flac, ...) is never taken for
    one: it stays an input, and an output named onto it is refused as a clash. */
bool isOutputOfTheRun (const juce::File& found, const std::vector<NamedOutput>& outputs);

/** Whether a file's name ends as audio files' names do. */
bool hasAudioExtension (const juce::File& file);

} // namespace velmora::cli
