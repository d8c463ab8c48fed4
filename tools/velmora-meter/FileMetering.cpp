#include "FileMetering.h"

#include "meter/SlidingLoudness.h"
#include "processor/VelmoraAudioProcessor.h"

namespace velmora::cli
{

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int referenceFadeSamples = 48000;

    std::optional<double> decibelsOf (double linear, double reference)
    {
        if (! (linear > 0.0) || ! std::isfinite (linear))
            return std::nullopt;

        return 20.0 * std::log10 (linear / reference);
    }

    std::optional<double> loudnessOrNothing (double lufs)
    {
        return lufs > -100.0 ? std::optional<double> (lufs) : std::nullopt;
    }

    struct ChannelMaxima
    {
        double vu = 0.0, truePeak = 0.0, ppm[ppmBallisticsCount] {};
    };
}

MeterReport meterReader (juce::AudioFormatReader& reader, const juce::String& source, const Calibration& calibration,
                         int blockSize, const ProgressCallback& progress, const AfterMetering& afterMetering)
{
    const int channels = static_cast<int> (reader.numChannels);
    const double rate = reader.sampleRate;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    VelmoraAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    SlidingLoudness sliding;
    sliding.prepare (rate);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    ChannelMaxima maxima[MeterSnapshot::channelCount];
    auto& snapshot = processor.snapshot;

    for (juce::int64 position = 0; position < reader.lengthInSamples; position += blockSize)
    {
        const int samples = static_cast<int> (juce::jmin<juce::int64> (blockSize, reader.lengthInSamples - position));
        buffer.setSize (channels, samples, false, false, true);
        reader.read (&buffer, 0, samples, position, true, true);

        for (int n = 0; n < samples; ++n)
        {
            // Non-finite samples count as silence, as in the plug-in's meters.
            const auto finite = [] (float x) { return std::isfinite (x) ? static_cast<double> (x) : 0.0; };
            const double left = finite (buffer.getSample (0, n));
            sliding.process (left, channels > 1 ? finite (buffer.getSample (1, n)) : 0.0);
        }

        processor.processBlock (buffer, midi);

        // The maxima are taken through the second reader slot: the first keeps the whole
        // programme's peaks for the editor, so a picture of it shows them held.
        for (int k = 0; k < MeterSnapshot::channelCount; ++k)
        {
            auto& cell = snapshot.channels[k];
            auto& m = maxima[k];
            m.vu = juce::jmax (m.vu, static_cast<double> (takePeak (cell.vuPeak[embeddedReader])));
            m.truePeak = juce::jmax (m.truePeak, static_cast<double> (takePeak (cell.truePeak[embeddedReader])));

            for (int b = 0; b < ppmBallisticsCount; ++b)
                m.ppm[b] = juce::jmax (m.ppm[b], static_cast<double> (takePeak (cell.ppmPeak[embeddedReader][b])));
        }

        if (progress)
            progress (static_cast<double> (position + samples) / static_cast<double> (reader.lengthInSamples));
    }

    if (afterMetering)
        afterMetering (processor);

    MeterReport report;
    report.source = source;
    report.sampleRate = rate;
    report.channels = channels;
    report.seconds = rate > 0.0 ? static_cast<double> (reader.lengthInSamples) / rate : 0.0;
    report.integrated = loudnessOrNothing (snapshot.integrated.load());

    if (sliding.hasMomentary())
        report.maximumMomentary = loudnessOrNothing (sliding.getMaximumMomentary());

    if (sliding.hasShortTerm())
        report.maximumShortTerm = loudnessOrNothing (sliding.getMaximumShortTerm());

    const double vuReference = 2.0 / pi * std::pow (10.0, calibration.vuReferenceDbfs / 20.0);
    const double alignment = std::pow (10.0, calibration.ppmAlignmentDbfs / 20.0);
    const char* names[] = { "left", "right", "mid" };

    for (int k = 0; k < (channels == 1 ? 1 : MeterSnapshot::channelCount); ++k)
    {
        const auto& m = maxima[k];
        ChannelReport c;
        c.name = channels == 1 ? "mono" : names[k];
        c.truePeakDbtp = decibelsOf (m.truePeak, 1.0);
        c.vu = decibelsOf (m.vu, vuReference);
        c.ppmEbuBbc = decibelsOf (m.ppm[ppmTypeTwo], alignment);

        if (auto din = decibelsOf (m.ppm[ppmTypeOne], alignment))
            c.ppmDin = *din - 9.0;   // the DIN scale reads -9 at the alignment level

        report.channelReports.push_back (c);
    }

    return report;
}

std::variant<std::unique_ptr<juce::AudioFormatReader>, juce::String> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (file.isDirectory())
        return juce::String ("is a folder, not an audio file");

    if (! file.existsAsFile())
        return juce::String ("no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        return juce::String ("cannot be read (no permission to open it)");

    if (stream->getTotalLength() == 0)
        return juce::String ("is empty");

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return juce::String ("is not in a supported audio format (WAV, AIFF, FLAC or Ogg Vorbis), or is damaged");

    if (reader->numChannels < 1)
        return juce::String ("has no audio channels");

    if (reader->numChannels > 2)
        return "has " + juce::String (reader->numChannels) + " channels; only mono and stereo files can be metered";

    if (! (reader->sampleRate >= 1.0 && reader->sampleRate <= 1.0e6))
        return "declares an impossible sample rate (" + juce::String (reader->sampleRate) + " Hz)";

    if (reader->sampleRate < lowestSampleRate)
        return "is sampled at " + juce::String (reader->sampleRate, reader->sampleRate == std::floor (reader->sampleRate) ? 0 : 3)
             + " Hz; only files sampled at " + juce::String (lowestSampleRate, 0) + " Hz or more can be metered";

    if (reader->lengthInSamples < 0)
        return juce::String ("declares a negative length");

    return reader;
}

juce::String referenceProgrammeDescription()
{
    return "built-in reference programme: 20 s of a 1 kHz stereo sine at -18 dBFS with a 1 s fade-in, the alignment tone "
           "(0 VU, TEST on the EBU scale, -9 on the DIN scale at the default calibrations), at 48 kHz";
}

std::unique_ptr<juce::AudioFormatReader> createReferenceProgramme()
{
    constexpr double rate = 48000.0;
    constexpr int length = 960000;
    constexpr int fadeLength = referenceFadeSamples;
    const double amplitude = std::pow (10.0, -18.0 / 20.0);

    juce::AudioBuffer<float> tone (2, length);

    for (int n = 0; n < length; ++n)
    {
        // A raised-cosine fade-in, as line-up tones have, so the VU needle rises without its
        // 1.25 % step overshoot and the maxima read the tone itself.
        const double fade = n < fadeLength ? 0.5 - 0.5 * std::cos (pi * n / fadeLength) : 1.0;
        const auto x = static_cast<float> (fade * amplitude * std::sin (2.0 * pi * 1000.0 * n / rate));
        tone.setSample (0, n, x);
        tone.setSample (1, n, x);
    }

    // Through a 32-bit float WAV in memory, so the programme takes the same path as a file.
    juce::MemoryBlock wavData;
    juce::WavAudioFormat wav;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (wavData, false), rate, 2, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (tone, 0, length);
    }

    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (new juce::MemoryInputStream (std::move (wavData)), true));
}

} // namespace velmora::cli
