/*
 * Makes a normalised copy by trial: writes it whole at a gain, meters what was written, corrects
 * the gain and writes again from the input, up to three passes. prepareNormalisedCopy first turns
 * away inputs that can be read only once and destinations that must not be replaced. Each pass
 * then goes through writeCopy, meterCopy and correctionFor with a new SafeOutputFile. The accepted
 * file is handed back in a PreparedCopy, still without its final name; a failure comes back as a
 * string saying why.
 */
#include "NormalisedCopy.h"
#include "BroadcastLoudness.h"
#include "CopyFormat.h"
#include "output/SafeOutputFile.h"
#include "CopyMetadata.h"
#include "TpdfQuantiser.h"

#include "input/OpenInput.h"
#include "input/SoundFileOpening.h"
#include "metering/FileMetering.h"

#include <sndfile.h>

namespace velmora::cli
{

namespace
{
    constexpr int passes = 3;
    constexpr int chunkFrames = 8192;

    /** Decodes the input through the gain into the copy; the reason when something fails. */
    juce::String writeSamples (AudioInput& input, SNDFILE* copy, double gainDb, int integerBits)
    {
        const double gain = std::pow (10.0, gainDb / 20.0);
        const auto channels = static_cast<size_t> (input.getChannelCount());
        std::vector<std::vector<float>> decoded (channels, std::vector<float> (chunkFrames));
        std::vector<float*> pointers;
        for (auto& d : decoded)
            pointers.push_back (d.data());

        // Only one buffer is given room: integers when the copy rounds, floats otherwise.
        std::vector<float> floats (integerBits == 0 ? chunkFrames * channels : 0);
        std::vector<int32_t> integers (integerBits > 0 ? chunkFrames * channels : 0);
        // Built outside the loop so that its noise runs on from chunk to chunk. The 24 only gives
        // it a valid width when the copy is floating point or lossy and it is not used.
        TpdfQuantiser quantise (integerBits > 0 ? integerBits : 24);

        for (;;)
        {
            const int got = input.read (pointers.data(), chunkFrames);

            if (got < 0 || input.getError().isNotEmpty())
                return "the input " + input.getError();

            for (size_t n = 0; n < static_cast<size_t> (got); ++n)
                for (size_t c = 0; c < channels; ++c)
                {
                    const double y = static_cast<double> (decoded[c][n]) * gain;

                    if (integerBits > 0)
                        integers[n * channels + c] = quantise (y);
                    else
                        floats[n * channels + c] = static_cast<float> (y);
                }

            const auto written = integerBits > 0 ? sf_writef_int (copy, integers.data(), got) : sf_writef_float (copy, floats.data(), got);

            if (written != got)
                return juce::String ("the copy cannot be written (") + sf_strerror (copy) + ")";

            // A short read marks the end of the input. When the length is a multiple of 8192, one
            // more read returns 0 and an empty write goes by before this returns.
            if (got < chunkFrames)
                return {};
        }
    }

    /** One pass: the copy written whole into `file` (not yet named). */
    juce::String writeCopy (const InputItem& item, const CopyFormat& format, double gainDb, const CopySettings& settings, SafeOutputFile& file)
    {
        auto opened = openAudioFile (item.file, settings.audioStream);

        if (opened.input == nullptr)
            return "the input " + opened.problem;

        auto& input = *opened.input;
        SF_INFO info {};
        info.samplerate = static_cast<int> (input.getSampleRate());
        info.channels = input.getChannelCount();
        info.format = format.format;

        if (! file.open())
            return "the copy cannot be made there: " + file.getError();

        // libsndfile keeps the error of a failed open in one variable for the whole process, so
        // the lock covers both the open and the sf_strerror (nullptr) that reads it. SF_FALSE
        // keeps sf_close from closing the descriptor, which refreshBroadcastLoudness is given
        // later.
        std::unique_lock<std::mutex> opening (soundFileOpening());
        SNDFILE* copy = sf_open_fd (file.getDescriptor(), SFM_WRITE, &info, SF_FALSE);

        if (copy == nullptr)
            return juce::String ("the copy cannot be written (") + sf_strerror (nullptr) + ")";

        opening.unlock();

        describeCopy (copy, input, item.file, format);
        auto problem = writeSamples (input, copy, gainDb, format.integerBits);

        // The close runs even after a failed write, to free the handle, and the earlier reason is
        // then kept. It has to come before copyTags, which opens the same file by its path and
        // needs it complete.
        if (sf_close (copy) != 0 && problem.isEmpty())
            problem = "the copy cannot be finished";

        if (problem.isEmpty() && format.taggedByTagLib)
            copyTags (item.file, input.getContainerTags(), file.getPath(), format.format);

        return problem;
    }

