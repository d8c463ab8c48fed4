/*
 * Meters one input from its first frame to its last and returns the report, history and final
 * snapshot, or the reader's error text. meterInput() decodes large chunks and cuts them into
 * pieces that stop at the edges kept by Boundaries, so trace rows and history blocks fall on exact
 * samples. Each piece passes through the engine for needles and the first two true peaks, through
 * ProgrammeLoudness for loudness, and through separate detectors for further channels. Maxima are
 * gathered as linear values and become decibels only at the end.
 */
#include "FileMetering.h"

#include "meter/MeterEngine.h"
#include "meter/ProgrammeLoudness.h"
#include "meter/TruePeakDetector.h"

#include <algorithm>
#include <cmath>

namespace velmora::cli
{

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Frames decoded at a time: large reads cost less per frame; the meters then run in host-sized blocks. */
    constexpr int decodeFrames = 16384;

    // The negated comparison also catches NaN, so zero, negative and non-finite values all give no
    // reading instead of an infinite one. With reference 1, a linear 0.5 gives -6.02.
    std::optional<double> decibelsOf (double linear, double reference)
    {
        if (! (linear > 0.0) || ! std::isfinite (linear))
            return std::nullopt;

        return 20.0 * std::log10 (linear / reference);
    }

    std::optional<double> loudnessOrNothing (double lufs) { return lufs > LoudnessMeter::noValue ? std::optional<double> (lufs) : std::nullopt; }

    struct NeedleMaxima
    {
        // Linear maxima over the whole programme for one needle channel, gathered from the
        // engine's maxima for each piece.
        double vu = 0.0, truePeak = 0.0, ppm[ppmBallisticsCount] {};
    };

    /** Where the next piece of the programme must end: at a host block's length, at the next trace
        row and at the next 100 ms block of the programme's history. */
    class Boundaries
    {
    public:
        Boundaries (double rate, double traceInterval, bool rows, int historyBlock)
            : sampleRate (rate), interval (traceInterval), tracing (rows), blockLength (historyBlock)
        {
            nextRow = rowSample (1);
            // -1 switches off the history edge, both in pieceLength() and in blockDone().
            nextBlock = blockLength > 0 ? blockLength : -1;
        }

        // Computed from the row number, so rounding does not add up. At 11025 Hz and 0.01 s, row 1
        // falls on sample 110 and row 4 on 441, where four steps of 110 would reach only 440.
        juce::int64 rowSample (juce::int64 row) const { return static_cast<juce::int64> (std::llround (static_cast<double> (row) * interval * sampleRate)); }

        // Needs a block size of at least 1 and a position before both edges; otherwise the length
        // would not be positive and the caller would not advance. With blocks of 512 and a history
        // edge at 4800, a piece starting at 4608 is cut to 192 samples, and the next starts
        // exactly on the edge.
        int pieceLength (juce::int64 position, int available, int blockSize) const
        {
            juce::int64 length = std::min (available, blockSize);

            if (tracing)
                length = std::min (length, nextRow - position);

            if (nextBlock > 0)
                length = std::min (length, nextBlock - position);

            return static_cast<int> (length);
        }

        // Moves on to the next row when it returns true, so ask once after each piece.
        bool rowDue (juce::int64 position)
        {
            if (! tracing || position < nextRow)
                return false;

            ++rowsDone;
            // Two rows can round to the same sample: at 0.6 samples a row, rows 1 and 2 both fall
            // on 1. Going at least one sample further keeps the edge ahead of the position,
            // without which the next piece would have no length.
            nextRow = std::max (nextRow + 1, rowSample (rowsDone + 1));
            return true;
        }

        bool blockDone (juce::int64 position)
        {
            if (nextBlock < 0 || position < nextBlock)
                return false;

            // One step is enough, because no piece runs past the edge.
            nextBlock += blockLength;
            return true;
        }

    private:
        double sampleRate, interval;
        bool tracing;
        juce::int64 blockLength;
        juce::int64 nextRow = 0, nextBlock = -1, rowsDone = 0;
    };
}

std::optional<double> truePeakDbtp (double linear) { return decibelsOf (linear, 1.0); }

// A sine whose peak lies at the reference level therefore reads 0, and one of twice that peak
// +6.02.
std::optional<double> vuReading (double linear, const Calibration& calibration)
{
    // The needle reads 2A/pi for a sine of peak A.
    return decibelsOf (linear, 2.0 / pi * std::pow (10.0, calibration.vuReferenceDbfs / 20.0));
}

std::optional<double> ppmReading (double linear, const Calibration& calibration)
{
    // The reference is the alignment level as an amplitude: -18 dBFS gives about 0.126, which
    // reads 0 dB.
    return decibelsOf (linear, std::pow (10.0, calibration.ppmAlignmentDbfs / 20.0));
}

std::optional<double> dinReading (double linear, const Calibration& calibration)
{
    // The DIN scale reads -9 at the alignment level.
    if (auto db = ppmReading (linear, calibration))
        return *db - 9.0;

    return std::nullopt;
}

