// The command-line meter run as a user runs it, on files written for the purpose in every format it
// reads.

#include "MeterCommand.h"

#include "meter/MeterEngine.h"

#include <juce_graphics/juce_graphics.h>

using namespace velmora::test;

// The inputs run through one command and must come back in the order given. With equal channels
// the mid, half the sum of left and right, has the same level as each side, so one set of needle
// figures serves the mono and the stereo report alike.
TEST_F (VelmoraMeterCommand, AlignmentToneReadsZeroOnEveryScale)
{
    ASSERT_TRUE (writeSound (file ("tone.wav"), tone ({ -18.0, -18.0 }, 20.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    ASSERT_TRUE (writeSound (file ("mono.flac"), tone ({ -18.0 }, 20.0), SF_FORMAT_FLAC | SF_FORMAT_PCM_24));

    const auto result = json (path ("tone.wav") + " " + path ("mono.flac"));
    const auto* files = result.getProperty ("files", {}).getArray();
    // The fatal ASSERT forms stop the test here, because the loop below dereferences the array and
    // indexes both entries.
    ASSERT_NE (files, nullptr);
    ASSERT_EQ (files->size(), 2);

    struct Expected
    {
        int channels;
        double loudness;
    };
    // Loudness adds the power of the channels, and one sine channel counts 3.01 dB below its peak
    // level. Two channels at -18 dBFS add 3.01 dB back and give -18 LUFS; the mono file stays at
    // -18 - 3.01 = -21.
    const Expected expected[] = { { 2, -18.0 }, { 1, -21.0 } };

    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE (f);
        const auto& report = (*files)[f];
        EXPECT_EQ (static_cast<int> (report.getProperty ("channels", {})), expected[f].channels);

        const auto loudness = report.getProperty ("loudness", {});
        // The one-second fade-in pulls the integrated loudness about 0.06 LU down.
        EXPECT_NEAR (number (loudness, "integratedLufs"), expected[f].loudness - 0.06, 0.02);
        // The momentary and short-term maxima come from windows after the fade-in, so they reach
        // the full level and take no correction.
        EXPECT_NEAR (number (loudness, "maximumMomentaryLufs"), expected[f].loudness, 0.02);
        EXPECT_NEAR (number (loudness, "maximumShortTermLufs"), expected[f].loudness, 0.02);
        EXPECT_NEAR (number (loudness, "loudnessRangeLu"), 0.0, 0.05);
        EXPECT_NEAR (number (loudness, "maximumTruePeakDbtp"), -18.0, 0.05);

        const auto* needles = report.getProperty ("channelReadings", {}).getArray();
        ASSERT_NE (needles, nullptr);
        // A mono file has a single needle reading; a stereo one has three, in the order left,
        // right, mid.
        EXPECT_EQ (needles->size(), expected[f].channels == 1 ? 1 : 3);

        for (const auto& c : *needles)
        {
            EXPECT_NEAR (number (c, "maximumTruePeakDbtp"), -18.0, 0.05);
            // The fade-in matters for this tolerance: on an abrupt start the VU needle overshoots
            // by about 0.11 dB, and a maximum would keep that.
            EXPECT_NEAR (number (c, "maximumVu"), 0.0, 0.05);
            EXPECT_NEAR (number (c, "maximumPpmEbuBbcDb"), 0.0, 0.05);
            // The DIN scale reads 9 dB below the EBU/BBC figure, so the alignment tone stands at
            // -9 there and not at 0.
            EXPECT_NEAR (number (c, "maximumPpmDin"), -9.0, 0.05);
        }
    }
}

TEST_F (VelmoraMeterCommand, SurroundChannelsAreWeighedByTheirPositions)
{
    // Tech 3341 case 6: a 5.0 sine, L and R at -28 dBFS, C at -24, Ls and Rs at -30: -23 LUFS
    // within 0.1 LU. The same with a loud LFE channel (5.1, its channel mask written) reads the
    // same: LFE is left out. Four channels mapped L R C LFE read their front three; without the map
    // the usual order of four (L R Ls Rs) weighs the last two as surrounds.
    const std::vector<int> threeOne { SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER, SF_CHANNEL_MAP_LFE };
    // Levels are peak dBFS per channel in the file's order, and an empty map means that the test
    // passes no channel positions. The layout is the list of names the report must give, joined by
    // spaces.
    struct Case
    {
        const char* name;
        int format;
        std::vector<double> levels;
        std::vector<int> map;
        const char* layout;
        double integrated;
    };
    // Surrounds weigh 1.41 and LFE nothing. For three-one.wav the powers are 2 x 0.001585 +
    // 0.003981 = 0.007151, which is -21.46 dB, less 3.01 = -24.47. In four.wav the last two count
    // as surrounds: 0.00317 + 1.41 x (0.003981 + 0.1) = 0.1498, which is -8.25 dB, less 3.01 =
    // -11.26. The same samples thus read 13 LU apart, which shows whether the map was followed.
    const Case cases[] = {
        { "five.wav", SF_FORMAT_WAV, { -28.0, -28.0, -24.0, -30.0, -30.0 }, {}, "L R C Ls Rs", -23.0 },
        { "six.wav", SF_FORMAT_WAVEX, { -28.0, -28.0, -24.0, -10.0, -30.0, -30.0 }, {}, "L R C LFE Ls Rs", -23.0 },
        { "three-one.wav", SF_FORMAT_WAVEX, { -28.0, -28.0, -24.0, -10.0 }, threeOne, "L R C LFE", -24.47 },
        { "four.wav", SF_FORMAT_WAV, { -28.0, -28.0, -24.0, -10.0 }, {}, "L R Ls Rs", -11.26 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The final 0.0 turns the fade-in off, so the integrated figure needs no correction like
        // the one in the alignment test.
        ASSERT_TRUE (writeSound (file (c.name), tone (c.levels, 20.0, 48000.0, 0.0), c.format | SF_FORMAT_PCM_24, 48000.0, c.map));

        const auto report = json (path (c.name))["files"][0];
        EXPECT_NEAR (number (report["loudness"], "integratedLufs"), c.integrated, 0.1);

        juce::StringArray layout;
        for (const auto& name : *report["layout"].getArray())
            layout.add (name.toString());
        EXPECT_EQ (layout.joinIntoString (" "), juce::String (c.layout));

        // True peak per channel, in the file's order; the needles read the first two channels.
        const auto* peaks = report["channelTruePeaks"].getArray();
        // The report must list a peak for each channel of the file, LFE included, although LFE is
        // left out of the loudness. A wrong count stops the test before the loop indexes the list.
        ASSERT_EQ (peaks->size(), static_cast<int> (c.levels.size()));
        for (size_t k = 0; k < c.levels.size(); ++k)
            EXPECT_NEAR (number ((*peaks)[static_cast<int> (k)], "maximumTruePeakDbtp"), c.levels[k], 0.05);

        // Index 1 is the right channel. With the default alignment of -18 dBFS its reading is the
        // level plus 18, here -28 + 18 = -10 dB.
        EXPECT_NEAR (number (report["channelReadings"][1], "maximumPpmEbuBbcDb"), c.levels[1] + 18.0, 0.05);
    }
}

TEST_F (VelmoraMeterCommand, TargetsAndCeilings)
{
    // A steady stereo sine at -20 dBFS: -20 LUFS integrated, -20 dBTP.
    ASSERT_TRUE (writeSound (file ("tone.wav"), tone ({ -20.0, -20.0 }, 10.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    // A null name stands for a target given as a number. The gain is what brings the file to the
    // target, peakAfter the true peak once it is applied, and largestGain the most the ceiling
    // allows.
    struct Case
    {
        const char* arguments;
        double target;
        const char* name;
        double gain, peakAfter;
        bool within;
        double largestGain;
    };
    // With -20 LUFS and -20 dBTP measured, the gain is target + 20, the later peak is -20 + gain,
    // and the largest gain is ceiling + 20. Rows without --ceiling expect 19.0, which is a ceiling
    // of -1 dBTP. The podcast row needs +4 but may have only -18 + 20 = +2. The last two rows set
    // the ceiling 0.2 dB below and above the resulting peak of -14, so a comparison turned the
    // wrong way fails.
    const Case cases[] = {
        { "--target r128", -23.0, "EBU R128", -3.0, -23.0, true, 19.0 },
        { "--target a85", -24.0, "ATSC A/85", -4.0, -24.0, true, 19.0 },
        { "--target streaming", -14.0, "streaming", 6.0, -14.0, true, 19.0 },
        { "--target podcast --ceiling -18", -16.0, "podcast", 4.0, -16.0, false, 2.0 },
        { "--target -20.5", -20.5, nullptr, -0.5, -20.5, true, 19.0 },
        { "--target -14 --ceiling -14.2", -14.0, nullptr, 6.0, -14.0, false, 5.8 },
        { "--target -14 --ceiling -13.8", -14.0, nullptr, 6.0, -14.0, true, 6.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments);
        const auto run = runMeter (juce::String (c.arguments) + " --json " + path ("tone.wav"));
        EXPECT_EQ (run.status, 0);
        const auto target = juce::JSON::parse (run.out)["files"][0]["target"];

        // The target is an option handed back, not a measurement, so it has to match almost
        // exactly, while the figures below allow for metering error.
        EXPECT_NEAR (number (target, "targetLufs"), c.target, 1e-9);
        // A name that is null or absent in the JSON turns into an empty string, which is what a
        // numeric target must give.
        EXPECT_EQ (target["name"].toString(), juce::String (c.name == nullptr ? "" : c.name));
        EXPECT_NEAR (number (target, "gainDb"), c.gain, 0.03);
        EXPECT_NEAR (number (target, "truePeakAfterDbtp"), c.peakAfter, 0.05);
        EXPECT_EQ (static_cast<bool> (target["withinCeiling"]), c.within);
        EXPECT_NEAR (number (target, "largestGainDb"), c.largestGain, 0.05);

        // The text says the same.
        const auto text = runMeter (juce::String (c.arguments) + " " + path ("tone.wav")).out;
        // The two phrases belong to opposite verdicts, so this ties the wording of the text report
        // to the withinCeiling flag checked above.
        EXPECT_TRUE (text.contains (c.within ? "within the" : "which allows at most")) << text;
    }

    // Silence has no integrated loudness: nothing to reach the target with, and no failure.
    ASSERT_TRUE (writeSound (file ("silence.wav"), tone ({ -300.0, -300.0 }, 5.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const auto silent = json ("--target r128 " + path ("silence.wav"))["files"][0]["target"];
    // A void value is what JSON null parses to. A number here, even 0, would claim that a gain had
    // been worked out.
    EXPECT_TRUE (silent["gainDb"].isVoid());
}

// Every figure printed for a signal where a swapped channel, sign or operand shows, worked out by hand:
// a 1 kHz sine from the first sample, -20 dBFS on the left and -30 dBFS on the right.
// - Loudness: 10 log10 (0.1^2 + 0.0316^2) - 3.01 = -22.60 LUFS, steady, so M, S and I agree and the
//   range is 0.0 LU; true peak -20.0 dBTP (left); peak-to-loudness ratio -20.0 - (-22.60) = +2.6 LU.
// - Mid |L + R| / 2: 0.0658, -23.63 dBFS; its true peak is the larger of left and right, -20.0.
// - VU (0 VU = -18 dBFS): level + 18, plus the needle's 1.25 % overshoot on the step (+0.11 dB):
//   -1.9, -11.9, -5.5. PPM EBU/BBC re -18: -2.0, -12.0, -5.6; the DIN scale 9 dB lower.
// - Target -16 with a -15 dBTP ceiling: gain -16 - (-22.60) = +6.6 dB, true peak then -20.0 + 6.6 =
//   -13.4 dBTP, over the ceiling, which allows -15 - (-20.0) = +5.0 dB.
TEST_F (VelmoraMeterCommand, EveryFigureIsWhatTheSignalWorksOutTo)
{
    // No fade-in: the VU figures worked out above include the overshoot that only a sudden start
    // produces. The two levels differ by 10 dB so that exchanged channels cannot pass.
    ASSERT_TRUE (writeSound (file ("lr.wav"), tone ({ -20.0, -30.0 }, 10.0, 48000.0, 0.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
    const auto run = runMeter ("--target -16 --ceiling -15 " + path ("lr.wav"));
    ASSERT_EQ (run.status, 0) << run.err;

    // Each string is compared with a whole printed line, so the spacing, column widths, signs and
    // units are part of what is checked. Changing the layout of the report means changing these
    // lines too.
    const char* const lines[] = {
        "  Integrated loudness               -22.6 LUFS",
        "  Loudness range                    0.0 LU (-22.6 to -22.6 LUFS)",
        "  Maximum momentary loudness        -22.6 LUFS",
        "  Maximum short-term loudness       -22.6 LUFS",
        "  Maximum true peak                 -20.0 dBTP",
        "  Peak-to-loudness ratio            2.6 LU",
        "  Target -16.0 LUFS                 gain +6.6 dB, true peak then -13.4 dBTP, over the -15.0 dBTP ceiling, which allows at most +5.0 dB",
        "                                        left   right     mid",
        "  Maximum true peak                    -20.0   -30.0   -20.0  dBTP",
        "  Maximum VU (0 VU = -18 dBFS)          -1.9   -11.9    -5.5  VU",
        "  Maximum PPM EBU/BBC (re -18 dBFS)     -2.0   -12.0    -5.6  dB",
        "  Maximum PPM DIN scale                -11.0   -21.0   -14.6  dB",
    };
    const auto printed = juce::StringArray::fromLines (run.out);

    for (const auto* line : lines)
        EXPECT_TRUE (printed.contains (line)) << "missing: " << line << "\n" << run.out;

    // The JSON's figures to the thousandth, from the same sums.
    const double integrated = 10.0 * std::log10 (0.01 + 0.001) - 3.0103;
    const auto report = json ("--target -16 --ceiling -15 " + path ("lr.wav"))["files"][0];
    const auto loudness = report["loudness"], target = report["target"];
    EXPECT_NEAR (number (loudness, "integratedLufs"), integrated, 0.02);
    EXPECT_NEAR (number (loudness, "peakToLoudnessRatioLu"), -20.0 - integrated, 0.02);
    EXPECT_NEAR (number (target, "gainDb"), -16.0 - integrated, 0.02);
    EXPECT_NEAR (number (target, "truePeakAfterDbtp"), -20.0 + (-16.0 - integrated), 0.02);
    // The largest gain depends on the ceiling and the true peak alone; the loudness does not
    // enter, so it is exactly 5 dB here.
    EXPECT_NEAR (number (target, "largestGainDb"), -15.0 - -20.0, 0.02);
    EXPECT_FALSE (static_cast<bool> (target["withinCeiling"]));
}

TEST_F (VelmoraMeterCommand, TraceRowsAreThePluginEngineReadAtTheSameTimes)
{
    // A programme with bursts, a pause and a loud end, in 32-bit float so the engine in this test
    // meters exactly what the command reads.
    auto programme = tone ({ -30.0, -24.0 }, 7.0, 44100.0, 0.2);
    // The samples are shaped in place before the file is written, so the file and the engine below
    // get the same values.
    for (size_t n = 0; n < programme[0].size(); ++n)
    {
        const double t = static_cast<double> (n) / 44100.0;
        // The pause is tested first, then the loud end, and the bursts fill the rest: three times
        // the level for the first 0.2 s of every 0.7 s. The pause makes needles and peaks fall,
        // and the factor 8 after 5 s raises the level by 18 dB, so a row read at the wrong time
        // shows.
        const double gain = t > 2.0 && t < 2.6 ? 0.0 : t > 5.0 ? 8.0 : (std::fmod (t, 0.7) < 0.2 ? 3.0 : 1.0);
        programme[0][n] *= static_cast<float> (gain);
        // From 4 s on the right channel is halved as well, which changes the balance between the
        // sides and so tells left, right and mid columns apart.
        programme[1][n] *= static_cast<float> (gain * (t > 4.0 ? 0.5 : 1.0));
    }

    ASSERT_TRUE (writeSound (file ("programme.wav"), programme, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100.0));

    for (const auto* traceName : { "trace.csv", "trace.jsonl" })
    {
        SCOPED_TRACE (traceName);
        // The interval and block size are repeated in the loop below as 0.03 and 100. They must be
        // changed together, or the engine here is read at other times or fed in other pieces than
        // the command's.
        const auto run = runMeter ("--trace " + path (traceName) + " --interval 30 --block 100 " + path ("programme.wav"));
        ASSERT_EQ (run.status, 0) << run.err;

        // Trimming drops the final line break, which would otherwise count as an extra empty row.
        auto rows = juce::StringArray::fromLines (file (traceName).loadFileAsString().trim());
        const bool csv = juce::String (traceName).endsWith (".csv");

        if (csv)
        {
            EXPECT_EQ (rows[0],
                       "time_s,momentary_lufs,short_term_lufs,integrated_lufs,true_peak_dbtp_left,true_peak_dbtp_right,"
                       "vu_left,ppm_ebu_bbc_db_left,ppm_din_left,vu_right,ppm_ebu_bbc_db_right,ppm_din_right,"
                       "vu_mid,ppm_ebu_bbc_db_mid,ppm_din_mid");
            // Only the CSV has a header. With it removed, row r means the same time in both
            // formats.
            rows.remove (0);
        }

        // One row every 30 ms: the last at 6.99 s.
        ASSERT_EQ (rows.size(), 233);

        // A new engine for each trace file, since meter readings depend on everything heard before
        // and the programme starts again from its first sample.
        velmora::MeterEngine engine;
        engine.prepare (44100.0);
        velmora::MeterSnapshot snapshot;
        int position = 0;
        double peaks[2] {};
        // -1000 marks "no value", as a level of zero has no logarithm. It lies far below the -100
        // limit used in the comparison, even after the 9 dB taken off for DIN.
        const auto dbOrEmpty = [] (double linear, double reference) { return linear > 0.0 ? 20.0 * std::log10 (linear / reference) : -1000.0; };

        for (int r = 0; r < rows.size(); ++r)
        {
            // The row's end is computed from its number and not by adding up intervals, so
            // rounding cannot build up. Row 0 ends at sample 1323, or 0.03 s.
            const int end = static_cast<int> (std::llround ((r + 1) * 0.03 * 44100.0));
            // The true peak in a row covers that row's interval only, so it starts from nothing
            // each time. The loudness and needle readings carry on through the engine.
            peaks[0] = peaks[1] = 0.0;

            while (position < end)
            {
                // The last block before a row is cut short so that the reading falls exactly on
                // the row's time: 1323 samples are thirteen blocks of 100 and one of 23.
                const int count = std::min (100, end - position);
                engine.process (programme[0].data() + position, programme[1].data() + position, count);

                // The peak is collected after each block, so that a short peak early in the
                // interval still counts when the row is compared.
                for (int c = 0; c < 2; ++c)
                    peaks[c] = std::max (peaks[c], engine.getResults (c).truePeakMax);

                engine.publish (snapshot);
                position += count;
            }

            // The order of this list is the order of the CSV columns: time, momentary, short-term,
            // integrated, the two true peaks, then three needle figures for each of left, right
            // and mid.
            std::vector<double> expected { end / 44100.0,          engine.getMomentary(),     engine.getShortTerm(),
                                           engine.getIntegrated(), dbOrEmpty (peaks[0], 1.0), dbOrEmpty (peaks[1], 1.0) };

            for (int k = 0; k < 3; ++k)
            {
                const auto& needle = engine.getResults (k);
                // The VU reading is a rectified average, and the average of a rectified sine is
                // 2/pi of its peak. Using that factor in the reference makes a sine at -18 dBFS
                // read 0 VU. The PPM figures below compare with the peak level itself.
                expected.push_back (dbOrEmpty (needle.vu, 2.0 / pi * fromDecibels (-18.0)));
                expected.push_back (dbOrEmpty (needle.ppm[velmora::ppmTypeTwo], fromDecibels (-18.0)));
                expected.push_back (dbOrEmpty (needle.ppm[velmora::ppmTypeOne], fromDecibels (-18.0)) - 9.0);
            }

            // The fields stay text at this point, because an empty field and a 0 would be the same
            // once turned into numbers.
            std::vector<juce::String> got;

            if (csv)
            {
                // Two commas in a row yield an empty string, so a missing value keeps its place
                // and the later columns do not move.
                for (const auto& field : juce::StringArray::fromTokens (rows[r], ",", ""))
                    got.push_back (field);
            }
            else
            {
                // The JSON lines group needle values by figure and then by channel. They are read
                // here channel by channel, to give the same order as the CSV columns.
                const auto line = juce::JSON::parse (rows[r]);
                for (const auto* key : { "time", "momentaryLufs", "shortTermLufs", "integratedLufs" })
                    got.push_back (line[key].isVoid() ? juce::String() : line[key].toString());
                for (const auto* channel : { "left", "right" })
                    got.push_back (line["truePeakDbtp"][channel].isVoid() ? juce::String() : line["truePeakDbtp"][channel].toString());
                for (const auto* channel : { "left", "right", "mid" })
                    for (const auto* key : { "vu", "ppmEbuBbcDb", "ppmDin" })
                        got.push_back (line[key][channel].isVoid() ? juce::String() : line[key][channel].toString());
            }

            ASSERT_EQ (got.size(), expected.size()) << rows[r];

            // The tolerance of 0.0051 is just wider than the 0.005 that rounding to two decimals
            // can cost, so it leaves almost no room for a real difference in metering.
            for (size_t k = 0; k < expected.size(); ++k)
            {
                // No value (silence, a needle at rest) is an empty field or null.
                if (expected[k] <= -100.0)
                    EXPECT_TRUE (got[k].isEmpty()) << "row " << r << " column " << k << ": " << rows[r];
                else
                    EXPECT_NEAR (got[k].getDoubleValue(), expected[k], 0.0051) << "row " << r << " column " << k << ": " << rows[r];
            }
        }
    }
}

TEST_F (VelmoraMeterCommand, ParallelRunsPrintWhatASerialRunPrints)
{
    // Inputs of different lengths, so that they finish out of order on several threads.
    const double seconds[] = { 9.0, 0.5, 4.0, 1.0, 6.0, 0.2, 3.5 };
    juce::String inputs;

    for (int i = 0; i < static_cast<int> (std::size (seconds)); ++i)
    {
        const auto name = folder.getChildFile ("take-" + juce::String (i) + ".flac");
        // Each file has its own pair of levels, for example -15 and -21 dBFS for take-3, so a
        // report attached to the wrong input changes the output.
        ASSERT_TRUE (writeSound (name, tone ({ -12.0 - i, -15.0 - 2 * i }, seconds[i], 48000.0, 0.3), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
        inputs << name.getFullPathName().quoted() << " ";
    }

    // An input that does not exist makes the exit status 1 and puts a message on the error stream,
    // so the order of errors is compared too. The other inputs must still be reported.
    inputs << path ("missing.wav");

    // The empty string is the plain text report. The dash after --csv and --jsonl sends those
    // formats to the standard output, where both runs can be compared as text.
    for (const auto* format : { "", "--json", "--csv -", "--jsonl -", "--target r128" })
    {
        SCOPED_TRACE (format);
        const auto serial = runMeter (juce::String (format) + " --jobs 1 " + inputs);
        const auto parallel = runMeter (juce::String (format) + " --jobs 3 " + inputs);
        EXPECT_EQ (serial.status, 1);
        EXPECT_EQ (parallel.status, 1);
        EXPECT_EQ (serial.out, parallel.out);
        EXPECT_EQ (serial.err, parallel.err);
        // Equal outputs could still share a wrong order, so the order of the inputs is checked by
        // itself. take-0 lasts 9 s and take-1 only 0.5 s, so printing each report as it finished
        // would tend to swap them.
        EXPECT_TRUE (serial.out.indexOf ("take-0") < serial.out.indexOf ("take-1") && serial.out.indexOf ("take-5") < serial.out.indexOf ("take-6"));
    }
}

TEST_F (VelmoraMeterCommand, PlotIsDrawnAtItsSizeInTheChosenTheme)
{
    ASSERT_TRUE (writeSound (file ("a.wav"), tone ({ -20.0, -20.0 }, 5.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE (writeSound (file ("b.wav"), tone ({ -10.0, -10.0 }, 5.0), SF_FORMAT_WAV | SF_FORMAT_PCM_16));

    // With two inputs and one plot name, each input gets its own picture, named after the plot
    // with a dash and the input's base name added.
    const auto run = runMeter ("--plot " + path ("loudness.png") + " --theme claro --size 2 --target streaming " + path ("a.wav") + " " + path ("b.wav"));
    ASSERT_EQ (run.status, 0) << run.err;

    for (const auto* name : { "loudness-a.png", "loudness-b.png" })
    {
        const auto image = juce::ImageFileFormat::loadFrom (file (name));
        ASSERT_TRUE (image.isValid()) << name;
        // Size 2 doubles both sides, so the plot is 1600 x 600 at size 1.
        EXPECT_EQ (image.getWidth(), 3200);
        EXPECT_EQ (image.getHeight(), 1200);
        // The Claro background.
        EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), 0xFFDFE3DFu);
    }

    // The folder in this path does not exist. That is a failure while running, with status 1,
    // unlike a mistake in the options, which gives 2.
    const auto unwritable = runMeter ("--plot " + folder.getChildFile ("missing/loudness.png").getFullPathName().quoted() + " " + path ("a.wav"));
    EXPECT_EQ (unwritable.status, 1);
    EXPECT_TRUE (unwritable.err.contains ("the plot cannot be written there")) << unwritable.err;
}

TEST_F (VelmoraMeterCommand, CalibrationOptionsShiftTheScales)
{
    ASSERT_TRUE (writeSound (file ("tone.wav"), tone ({ -18.0, -18.0 }, 3.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));

    // The tone is at -18 dBFS. Against a VU reference of -20 it reads -18 + 20 = +2, and against a
    // PPM alignment of -12 it reads -18 + 12 = -6, with DIN 9 lower at -15. Different values for
    // the two options show that neither moves the other's scale.
    const auto channel = json ("--cal -20 --align -12 --block 1000 " + path ("tone.wav"))["files"][0]["channelReadings"][0];
    EXPECT_NEAR (number (channel, "maximumVu"), 2.0, 0.05);
    EXPECT_NEAR (number (channel, "maximumPpmEbuBbcDb"), -6.0, 0.05);
    EXPECT_NEAR (number (channel, "maximumPpmDin"), -15.0, 0.05);
}

TEST_F (VelmoraMeterCommand, WithoutFilesItMetersTheReferenceProgramme)
{
    // An empty command line is a valid run, not a usage mistake: it ends with status 0 and reports
    // on a built-in signal.
    const auto run = runMeter ("");
    EXPECT_EQ (run.status, 0);
    EXPECT_TRUE (run.out.contains ("reference programme")) << run.out;
    EXPECT_TRUE (run.out.contains ("Integrated loudness               -18.0 LUFS")) << run.out;
    EXPECT_TRUE (run.out.contains ("Loudness range                    0.0 LU"));
    // These two figures are looked for anywhere in the text: 0 with its plus sign, and -9, the DIN
    // reading of a tone at the alignment level.
    EXPECT_TRUE (run.out.contains ("+0.0"));
    EXPECT_TRUE (run.out.contains ("-9.0"));
}

TEST_F (VelmoraMeterCommand, WritesAPictureOfTheMeterAtTheEndOfTheInput)
{
    ASSERT_TRUE (writeSound (file ("tone.wav"), tone ({ -18.0, -18.0 }, 3.0), SF_FORMAT_WAV | SF_FORMAT_PCM_24));

    const auto picture = file ("meter.png");
    const auto run = runMeter ("--png " + picture.getFullPathName().quoted() + " --mode lufs --theme claro --size 1.5 " + path ("tone.wav"));
    ASSERT_EQ (run.status, 0) << run.err;

    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    // Size 1.5 multiplies both sides, so the picture is 640 x 360 at size 1.
    EXPECT_EQ (image.getWidth(), 960);
    EXPECT_EQ (image.getHeight(), 540);
    // The Claro background in the title bar.
    EXPECT_EQ (image.getPixelAt (470, 10).getARGB(), 0xFFDFE3DFu);

    const auto unwritable = runMeter ("--png " + folder.getChildFile ("missing/folder/meter.png").getFullPathName().quoted() + " " + path ("tone.wav"));
    EXPECT_EQ (unwritable.status, 1);
    EXPECT_TRUE (unwritable.err.contains ("cannot be written")) << unwritable.err;
}

TEST_F (VelmoraMeterCommand, ThePictureShowsTheCalibrationTheReportReads)
{
    // A steady tone at the calibration level reads its scale's reference mark in the report, and the
    // faces drawn at that calibration show it there: the same faces as the tone at the default
    // level with the default calibration (the knob, its caption and the true-peak boxes differ).
    ASSERT_TRUE (writeSound (file ("tone-18.wav"), tone ({ -18.0, -18.0 }, 3.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT));

    struct Case
    {
        const char* mode;
        const char* option;
        double level;
        const char* reading;
    };
    // One case per scale, each with a level other than the default -18, so that an option which
    // reached the report but not the picture would move the needle off its mark.
    const Case cases[] = { { "vu", "--cal", -20.0, "maximumVu" }, { "ppm", "--align", -12.0, "maximumPpmEbuBbcDb" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        ASSERT_TRUE (writeSound (file ("tone.wav"), tone ({ c.level, c.level }, 3.0), SF_FORMAT_WAV | SF_FORMAT_FLOAT));
        // Theme and language are fixed for both runs, so that neither can cause a difference
        // between the pictures.
        const auto common = juce::String (" --mode ") + c.mode + " --theme black --lang en --json ";

        const auto calibrated = runMeter ("--png " + path ("calibrated.png") + common + c.option + " " + juce::String (c.level) + " " + path ("tone.wav"));
        const auto standard = runMeter ("--png " + path ("standard.png") + common + path ("tone-18.wav"));
        ASSERT_EQ (calibrated.status, 0) << calibrated.err;
        ASSERT_EQ (standard.status, 0) << standard.err;

        // Both reports must read the reference mark first. Without this, two pictures that were
        // wrong in the same way would still compare equal.
        for (const auto* run : { &calibrated, &standard })
            EXPECT_NEAR (number (juce::JSON::parse (run->out)["files"][0]["channelReadings"][0], c.reading), 0.0, 0.15);

        const auto a = juce::ImageFileFormat::loadFrom (file ("calibrated.png"));
        const auto b = juce::ImageFileFormat::loadFrom (file ("standard.png"));
        ASSERT_TRUE (a.isValid() && b.isValid());

        int differing = 0;
        // Only the top 250 rows are compared, since the knob, its caption and the true-peak boxes
        // rightly differ between the two runs. Within that area the match is exact, pixel for
        // pixel.
        for (int y = 0; y < 250; ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "the faces differ";
    }

    // A level the window's knob cannot hold is refused when a picture is asked, not drawn at the
    // knob's end; the report alone reads it.
    const auto refused = runMeter ("--cal -40 --png " + path ("refused.png") + " " + path ("tone-18.wav"));
    // The refusal counts as a usage mistake, and its message must name both the value given and
    // the range allowed. No picture may be left behind.
    EXPECT_EQ (refused.status, 2);
    EXPECT_TRUE (refused.err.contains ("--cal -40") && refused.err.contains ("-24 to -6")) << refused.err;
    EXPECT_FALSE (file ("refused.png").exists());

    const auto reportOnly = json ("--cal -40 " + path ("tone-18.wav"));
    // Without a picture the same level is accepted, and the arithmetic still holds: -18 + 40 = +22
    // VU, far beyond the end of a VU face.
    EXPECT_NEAR (number (reportOnly["files"][0]["channelReadings"][0], "maximumVu"), 22.0, 0.15);
}

TEST_F (VelmoraMeterCommand, UsageMistakesExitWithTwoAndSayWhat)
{
    struct Case
    {
        const char* arguments;
        const char* message;
    };
    // The messages are fragments that must appear in the error text. Some rows break a value's
    // range or form, while others use valid values in a wrong combination, such as --interval
    // without --trace or two formats sharing the standard output.
    const Case cases[] = {
        { "--cal", "--cal needs a value" },
        { "--cal loud", "--cal expects a level" },
        { "--align 5", "--align expects a level" },
        { "--block 0", "--block expects" },
        { "--frobnicate", "unknown option --frobnicate" },
        { "--theme neon", "unknown theme \"neon\"" },
        { "--size 3", "--size expects" },
        { "--target loud", "--target expects a loudness in LUFS from -70 to 0 or one of r128 (-23)" },
        { "--target 3", "--target expects" },
        { "--ceiling 2", "--ceiling expects a true peak" },
        { "--trace readings.txt", "name a file ending in .csv or .jsonl" },
        { "--interval 5 --trace t.csv", "--interval expects milliseconds from 10" },
        { "--interval 50", "give --trace FILE too" },
        { "--plot loudness.jpg", "name a file ending in .png" },
        { "--jobs 0", "--jobs expects a whole number of inputs from 1" },
        { "--json --csv -", "only one of --json, --csv - and --jsonl -" },
    };

    for (const auto& c : cases)
    {
        // No input is named in any of these cases. That alone would meter the reference programme
        // and end with 0, so a mistake that went unnoticed shows in the status.
        const auto run = runMeter (c.arguments);
        EXPECT_EQ (run.status, 2) << c.arguments;
        EXPECT_TRUE (run.err.contains (c.message)) << run.err;
    }
}

TEST_F (VelmoraMeterCommand, HelpShowsEveryOptionWithAnExampleAndVersionTheBuildsVersion)
{
    const auto help = runMeter ("--help");
    EXPECT_EQ (help.status, 0);
    EXPECT_TRUE (help.out.startsWith ("usage: velmora-meter"));

    const auto lines = juce::StringArray::fromLines (help.out);

    // This list is kept by hand. A new option is checked for its help entry and example only once
    // it is added here.
    for (const auto* option :
         { "--target", "--ceiling", "--trace",     "--interval", "--plot",  "--recursive", "--skip-unknown", "--stream",  "--apply", "--album",
           "--tag",    "--merge",   "--output",    "--jobs",     "--json",  "--jsonl",     "--csv",          "--cal",     "--align", "--block",
           "--png",    "--mode",    "--ppm-scale", "--needles",  "--theme", "--lang",      "--size",         "--version", "--help" })
    {
        SCOPED_TRACE (option);
        int at = -1;
        // An option's entry is the first line that starts with it or has it after a comma, as when
        // a short form comes first. The search stops at the first hit, and -1 remains if there is
        // none.
        for (int i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].trimStart().startsWith (option) || lines[i].contains (juce::String (", ") + option))
                at = i;

        ASSERT_GE (at, 0);
        // The search takes the next line with "example:" below the entry. If an option had none,
        // this would land on a later option's example, which the check below rejects unless it
        // happens to use the option as well.
        int example = at + 1;
        while (example < lines.size() && ! lines[example].contains ("example:"))
            ++example;

        ASSERT_LT (example, lines.size());
        EXPECT_TRUE (lines[example].contains (juce::String ("velmora-meter ") + option) || lines[example].contains (juce::String (" ") + option + " "))
            << lines[example];
    }

    const auto version = runMeter ("--version");
    EXPECT_EQ (version.status, 0);
    // The whole output is compared, including the single line break at the end, so nothing else
    // may be printed with the version.
    EXPECT_EQ (version.out, juce::String ("velmora-meter ") + VELMORA_VERSION + "\n");
}
