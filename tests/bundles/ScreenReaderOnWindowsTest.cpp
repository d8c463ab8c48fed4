// The Windows module's window as a screen reader reads it: a program of its own
// (velmora_screen_reader, ScreenReaderClient.cpp) reads the window's elements through the
// platform's UI Automation client, as NVDA or Narrator do from their own process, while the host
// runs its messages and the plug-in answers.

#include "HostHarness.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::bundles;

TEST (ScreenReaderOnWindows, ReadsTheWindowsControlsAndAReadingThroughUiAutomation)
{
    auto hosted = openFormat ("VST3");
    auto instance = hosted.instantiate (48000.0, 480);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 480);

    setParameterByName (*instance, "Meter", 0.5f); // PPM, EBU: the alignment level reads 0.0 dB

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // Two seconds of the reference tone.
    ReferenceTone().play (*instance, 200, 10);

    const auto reader = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("velmora_screen_reader.exe");
    const auto output = juce::File::createTempFile (".txt");
    const auto handle = juce::String (static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (editor->getWindowHandle())));
    juce::ChildProcess client;
    ASSERT_TRUE (client.start (juce::StringArray { reader.getFullPathName(), handle, output.getFullPathName() }, 0));

    for (int waited = 0; client.isRunning() && waited < 60000; waited += 20)
        pumpMessages (20);

    const bool ended = ! client.isRunning();
    if (! ended)
        client.kill();

    juce::StringArray lines;
    lines.addLines (output.loadFileAsString());
    output.deleteFile();
    ASSERT_TRUE (ended) << "the reader did not end within a minute; it read: " << lines.joinIntoString (" | ");

    std::map<juce::String, juce::String> read; // name -> value
    for (const auto& line : lines)
        read.emplace (line.upToFirstOccurrenceOf ("\t", false, false), line.fromFirstOccurrenceOf ("\t", false, false));

    const auto all = lines.joinIntoString (" | ");
    EXPECT_EQ (read.count ("Velmora, PPM"), 1u) << all;
    EXPECT_EQ (read.count ("About Velmora"), 1u) << all;
    EXPECT_EQ (read.count ("PPM alignment"), 1u) << all;
    EXPECT_EQ (read["Left PPM EBU"], "0.0 dB, held 0.0 dB") << all;

    editor.reset();
    pumpMessages (100);
    instance->releaseResources();
}