    /** The copy as metered again. */
    std::variant<MeterReport, juce::String> meterCopy (const SafeOutputFile& file)
    {
        auto opened = openAudioFile (juce::File (file.getPath()), 1);

        if (opened.input == nullptr)
            return "the copy, read back, " + opened.problem;

        auto metered = meterInput (*opened.input, {}, {}, {}, {});

        if (auto* problem = std::get_if<juce::String> (&metered))
            return "the copy, read back, " + *problem;

        return std::get<MeteredInput> (metered).report;
    }

    /** How far a copy misses: the gain to add for its loudness, less what takes its true peak back
        under the ceiling (by the margin); none when it reads the loudness wanted within 0.05 LU
        under the ceiling. */
    double correctionFor (const MeterReport& copy, double wantedLufs, double ceilingDbtp)
    {
        const auto peak = copy.maximumTruePeak();
        const double highestPeak = ceilingDbtp - ceilingMarginDb;

        // With a ceiling of -1 dBTP the highest peak allowed is -1.05. A copy peaking at -0.80
        // gets -1.05 + 0.80 - 0.01 = -0.26 dB, the 0.01 putting the next try clear of the limit.
        // The peak is tested before the loudness, so it wins when the two disagree.
        if (peak && *peak > highestPeak)
            return highestPeak - *peak - 0.01;

        // Wanted -16 LUFS, read -16.2, peak -1.15: the 0.2 dB missing is cut to the 0.1 dB of room
        // under -1.05. With no room left the result is 0, and the quieter copy is accepted. With
        // no peak reading, the gain can only go down.
        if (copy.integrated && std::abs (*copy.integrated - wantedLufs) > 0.05)
            return std::min (wantedLufs - *copy.integrated, peak ? highestPeak - *peak : 0.0);

        return 0.0;
    }

}

std::variant<PreparedCopy, juce::String> prepareNormalisedCopy (const InputItem& item, double gainDb, double wantedLufs, const CopySettings& settings)
{
    if (item.source != InputItem::Source::file || ! item.file.existsAsFile())
        return juce::String ("no copy can be written of a stream, which is read once (give the file by name)");

    if (! item.regularFile)
        return juce::String ("no copy: it is not a regular file (a FIFO, a device or a socket), which is read once (give the file itself)");

    auto probe = openAudioFile (item.file, settings.audioStream);

    if (probe.input == nullptr)
        return "no copy: the input " + probe.problem;

    const auto format = copyFormatFor (*probe.input, item.file);
    // Closed here because each pass opens the input afresh, to read it from its start.
    probe.input.reset();
    const auto destination = copyDestinationFor (item, format, settings.outputFolder);

    // Asked before the check for an earlier copy, since a file this run uses may itself be one and
    // would pass that check.
    if (const auto clash = settings.clashOf ? settings.clashOf (destination) : juce::String(); clash.isNotEmpty())
        return "no copy: it would be written over " + clash + " (" + destination.getFullPathName() + ")";

    // A file already there is replaced only when it is an earlier copy of ours.
    if (destination.exists() && ! isCopyOfOurs (destination))
        return "no copy: " + destination.getFullPathName()
            + " is there already and is not a copy velmora-meter wrote, so it is left as it is (move it, or choose another --output folder)";

    CopyReport report;
    report.file = destination.getFullPathName();
    report.gainDb = gainDb;
    report.note = format.note;

    for (int pass = 1;; ++pass)
    {
        auto file = std::make_unique<SafeOutputFile> (destination);

        if (auto problem = writeCopy (item, format, report.gainDb, settings, *file); problem.isNotEmpty())
            return "no copy: " + problem;

        auto metered = meterCopy (*file);

        if (auto* problem = std::get_if<juce::String> (&metered))
            return "no copy: " + *problem;

        const auto& copy = std::get<MeterReport> (metered);
        const double correction = correctionFor (copy, wantedLufs, settings.ceilingDbtp);

        if (correction == 0.0 || pass == passes)
        {
            // On the last pass a copy still off in loudness is accepted, but one over the peak
            // limit is refused. An empty optional never compares greater than a number, so a copy
            // with no peak reading is not refused here.
            if (correction < 0.0 && copy.maximumTruePeak() > settings.ceilingDbtp - ceilingMarginDb)
                return "no copy: its true peak stays over the " + juce::String (settings.ceilingDbtp, 1) + " dBTP ceiling after " + juce::String (passes)
                    + " tries";

            if (! refreshBroadcastLoudness (file->getDescriptor(), copy))
                return "no copy: its broadcast information cannot be brought up to date";

            report.integrated = copy.integrated;
            report.truePeakDbtp = copy.maximumTruePeak();
            return PreparedCopy { std::move (file), destination, report };
        }

        // Corrections add up in report.gainDb while the note starts again from format.note, so
        // corrections of -0.26 and -0.05 dB read as one of -0.31.
        report.gainDb += correction;
        report.note = (format.note.isNotEmpty() ? format.note + "; " : juce::String()) + "gain corrected by " + juce::String (report.gainDb - gainDb, 2)
            + " dB after metering the copy";
    }
}

} // namespace velmora::cli
