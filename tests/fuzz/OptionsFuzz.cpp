// velmora-meter run with any set of options over a small folder of the user's files: inputs (one
// named through a link), a file that is not audio, earlier reports, a subfolder; outputs named
// anywhere, onto the inputs and the user's files too. After every run nothing of the user's has
// changed or gone but the files named as outputs, and nothing has appeared but the named outputs
// (with the parts added for several inputs) and the copies. Each byte of the input picks the next
// word of the command line; names are given whole, since libFuzzer's own folders are named from
// the working folder.

#include "FuzzSupport.h"

#include "CommandLine.h"
#include "output/OutputClash.h"
#include "run/MergeRun.h"
#include "run/MeterRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using velmora::fuzz::require;

juce::File folder;

/** A file's bytes, to tell whether it changed. */
std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** Every file under the folder (links as what they name), by its path within it. */
std::map<juce::String, std::string> contents()
{
    std::map<juce::String, std::string> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        const auto& f = entry.getFile();
        files[f.getRelativePathFrom (folder)] = f.isSymbolicLink() ? "link to " + f.getLinkedTarget().getFileName().toStdString() : bytesOf (f);
    }
    return files;
}

std::map<juce::String, std::string> original;

void writeTone (const juce::File& file, double seconds, double level, int format)
{
    const auto extension = file.getFileExtension();
    std::unique_ptr<juce::AudioFormat> coding;
    if (extension == ".flac")
        coding = std::make_unique<juce::FlacAudioFormat>();
    else
        coding = std::make_unique<juce::WavAudioFormat>();

    // At the lowest rate metered, so that each run is quick: its work is the options', not the audio's.
    constexpr double rate = 8000.0;
    juce::AudioBuffer<float> tone (2, static_cast<int> (seconds * rate));
    for (int n = 0; n < tone.getNumSamples(); ++n)
        for (int c = 0; c < 2; ++c)
            tone.setSample (c, n, static_cast<float> (level * std::sin (2.0 * juce::MathConstants<double>::pi * 497.0 * n / rate)));

    file.getParentDirectory().createDirectory();
    std::unique_ptr<juce::AudioFormatWriter> writer (coding->createWriterFor (new juce::FileOutputStream (file), rate, 2, format, {}, 0));
    require (writer != nullptr && writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()), "the fixture's audio cannot be written");
}

// The words a command line is made of: options, then names of inputs and of outputs.
const char* const optionWords[] = { "--csv",          "--jsonl", "--trace", "--plot", "--output", "--apply",   "--album",         "--recursive",
                                    "--skip-unknown", "--json",  "--merge", "--jobs", "--target", "--ceiling", "--trace-interval" };
const char* const nameWords[] = {
    "a.wav", "b.flac",    "x.wav",     "x.flac", "notes.txt", "link.wav",         "sub",       "earlier.jsonl",    "out.csv",    "out.jsonl", "t.csv",
    "p.png", "sub/o.csv", "new/o.csv", "copies", ".",         "a-normalised.wav", "sub/c.wav", "x-normalised.wav", "notes.jsonl"
};
const char* const valueWords[] = { "r128", "-1", "2", "-14", "250", "streaming" };

/** The file a name leads to here. */
juce::File at (const juce::String& name) { return folder.getChildFile (name); }

/** The file a name leads to, through a link: what an output named by it writes. */
juce::File resolved (const juce::String& name)
{
    const auto file = at (name);
    return file.isSymbolicLink() ? file.getLinkedTarget() : file;
}

/** The command line the bytes spell, and the outputs it names (with their options). */
juce::StringArray commandLineOf (const uint8_t* data, size_t size, std::vector<std::pair<juce::String, juce::String>>& named, juce::StringArray& inputs)
{
    juce::StringArray words;
    size_t i = 0;
    const auto next = [&] { return i < size ? data[i++] : uint8_t (0); };

    while (i < size && words.size() < 24)
    {
        const auto pick = next();

        if (pick < 128)
        {
            inputs.add (nameWords[pick % std::size (nameWords)]);
            words.add (at (inputs[inputs.size() - 1]).getFullPathName());
            continue;
        }

        const juce::String option (optionWords[pick % std::size (optionWords)]);
        words.add (option);

        if (option == "--csv" || option == "--jsonl" || option == "--trace" || option == "--plot" || option == "--output")
        {
            juce::String name (nameWords[next() % std::size (nameWords)]);
            if (option == "--trace" && ! name.endsWith (".csv") && ! name.endsWith (".jsonl"))
                name = "t.csv";
            words.add (at (name).getFullPathName());
            named.emplace_back (option, name);
        }
        else if (option == "--jobs" || option == "--target" || option == "--ceiling" || option == "--trace-interval")
        {
            words.add (valueWords[next() % std::size (valueWords)]);
        }
    }

    return words;
}

/** Whether a file that was not there may have been made by the run: an output named (or its form
    for one of several inputs: the name with a part added before its extension), or a copy. */
