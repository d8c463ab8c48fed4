/*
 * Builds two texts from the one option table: a roff manual page and a bash completion script.
 * Nothing here touches a file; both functions return the whole text as a string. For the page,
 * prose goes through roff() and anything a user might type goes through roffCode(), so their
 * escaping differs, while the section headings and fixed sentences carry their escapes by hand.
 * For the script, one pass over the table sorts the options by the kind of value they take, and
 * each kind becomes branches of a bash case.
 */
#include "ManualPage.h"

#include "CommandLine.h"
#include "OptionTable.h"

namespace velmora::cli
{

namespace
{
    /** Text for roff: backslashes escaped, a minus sign where a dash starts a word or a number
        (options, negative levels), a line never starting with a control character. */
    juce::String roff (const juce::String& text)
    {
        juce::String out;
        // Starts as a space so that a dash at the very start of the text counts as starting a
        // word. In "--json" both dashes are escaped, the second because a dash is no letter; "-23"
        // gives "\-23", and "true-peak" keeps its plain hyphen.
        juce::juce_wchar previous = ' ';

        for (auto c : text)
        {
            if (c == '\\')
                out << "\\e";
            else if (c == '-' && ! juce::CharacterFunctions::isLetter (previous))
                out << "\\-";
            else
                out << juce::String::charToString (c);

            previous = c;
        }

        return out;
    }

    /** A name or a command for roff: every dash a minus sign, so that it can be copied from the page. */
    juce::String roffCode (const juce::String& text) { return text.replace ("\\", "\\e").replace ("-", "\\-"); }

    /** Paragraphs wrapped for a terminal, as roff fills them: lines of a paragraph joined, a .PP
        between paragraphs. */
    juce::String paragraphs (const juce::String& text)
    {
        juce::StringArray out, current;

        // Without trimEnd, blank lines at the end of the text would each add an empty paragraph.
        for (const auto& line : juce::StringArray::fromLines (text.trimEnd()))
        {
            if (line.trim().isEmpty())
            {
                out.add (current.joinIntoString (" "));
                current.clear();
            }
            else
            {
                // Indentation goes too, because roff breaks the line at leading spaces instead of
                // filling it.
                current.add (line.trim());
            }
        }

        // The last paragraph has no blank line after it to close it, so it is added here.
        out.add (current.joinIntoString (" "));

        juce::String page;

        // The \& is a character of no width: with it in front, a paragraph that begins with a full
        // stop or an apostrophe is printed instead of being taken for a request. Paragraphs "a"
        // and "b" give "\&a", ".PP" and "\&b" on three lines.
        for (int i = 0; i < out.size(); ++i)
            page << (i > 0 ? ".PP\n" : "") << "\\&" << roff (out[i]) << "\n";

        return page;
    }

    // An entry under .TP, which takes the next line as the tag and what follows as the indented
    // body. Alias -x, name --long and value FILE give the tag "\fB\-x\fR, \fB\-\-long\fR
    // \fIFILE\fR"; a null alias or value is left out.
    juce::String optionEntry (const OptionSpec& option)
    {
        juce::String names;

        if (option.alias != nullptr)
            names << "\\fB" << roffCode (option.alias) << "\\fR, ";

        names << "\\fB" << roffCode (option.name) << "\\fR";

        if (option.value != nullptr)
            names << " \\fI" << roff (option.value) << "\\fR";

        // The help's own line ends are dropped, as roff fills the lines itself; .br then puts the
        // example on a line of its own.
        return ".TP\n" + names + "\n\\&" + roff (juce::StringArray::fromLines (option.help).joinIntoString (" ")) + "\n.br\nExample: \\fB"
            + roffCode (option.example) + "\\fR\n";
    }

