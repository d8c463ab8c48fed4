// velmora-meter's manual page and bash completion, both made from its option table: every option is
// in the help, the manual and the completion; the manual renders with no warning; the completion,
// run by bash, completes options, the fixed values of those that take a few, and file names.

#include "MeterCommand.h"

#include "OptionTable.h"
#include "docs/ManualPage.h"

using namespace velmora::test;
using velmora::cli::optionTable;

namespace
{
/** An option as the manual sets it: in bold, each dash a minus sign. */
juce::String inManual (const juce::String& name) { return "\\fB" + name.replace ("-", "\\-") + "\\fR"; }
} // namespace

TEST_F (VelmoraMeterCommand, ManualAndCompletionCarryEveryOptionOfTheTable)
{
    const auto help = runMeter ("--help").out;
    const auto manual = velmora::cli::manualPage();
    const auto completion = velmora::cli::bashCompletion();

    for (const auto& option : optionTable())
        for (const char* name : { option.name, option.alias })
            if (name != nullptr)
            {
                SCOPED_TRACE (name);
                EXPECT_TRUE (help.contains (name));
                EXPECT_TRUE (manual.contains (inManual (name)));
                EXPECT_TRUE (completion.contains (juce::String (" ") + name + " ") || completion.contains (juce::String ("\"") + name + " ")
                             || completion.contains (juce::String (" ") + name + "\""));
            }

    // Rendered as man renders it, with groff's warnings on.
    ASSERT_TRUE (file ("velmora-meter.1").replaceWithText (manual, false, false, "\n"));
    const auto rendered = runShell ("MANWIDTH=80 man --warnings -l " + path ("velmora-meter.1"));
    EXPECT_EQ (rendered.status, 0);
    EXPECT_TRUE (rendered.err.isEmpty()) << rendered.err;
    for (const auto* section : { "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "FILES", "SEE ALSO" })
        EXPECT_TRUE (rendered.out.contains (juce::String ("\n") + section + "\n")) << section;
    EXPECT_TRUE (rendered.out.contains ("--ppm-scale S")) << rendered.out.substring (0, 2000);
}

TEST_F (VelmoraMeterCommand, CompletionCompletesOptionsTheirValuesAndFiles)
{
    ASSERT_TRUE (file ("completion.bash").replaceWithText (velmora::cli::bashCompletion(), false, false, "\n"));
    ASSERT_TRUE (file ("take.wav").create());
    ASSERT_TRUE (file ("takes").createDirectory());

    // What bash offers for the last word of a command line typed in the test's folder.
    const auto offered = [this] (const juce::String& line) {
        // The word being typed is the last, empty after a space.
        auto words = juce::StringArray::fromTokens (line, " ", "");
        words.insert (0, "velmora-meter");
        juce::String array;
        for (const auto& w : words)
            array << " " << w.quoted ('\'');
        const auto run = runShell ("cd " + folder.getFullPathName().quoted() + " && bash -c 'source completion.bash; COMP_WORDS=(\"$@\"); COMP_CWORD="
                                   + juce::String (words.size() - 1) + "; _velmora_meter; printf \"%s\\n\" \"${COMPREPLY[@]}\"' completion" + array);
        auto out = juce::StringArray::fromLines (run.out.trimEnd());
        out.removeEmptyStrings();
        out.sort (false);
        return out.joinIntoString (" ");
    };

    struct Case
    {
        const char* typed;
        const char* offered;
    };
    const Case cases[] = {
        { "--mo", "--mode" },
        { "--mode ", "lufs ppm vu" },
        { "--ppm-scale d", "din" },
        { "--theme c", "claro corvina" },
        { "--target s", "streaming" },
        { "--lang ", "en es" },
        { "--png ", "completion.bash take.wav takes" },
        { "--output ", "takes" },
        { "--jobs ", "" },
        { "--json t", "take.wav takes" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (offered (c.typed), juce::String (c.offered)) << "after \"" << c.typed << "\"";

    // Every option with a fixed few values offers exactly those.
    for (const auto& option : optionTable())
        if (option.choices != nullptr)
        {
            auto choices = option.choices();
            choices.sort (false);
            EXPECT_EQ (offered (juce::String (option.name) + " "), choices.joinIntoString (" ")) << option.name;
        }
}