bool mayHaveMade (const juce::String& path, const std::vector<std::pair<juce::String, juce::String>>& named)
{
    const auto made = at (path);

    for (const auto& [option, name] : named)
    {
        const auto output = at (name);

        if (option == "--output")
        {
            if (made.isAChildOf (output))
                return true;
            continue;
        }

        if (made == output)
            return true;

        if (made.getParentDirectory() == output.getParentDirectory() && made.getFileName().startsWith (output.getFileNameWithoutExtension() + "-")
            && made.getFileExtension() == output.getFileExtension())
            return true;
    }

    return made.getFileNameWithoutExtension().endsWith ("-normalised");
}

/** Whether the run read a file as an input: named (itself or through a link), or found in a folder
    named (its subfolders with --recursive) and named like audio, or named as no output. --merge
    reads no folder (it refuses one as not JSON Lines): only the files named are its inputs. */
bool isInput (const juce::String& path, const juce::StringArray& inputs, bool recursive, bool merge,
              const std::vector<std::pair<juce::String, juce::String>>& named)
{
    const auto file = at (path);
    const auto real = file.isSymbolicLink() ? file.getLinkedTarget() : file;
    const bool namedAsOutput = std::any_of (named.begin(), named.end(), [&file] (const auto& n) { return at (n.second) == file; });

    for (const auto& input : inputs)
    {
        const auto given = at (input);

        if (given.isDirectory())
        {
            if (merge)
                continue;

            const bool inside = recursive ? file.isAChildOf (given) : file.getParentDirectory() == given;
            if (inside && ! file.getFileName().startsWithChar ('.') && (velmora::cli::hasAudioExtension (file) || ! namedAsOutput))
                return true;
        }
        else if (given == file || (given.isSymbolicLink() ? given.getLinkedTarget() : given) == real)
        {
            return true;
        }
    }

    return false;
}

/** Puts the folder back as it was. */
void restore()
{
    for (const auto& [path, bytes] : contents())
        if (original.count (path) == 0)
            at (path).deleteFile();

    for (const auto& [path, bytes] : original)
        if (bytes.rfind ("link to ", 0) != 0 && (! at (path).existsAsFile() || bytesOf (at (path)) != bytes))
            at (path).replaceWithData (bytes.data(), bytes.size());

    for (const auto* empty : { "new", "copies", "copies/sub" })
        if (at (empty).isDirectory() && at (empty).getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) == 0)
            at (empty).deleteRecursively();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    velmora::fuzz::startJuce();
    folder = velmora::fuzz::scratchFolder ("velmora-options");

    writeTone (at ("a.wav"), 0.5, 0.1, 16);
    writeTone (at ("b.flac"), 0.5, 0.05, 16);
    writeTone (at ("x.wav"), 0.45, 0.2, 24);
    writeTone (at ("x.flac"), 0.45, 0.02, 16);
    writeTone (at ("sub/c.wav"), 0.45, 0.1, 16);
    at ("notes.txt").replaceWithText ("not audio");
    at ("earlier.jsonl")
        .replaceWithText ("{\"file\": \"a.wav\", \"sampleRate\": 48000, \"channels\": 2, \"seconds\": 0.6, \"loudness\": {}, \"channelTruePeaks\": []}\n");
    require (at ("a.wav").createSymbolicLink (at ("link.wav"), true), "no link");
    original = contents();
    std::atexit ([] { folder.deleteRecursively(); });

    // What the runs print goes nowhere; their standard input is empty.
    const int nowhere = ::open ("/dev/null", O_RDWR);
    ::dup2 (nowhere, STDIN_FILENO);
    ::dup2 (nowhere, STDOUT_FILENO);
    ::close (nowhere);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmora::cli;

    std::vector<std::pair<juce::String, juce::String>> named;
    juce::StringArray inputs;
    auto words = commandLineOf (data, size, named, inputs);

    // Never the built-in programme (thirty seconds of it): a run of no input meters a.wav.
    if (inputs.isEmpty())
    {
        inputs.add ("a.wav");
        words.add (at ("a.wav").getFullPathName());
    }

    Options options;
    juce::String error;

    if (parseCommandLine (words, options, error) && ! options.help && ! options.version)
        options.merge ? runMerge (options) : runMeter (options);

    const auto after = contents();

    for (const auto& [originalPath, bytes] : original)
    {
        const auto& path = originalPath; // a structured binding, which a lambda cannot take
        const bool namedAsOutput = std::any_of (named.begin(), named.end(), [&path] (const auto& n) { return resolved (n.second) == resolved (path); });
        require (after.count (path) == 1, "a file of the user's is gone");
        require (namedAsOutput || after.at (path) == bytes, "a file of the user's that no output names has changed");

        // An input is never written over, even when named as an output too.
        if (after.at (path) != bytes)
            require (! isInput (path, inputs, options.recursive, options.merge, named), "an input was written over");
    }

    for (const auto& [path, bytes] : after)
        require (original.count (path) == 1 || mayHaveMade (path, named), "a file appeared that is no output named and no copy");

    restore();
    return 0;
}
