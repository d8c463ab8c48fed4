// The Windows module's window as a screen reader reads it: a program of its own
// (velmora_screen_reader, ScreenReaderClient.cpp) reads the window's elements through the
// platform's UI Automation client, as NVDA or Narrator do from their own process, while the host
// runs its messages and the plug-in answers.

#include "HostHarness.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::bundles;

namespace
{
/** What the reader read of the window of an instance playing the reference tone in the PPM (EBU):
    each element's name with its value, and every line as it came, for the failure messages. */
struct WhatWasRead
{
    std::map<juce::String, juce::String> values; // name -> value
    juce::String all;
    bool ended = false;
};

WhatWasRead readTheWindow()
{
    WhatWasRead result;
    auto hosted = openFormat ("VST3");
    auto instance = hosted.instantiate (48000.0, 480);
    EXPECT_NE (instance, nullptr);
    if (instance == nullptr)
        return result;
    instance->prepareToPlay (48000.0, 480);

    setParameterByName (*instance, "Meter", 0.5f); // PPM, EBU: the alignment level reads 0.0 dB

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);
    if (editor == nullptr)
        return result;
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Two seconds of the reference tone.
    ReferenceTone().play (*instance, 200, 10);

    const auto reader = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("velmora_screen_reader.exe");
    const auto output = juce::File::createTempFile (".txt");
    const auto handle = juce::String (static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (editor->getWindowHandle())));
    juce::ChildProcess client;
    EXPECT_TRUE (client.start (juce::StringArray { reader.getFullPathName(), handle, output.getFullPathName() }, 0));

    for (int waited = 0; client.isRunning() && waited < 60000; waited += 20)
        pumpMessages (20);

    result.ended = ! client.isRunning();
    if (! result.ended)
        client.kill();

    juce::StringArray lines;
    lines.addLines (output.loadFileAsString());
    output.deleteFile();

    for (const auto& line : lines)
        result.values.emplace (line.upToFirstOccurrenceOf ("\t", false, false), line.fromFirstOccurrenceOf ("\t", false, false));
    result.all = lines.joinIntoString (" | ");

    editor.reset();
    pumpMessages (100);
    instance->releaseResources();
    return result;
}
} // namespace

// The tree and its names: what a screen reader finds and announces as it walks the window.
TEST (ScreenReaderOnWindows, WalksTheWindowAndReadsItsElementsNames)
{
    const auto read = readTheWindow();
    ASSERT_TRUE (read.ended) << "the reader did not end within a minute; it read: " << read.all;

    for (const char* name : { "Velmora, PPM", "About Velmora", "PPM alignment", "Left PPM EBU" })
        EXPECT_EQ (read.values.count (name), 1u) << name << " in: " << read.all;
}

// A reading's value, as the reader speaks it when the needle's element has the focus.
TEST (ScreenReaderOnWindows, ReadsAReadingsValue)
{
    const auto read = readTheWindow();
    ASSERT_TRUE (read.ended) << "the reader did not end within a minute; it read: " << read.all;

    const auto value = read.values.find ("Left PPM EBU");
    ASSERT_NE (value, read.values.end()) << read.all;
    EXPECT_EQ (value->second, "0.0 dB, held 0.0 dB") << read.all;
}