    bool takesFolder (const OptionSpec& option) { return option.value != nullptr && juce::String (option.value) == "FOLDER"; }
    // A prefix is enough here, so a value shown as FILE with something after it also completes
    // with files, while takesFolder needs the exact word.
    bool takesFile (const OptionSpec& option) { return option.value != nullptr && juce::String (option.value).startsWith ("FILE"); }
}

juce::String manualPage()
{
    juce::String page;
    // The empty third argument is the date, so the page does not change with the day it is built.
    // The .nh stops hyphenation, which would put dashes into names that are not there.
    page << ".TH VELMORA\\-METER 1 \"\" \"velmora\\-meter " << roff (VELMORA_VERSION) << "\" \"User Commands\"\n"
         << ".nh\n"
            ".SH NAME\n"
            "velmora\\-meter \\- meter audio files with Velmora's engine: loudness, true peak, VU and PPM\n"
            ".SH SYNOPSIS\n"
            ".B velmora\\-meter\n"
            "[\\fIoptions\\fR] [\\fIFILE\\fR | \\fIFOLDER\\fR | \\fB\\-\\fR] ...\n"
            ".SH DESCRIPTION\n"
         << paragraphs (descriptionText()) << ".SH OPTIONS\n";

    for (const auto& option : optionTable())
        page << optionEntry (option);

    // "--" is no entry of the table, so its text is added after the loop.
    page << ".TP\n\\fB\\-\\-\\fR\nEverything after it is a file.\n"
         << ".SH EXIT STATUS\n"
         << paragraphs (exitStatusText()) << ".SH EXAMPLES\n";

    // Only options that take a value, and --json, are shown again here, with just the first line
    // of their help; the examples of the others appear under OPTIONS alone.
    for (const auto& option : optionTable())
        if (option.value != nullptr || juce::String (option.name) == "--json")
            page << ".TP\n\\fB" << roffCode (option.example) << "\\fR\n\\&" << roff (juce::StringArray::fromLines (option.help)[0]) << "\n";

    page << ".SH FILES\n"
            ".TP\n"
            ".I ~/.config/Torresonante/Velmora.settings\n"
            "The plug-in's settings: the theme and the language the pictures take unless \\fB\\-\\-theme\\fR or \\fB\\-\\-lang\\fR says "
            "otherwise. velmora\\-meter reads them and never writes them.\n"
            ".TP\n"
            ".I ~/Documents/Torresonante/Temas\n"
            "The user's own themes (in the XDG documents folder), which the stored theme choice may name.\n"
            ".SH SEE ALSO\n"
            ".BR ffmpeg (1),\n"
            ".BR ffprobe (1)\n";
    return page;
}

juce::String bashCompletion()
{
    juce::StringArray names, withFolder, withFile, withOtherValue;
    juce::String fixedValues;

    for (const auto& option : optionTable())
    {
        names.add (option.name);

        if (option.alias != nullptr)
            names.add (option.alias);

        // Joined with "|" as a bash case pattern, so the value completes the same way after the
        // long name or the alias.
        const auto both = option.alias != nullptr ? juce::String (option.name) + "|" + option.alias : juce::String (option.name);

        // The order decides: fixed choices win over what the value is called. An option with
        // neither choices nor a value gets no branch, so the word after it completes as an
        // ordinary argument.
        if (option.choices != nullptr)
            fixedValues << "        " << both << ") COMPREPLY=($(compgen -W \"" << option.choices().joinIntoString (" ") << "\" -- \"$cur\")); return ;;\n";
        else if (takesFolder (option))
            withFolder.add (both);
        else if (takesFile (option))
            withFile.add (both);
        else if (option.value != nullptr)
            withOtherValue.add (both);
    }

    juce::String script;
    // The previous word is tested before the current one, so an option's value is completed as a
    // value even when it starts with a dash. Options with some other value return with COMPREPLY
    // empty, which offers nothing. The script needs at least one option of each of the three
    // joined kinds, as bash accepts no branch with an empty pattern.
    script << "# bash completion for velmora-meter " << VELMORA_VERSION
           << ", made from its option table\n"
              "_velmora_meter()\n"
              "{\n"
              "    local cur prev\n"
              "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
              "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
              "    COMPREPLY=()\n"
              "\n"
              "    case \"$prev\" in\n"
           << fixedValues << "        " << withFolder.joinIntoString ("|") << ") COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
           << "        " << withFile.joinIntoString ("|") << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           << "        " << withOtherValue.joinIntoString ("|") << ") return ;;\n"
           << "    esac\n"
              "\n"
              "    if [[ \"$cur\" == -* ]]; then\n"
              "        COMPREPLY=($(compgen -W \""
           << names.joinIntoString (" ")
           << "\" -- \"$cur\"))\n"
              "        return\n"
              "    fi\n"
              "\n"
              "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
              "}\n"
              "complete -o filenames -F _velmora_meter velmora-meter\n";
    return script;
}

} // namespace velmora::cli
