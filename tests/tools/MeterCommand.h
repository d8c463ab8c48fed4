#pragma once

// What the command-line meter's tests share: running it as a user does, writing sound files in the
// formats it reads, and test signals.

#include "support/Signals.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <sndfile.h>

#include <vector>

namespace velmora::test
{

/** What a run of velmora-meter printed and its exit status. */
struct Result
{
    int status = -1;
    juce::String out;
    juce::String err;
};

/** The shell's command line that runs velmora-meter with the arguments. */
juce::String meterCommand (const juce::String& arguments);

/** Runs velmora-meter through the shell with the arguments (quoted as needed), the standard input
    from `input` when one is given. */
Result runMeter (const juce::String& arguments, const juce::File& input = {});

/** Runs a shell command line; its exit status and what it printed. */
Result runShell (const juce::String& commandLine);

using Channels = std::vector<std::vector<float>>;

/** Writes planar channels with libsndfile in a format (SF_FORMAT_...), with a channel map if given. */
bool writeSound (const juce::File& file, const Channels& channels, int format, double rate = 48000.0, const std::vector<int>& map = {});

/** Reads a sound file with libsndfile into planar channels; empty when it cannot be read. */
Channels readSound (const juce::File& file, double* rate = nullptr);

/** A 1 kHz sine on each channel at its own level (below -200: silence), with a raised-cosine
    fade-in of `fadeSeconds`. */
Channels tone (const std::vector<double>& levelsDbfs, double seconds, double rate = 48000.0, double fadeSeconds = 1.0);

/** Keeps the first bytes of a file. */
void cut (const juce::File& file, int bytesKept);

/** A number in a parsed JSON object, failing the test when it is not there. */
double number (const juce::var& object, const char* name);

/** A fresh folder for each test, removed afterwards. */
class VelmoraMeterCommand : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    juce::File file (const char* name) const { return folder.getChildFile (name); }
    juce::String path (const char* name) const { return file (name).getFullPathName().quoted(); }

    /** Runs with --json and the arguments; the document printed. */
    juce::var json (const juce::String& arguments, int expectedStatus = 0);

    juce::File folder;
};

} // namespace velmora::test
