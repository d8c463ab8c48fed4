// The built plug-in files as tools and hosts read them before loading anything: the symbols each
// binary exports, and the LV2 description checked with the LV2 project's own validator.

#include "support/BundleLocation.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <regex>
#include <set>

namespace
{
const auto lv2Bundle = juce::File (velmora::test::lv2BundleFolder (VELMORA_LV2_BUNDLE));

/** What a command prints on both its streams, and its exit code. */
std::pair<juce::String, juce::uint32> run (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { "cannot start " + command[0], 255 };

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { output, process.getExitCode() };
}

std::set<juce::String> exportedSymbols (const juce::File& binary)
{
    const auto [listing, status] = run ({ "nm", "-D", "--defined-only", binary.getFullPathName() });
    EXPECT_EQ (status, 0u) << listing;
    std::set<juce::String> names;

    for (const auto& line : juce::StringArray::fromLines (listing))
        if (line.trim().isNotEmpty())
            names.insert (line.fromLastOccurrenceOf (" ", false, false));

    return names;
}
}

TEST (BundleFiles, EachBinaryExportsOnlyItsFormatsEntryPoints)
{
    const auto vst3 = juce::File (velmora::test::vst3BinaryFolder (VELMORA_VST3_BINARY_DIR)).getChildFile ("Velmora.so");
    EXPECT_EQ (exportedSymbols (vst3), (std::set<juce::String> { "GetPluginFactory", "ModuleEntry", "ModuleExit" }));
    EXPECT_EQ (exportedSymbols (lv2Bundle.getChildFile ("libVelmora.so")), (std::set<juce::String> { "lv2_descriptor", "lv2ui_descriptor" }));
}

TEST (BundleFiles, Lv2ParametersDeclareDecimalRangesAndTheMakerARealAddress)
{
    const auto dsp = lv2Bundle.getChildFile ("dsp.ttl").loadFileAsString();
    const std::regex number (R"((lv2:default|lv2:minimum|lv2:maximum|rdf:value)\s+(\S+)\s*[;.])");
    int parameters = 0, numbers = 0;

    // Turtle statements about one subject, separated by blank lines.
    for (const auto& block : juce::StringArray::fromTokens (dsp.replace ("\n\n", "\x01"), "\x01", {}))
    {
        if (! block.contains ("a lv2:Parameter ;"))
            continue;

        ++parameters;
        const auto text = block.toStdString();

        for (auto n = std::sregex_iterator (text.begin(), text.end(), number); n != std::sregex_iterator(); ++n)
        {
            ++numbers;
            // A float range takes decimals: "-18.0", never "-18".
            EXPECT_TRUE (std::regex_match ((*n)[2].str(), std::regex (R"(-?[0-9]+\.[0-9]+)")))
                << block.upToFirstOccurrenceOf ("\n", false, false) << " " << n->str();
        }
    }

    EXPECT_EQ (parameters, 12);
    EXPECT_GE (numbers, 12 * 3);

    EXPECT_TRUE (dsp.contains ("foaf:homepage <https://torresonante.com>"));
    EXPECT_FALSE (dsp.contains ("foaf:mbox"));
    EXPECT_FALSE (dsp.contains ("<>")); // an empty link names the bundle's own file
}

TEST (BundleFiles, Lv2ValidatorFindsOnlyTheParameterHintsHostsRead)
{
    // The framework marks choice and switch parameters with the enumeration and toggled port
    // properties; the validator knows these for ports only, but hosts read them on parameters to
    // offer a menu or a switch, so they stay. Everything else must validate.
    const auto files = lv2Bundle.findChildFiles (juce::File::findFiles, false, "*.ttl");
    ASSERT_EQ (files.size(), 3);

    juce::StringArray command { "lv2_validate" };
    for (const auto& f : files)
        command.add (f.getFullPathName());

    const auto [report, status] = run (command);
    ASSERT_FALSE (report.startsWith ("cannot start")) << report;

    const auto lines = juce::StringArray::fromLines (report);
    int errors = 0;

    for (int i = 0; i < lines.size(); ++i)
    {
        if (! lines[i].startsWith ("error:"))
            continue;

        ++errors;
        const auto finding = lines[i] + " | " + lines[juce::jmin (i + 1, lines.size() - 1)].trim() + " | " + lines[juce::jmin (i + 2, lines.size() - 1)].trim()
            + " | " + lines[juce::jmin (i + 3, lines.size() - 1)].trim();
        const bool parameterHint = lines[i].contains ("Subject not in domain <http://lv2plug.in/ns/lv2core#Port>")
            && finding.contains ("https://torresonante.com/plugins/velmora:") && finding.contains ("lv2core#portProperty")
            && (finding.contains ("lv2core#enumeration") || finding.contains ("lv2core#toggled"));
        EXPECT_TRUE (parameterHint) << finding;
    }

    EXPECT_TRUE (report.contains ("Found " + juce::String (errors) + " error")) << report;
}