// Reads the input to its end, so it can be metered once. Within each piece the order matters:
// process, collect the maxima, publish, then move the position and test the edges.
std::variant<MeteredInput, juce::String> meterInput (AudioInput& input, const juce::String& name, const MeterSettings& settings,
                                                     const ProgressCallback& progress, const TraceSink& trace)
{
    const int channels = input.getChannelCount();
    const double rate = input.getSampleRate();
    const bool stereo = channels > 1;
    // Above one channel the needles also cover the engine's mid, which has no decoded channel of
    // its own; the report names it below.
    const int needleChannels = stereo ? MeterSnapshot::channelCount : 1;

    MeteredInput result;
    result.finalSnapshot = std::make_unique<MeterSnapshot>();
    result.needleInputs = stereo ? 2 : 1;
    auto& snapshot = *result.finalSnapshot;

    MeterEngine engine;
    engine.prepare (rate);

    ProgrammeLoudness loudness;
    const auto& weights = input.getLayout().weights;
    loudness.prepare (rate, weights, settings.keepProgramme);

    // One or two front channels are K-weighted once, by the engine, for both meters.
    const bool engineWeighs = channels <= 2 && std::all_of (weights.begin(), weights.end(), [] (double w) { return w == ProgrammeLoudness::frontWeight; });
    // Empty unless the engine does the weighting; no piece is longer than a decoded chunk, so this
    // size suffices.
    std::vector<double> weighted (engineWeighs ? static_cast<size_t> (decodeFrames) : 0);

    // The engine has true-peak detectors for the first two channels; the others get their own.
    const int extraChannels = std::max (0, channels - 2);
    std::vector<TruePeakDetector> extraDetectors (static_cast<size_t> (extraChannels));

    for (auto& detector : extraDetectors)
        detector.prepare (rate);

    std::vector<std::vector<float>> decoded (static_cast<size_t> (channels), std::vector<float> (decodeFrames));
    // These are raw addresses into decoded, whose vectors must not be resized from here on.
    std::vector<float*> decodedPointers;
    for (auto& d : decoded)
        decodedPointers.push_back (d.data());

    std::vector<const float*> piece (static_cast<size_t> (channels));
    // The longest piece is bounded by both the block size and the decoded chunk.
    std::vector<float> cleaned (static_cast<size_t> (std::min (settings.blockSize, decodeFrames)));

    NeedleMaxima maxima[MeterSnapshot::channelCount];
    std::vector<double> peaks (static_cast<size_t> (channels), 0.0); // whole programme
    std::vector<double> rowPeaks (static_cast<size_t> (channels), 0.0); // since the last trace row
    double blockPeak = 0.0; // since the last history block

    // An empty trace function or a block length of 0 removes that kind of edge, so pieces are not
    // cut for results nobody takes.
    Boundaries boundaries (rate, settings.traceInterval, static_cast<bool> (trace), settings.keepProgramme ? loudness.getBlockLength() : 0);
    TraceRow row;
    row.truePeaks.resize (static_cast<size_t> (channels));
    row.needles.resize (static_cast<size_t> (needleChannels));

    // At least 1, so the progress division is valid when the input declares no length.
    const auto declared = static_cast<double> (std::max<juce::int64> (1, input.getDeclaredFrames()));
    juce::int64 position = 0;

    for (;;)
    {
        const int got = input.read (decodedPointers.data(), decodeFrames);

        // A failed read gives up everything metered so far and returns only the error.
        if (got < 0)
            return input.getError();

        for (int offset = 0; offset < got;)
        {
            const int length = boundaries.pieceLength (position, got - offset, settings.blockSize);

            for (size_t c = 0; c < piece.size(); ++c)
                piece[c] = decoded[c].data() + offset;

            if (engineWeighs)
            {
                // The engine must run first here, as it fills the weighted samples that the
                // loudness meter reads next. In the other branch the two are independent.
                engine.process (piece[0], stereo ? piece[1] : nullptr, length, weighted.data());
                loudness.processWeighted (weighted.data(), length);
            }
            else
            {
                loudness.process (piece.data(), length);
                engine.process (piece[0], stereo ? piece[1] : nullptr, length);
            }

            for (int c = 0; c < needleChannels; ++c)
            {
                // These maxima cover the current piece only and must be read before publish()
                // below clears them.
                const auto& r = engine.getResults (c);
                auto& m = maxima[c];
                m.vu = std::max (m.vu, r.vuMax);
                m.truePeak = std::max (m.truePeak, r.truePeakMax);

                for (int b = 0; b < ppmBallisticsCount; ++b)
                    m.ppm[b] = std::max (m.ppm[b], r.ppmMax[b]);
            }

            double piecePeak = 0.0;

            for (int c = 0; c < channels; ++c)
            {
                double peak = 0.0;

                if (c < 2)
                {
                    peak = engine.getResults (c).truePeakMax;
                }
                else
                {
                    // Non-finite samples count as silence, as in the engine.
                    const float* in = piece[static_cast<size_t> (c)];
                    for (int n = 0; n < length; ++n)
                        cleaned[static_cast<size_t> (n)] = std::isfinite (in[n]) ? in[n] : 0.0f;

                    peak = static_cast<double> (extraDetectors[static_cast<size_t> (c - 2)].processBlock (cleaned.data(), length));
                }

                // Peaks gather per trace row and per history block side by side; each is cleared
                // at its own edge without disturbing the other.
                auto& rowPeak = rowPeaks[static_cast<size_t> (c)];
                rowPeak = std::max (rowPeak, peak);
                piecePeak = std::max (piecePeak, peak);
            }

            blockPeak = std::max (blockPeak, piecePeak);

            // Publishing starts the engine's block maxima afresh and keeps the snapshot that a
            // picture of the meter needs.
            engine.publish (snapshot);
            offset += length;
            // Advanced before the edge tests, which expect the position just after the piece.
            position += length;

            if (boundaries.blockDone (position))
            {
                // One value for each completed block. A shorter remainder at the end adds no entry
                // here, though its peak still counts in the channel peaks.
                result.history.blockTruePeaks.push_back (static_cast<float> (blockPeak));
                blockPeak = 0.0;
            }

            if (boundaries.rowDue (position))
            {
                row.seconds = static_cast<double> (position) / rate;

                if (channels <= 2)
                {
                    row.momentary = engine.getMomentary();
                    row.shortTerm = engine.getShortTerm();
                    row.integrated = engine.getIntegrated();
                }
                else
                {
                    // The plug-in meters two channels; a programme of more reads its own loudness the same way.
                    row.momentary = loudness.getMomentary();
                    row.shortTerm = loudness.getShortTerm();
                    row.integrated = loudness.getIntegrated();
                }

                for (size_t c = 0; c < rowPeaks.size(); ++c)
                {
                    // The row's peak is folded into the whole programme's before it is cleared, so
                    // no peak is lost between rows.
                    row.truePeaks[c] = rowPeaks[c];
                    peaks[c] = std::max (peaks[c], rowPeaks[c]);
                    rowPeaks[c] = 0.0;
                }

                for (int k = 0; k < needleChannels; ++k)
                {
                    const auto& r = engine.getResults (k);
                    // The needles' present positions, not their maxima.
                    row.needles[static_cast<size_t> (k)] = { r.vu, r.ppm[ppmTypeOne], r.ppm[ppmTypeTwo] };
                }

                // The same row object is filled again next time, so a sink that keeps values must
                // copy them.
                trace (row);
            }
        }

        // Limited to 1 because an input can hold more frames than it declared.
        if (progress)
            progress (std::min (1.0, static_cast<double> (position) / declared));

        // A short read marks the end, after its frames have been metered. When the length is an
        // exact multiple of the chunk, one more read returns 0 and ends the loop here.
        if (got < decodeFrames)
            break;
    }

    // Adds what came after the last trace row; without a trace this is the whole programme.
    for (size_t c = 0; c < rowPeaks.size(); ++c)
        peaks[c] = std::max (peaks[c], rowPeaks[c]);

    auto& report = result.report;
    report.source = name;
    report.sampleRate = rate;
    report.channels = channels;
    report.seconds = static_cast<double> (position) / rate;
    // The report takes its loudness from ProgrammeLoudness for every channel count, whereas trace
    // rows of one or two channels come from the engine, so the last row need not agree exactly.
    report.integrated = loudnessOrNothing (loudness.getIntegrated());

    // An invalid range leaves both ends unset, not zero.
    if (const auto range = loudness.getLoudnessRange(); range.valid)
    {
        report.rangeLow = range.low;
        report.rangeHigh = range.high;
    }

    if (loudness.hasMomentary())
        report.maximumMomentary = loudnessOrNothing (loudness.getMaximumMomentary());

    if (loudness.hasShortTerm())
        report.maximumShortTerm = loudnessOrNothing (loudness.getMaximumShortTerm());

    const auto& names = input.getLayout().names;

    for (int c = 0; c < channels; ++c)
        report.channelPeaks.push_back ({ names[c], truePeakDbtp (peaks[static_cast<size_t> (c)]) });

    for (int k = 0; k < needleChannels; ++k)
    {
        const auto& m = maxima[k];
        ChannelReport c;
        c.name = k < 2 ? names[k] : juce::String ("mid");
        c.truePeakDbtp = truePeakDbtp (m.truePeak);
        c.vu = vuReading (m.vu, settings.calibration);
        // The same alignment level serves both PPM types; the DIN figure comes out 9 lower for an
        // equal linear value.
        c.ppmEbuBbc = ppmReading (m.ppm[ppmTypeTwo], settings.calibration);
        c.ppmDin = dinReading (m.ppm[ppmTypeOne], settings.calibration);
        report.channelReports.push_back (c);
    }

    if (settings.keepProgramme)
    {
        // Worked back from whole samples: 4800 at 48000 Hz give 0.1 s.
        result.history.blockSeconds = static_cast<double> (loudness.getBlockLength()) / rate;
        result.history.blockPowers = loudness.getBlockPowers();
    }

    return result;
}

} // namespace velmora::cli
