/*
 * Runs velmora-meter through a shell, collects its exit status and both output streams, and makes,
 * reads and shortens the sound files it is fed. The fixture's json calls runMeter, which builds
 * the command line and leaves the run to runShell. Sound stays in memory as one vector per channel
 * and is interleaved only around the libsndfile calls. SetUp has to make the fixture's folder
 * before a test writes into it.
 */
#include "MeterCommand.h"

#include <cstdio>

#include <sys/wait.h>

namespace velmora::test
{

Result runShell (const juce::String& commandLine)
{
    // popen carries only one stream, so standard error goes by way of a file. The parentheses make
    // the redirection cover the whole line: in "ulimit -f 1024; meter" it would otherwise apply to
    // the last command alone.
    const auto errFile = juce::File::createTempFile (".err");
    const auto command = "(" + commandLine + ") 2>" + errFile.getFullPathName().quoted();

    Result result;
    FILE* pipe = popen (command.toRawUTF8(), "r");
    if (pipe == nullptr)
        return result;

    char chunk[4096];
    size_t got = 0;
    juce::MemoryOutputStream out;
    while ((got = fread (chunk, 1, sizeof (chunk), pipe)) > 0)
        out.write (chunk, got);

    const int status = pclose (pipe);
    // pclose gives a wait status, not an exit code. A shell ended by a signal reads as -1, like
    // one that never started.
    result.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.out = out.toUTF8();
    result.err = errFile.loadFileAsString();
    errFile.deleteFile();
    return result;
}

juce::String meterCommand (const juce::String& arguments) { return juce::String (VELMORA_METER_EXECUTABLE).quoted() + " " + arguments + " </dev/null"; }

Result runMeter (const juce::String& arguments, const juce::File& input)
{
    // Without an input of its own, the meter's standard input is the empty /dev/null, never the
    // test's: a meter that reads its standard input must not wait on the terminal.
    const auto from = input == juce::File() ? juce::String ("/dev/null") : input.getFullPathName().quoted();
    return runShell (juce::String (VELMORA_METER_EXECUTABLE).quoted() + " " + arguments + " <" + from);
}

bool writeSound (const juce::File& file, const Channels& channels, int format, double rate, const std::vector<int>& map)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (rate);
    info.channels = static_cast<int> (channels.size());
    info.format = format;
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (sound == nullptr)
        return false;

    // The map has to be set before the first frames are written, as it belongs to the header.
    if (! map.empty() && sf_command (sound, SFC_SET_CHANNEL_MAP_INFO, const_cast<int*> (map.data()), static_cast<int> (map.size() * sizeof (int))) != SF_TRUE)
    {
        sf_close (sound);
        return false;
    }

    // The first channel sets the length, so there must be at least one channel and the others must
    // be no shorter.
    const size_t frames = channels[0].size();
    std::vector<float> interleaved (frames * channels.size());

    for (size_t n = 0; n < frames; ++n)
        for (size_t c = 0; c < channels.size(); ++c)
            interleaved[n * channels.size() + c] = channels[c][n];

    const bool ok = sf_writef_float (sound, interleaved.data(), static_cast<sf_count_t> (frames)) == static_cast<sf_count_t> (frames);
    sf_close (sound);
    return ok;
}

Channels readSound (const juce::File& file, double* rate)
{
    SF_INFO info {};
    SNDFILE* sound = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);

    if (sound == nullptr)
        return {};

    std::vector<float> interleaved;
    std::vector<float> chunk (static_cast<size_t> (4096 * info.channels));
    sf_count_t got = 0;

    // got counts frames, not samples: 100 stereo frames add 200 floats.
    while ((got = sf_readf_float (sound, chunk.data(), 4096)) > 0)
        interleaved.insert (interleaved.end(), chunk.begin(), chunk.begin() + got * info.channels);

    sf_close (sound);

    if (rate != nullptr)
        *rate = info.samplerate;

    const auto channelCount = static_cast<size_t> (info.channels);
    Channels channels (channelCount, std::vector<float> (interleaved.size() / channelCount));

    for (size_t n = 0; n < channels[0].size(); ++n)
        for (size_t c = 0; c < channelCount; ++c)
            channels[c][n] = interleaved[n * channelCount + c];

    return channels;
}

Channels tone (const std::vector<double>& levelsDbfs, double seconds, double rate, double fadeSeconds)
{
    const auto length = static_cast<size_t> (samplesFor (rate, seconds));
    const double fadeLength = fadeSeconds * rate;
    Channels channels;

    for (const double level : levelsDbfs)
    {
        std::vector<float> x (length);
        const double amplitude = level < -200.0 ? 0.0 : fromDecibels (level);

        for (size_t n = 0; n < length; ++n)
        {
            const auto t = static_cast<double> (n);
            // Half a cosine: with a one-second fade at 48 kHz the factor is 0 at sample 0 and 0.5
            // at sample 24000. A fade of 0 never takes this branch, so nothing is divided by zero.
            const double fade = t < fadeLength ? 0.5 - 0.5 * std::cos (pi * t / fadeLength) : 1.0;
            x[n] = static_cast<float> (fade * amplitude * std::sin (2.0 * pi * 1000.0 * t / rate));
        }

        channels.push_back (x);
    }

    return channels;
}

void cut (const juce::File& file, int bytesKept)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // bytesKept must not exceed the file's size: setSize would also grow the block, with undefined
    // bytes.
    bytes.setSize (static_cast<size_t> (bytesKept));
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

double number (const juce::var& object, const char* name)
{
    const auto value = object.getProperty (name, {});
    // The failure is recorded but the test runs on, with a void value converted to 0.
    EXPECT_FALSE (value.isVoid()) << name;
    return static_cast<double> (value);
}

void VelmoraMeterCommand::SetUp()
{
    // This only picks an unused name; the directory is made by the next call.
    folder = juce::File::createTempFile ("velmora-meter-test");
    folder.createDirectory();
}

void VelmoraMeterCommand::TearDown() { folder.deleteRecursively(); }

juce::var VelmoraMeterCommand::json (const juce::String& arguments, int expectedStatus)
{
    const auto run = runMeter ("--json " + arguments);
    EXPECT_EQ (run.status, expectedStatus) << run.err;
    return juce::JSON::parse (run.out);
}

} // namespace velmora::test
