/*
 * Writes a trace of meter readings over time, one line per row, as CSV or JSON Lines by the file's
 * extension. The constructor opens the file and, for CSV, writes the header; write() then adds
 * rows and finish() ends the file. Channel and needle names are fixed at construction, so each row
 * must bring its values in the same number and order.
 */
#include "TraceFile.h"
#include "metering/Readings.h"

namespace velmora::cli
{

namespace
{
    bool isCsvName (const juce::String& fileName) { return fileName.endsWithIgnoreCase (".csv"); }

    bool isJsonLinesName (const juce::String& fileName)
    {
        return fileName.endsWithIgnoreCase (".jsonl") || fileName.endsWithIgnoreCase (".ndjson") || fileName.endsWithIgnoreCase (".json");
    }

    juce::String fixed (double value, int decimals)
    {
        // Rounding before formatting lets a negative zero be caught: -0.004 at two decimals rounds
        // to -0 and is written as "0.00".
        const double scale = std::pow (10.0, decimals);
        const double rounded = std::round (value * scale) / scale;
        return juce::String (rounded == 0.0 ? 0.0 : rounded, decimals);
    }

    /** A reading with two decimals, or the format's empty value. */
    juce::String reading (const std::optional<double>& value, bool csv) { return value.has_value() ? fixed (*value, 2) : juce::String (csv ? "" : "null"); }

    // Spaces become underscores, so a channel named "A B" gives the column "vu_A_B".
    juce::String columnName (const juce::String& channel) { return channel.replaceCharacter (' ', '_'); }
}

juce::String checkTraceFileName (const juce::String& fileName)
{
    if (isCsvName (fileName) || isJsonLinesName (fileName))
        return {};

    return "--trace writes CSV or JSON Lines by the file's extension: name a file ending in .csv or .jsonl, not \"" + fileName + "\"";
}

// Only a .csv name selects CSV and any other gives JSON Lines, so names should pass
// checkTraceFileName first.
TraceFile::TraceFile (const juce::File& file, const juce::StringArray& channelNames, const juce::StringArray& needleNames, const Calibration& cal)
    : output (file), channels (channelNames), needles (needleNames), calibration (cal), csv (isCsvName (file.getFileName()))
{
    opened = output.open();

    // JSON Lines needs no header, since each of its lines carries the names itself.
    if (! openedOk() || ! csv)
        return;

    juce::StringArray header { "time_s", "momentary_lufs", "short_term_lufs", "integrated_lufs" };

    for (const auto& c : channels)
        header.add ("true_peak_dbtp_" + columnName (c));

    // Each needle adds three neighbouring columns, VU, EBU/BBC and DIN, and write() must follow
    // this order.
    for (const auto& n : needles)
        header.addArray ({ "vu_" + columnName (n), "ppm_ebu_bbc_db_" + columnName (n), "ppm_din_" + columnName (n) });

    output.write (header.joinIntoString (",") + "\n");
}

void TraceFile::write (const TraceRow& row)
{
    // After a failed open rows are dropped silently; finish() then reports the failure by
    // returning false.
    if (! openedOk())
        return;

    line.clear();

    if (csv)
    {
        // An empty reading leaves nothing between its commas, so the later columns keep their
        // places.
        line << fixed (row.seconds, 3) << "," << reading (loudnessReading (row.momentary), true) << "," << reading (loudnessReading (row.shortTerm), true)
             << "," << reading (loudnessReading (row.integrated), true);

        for (const double peak : row.truePeaks)
            line << "," << reading (truePeakDbtp (peak), true);

        for (const auto& n : row.needles)
            line << "," << reading (vuReading (n.vu, calibration), true) << "," << reading (ppmReading (n.ppmTypeTwo, calibration), true) << ","
                 << reading (dinReading (n.ppmTypeOne, calibration), true);
    }
    else
    {
        // Builds one JSON object keyed by channel name. JSON::toString puts the name in quotes and
        // escapes it, and `value` fetches the k-th reading, so the same loop serves peaks and
        // needles. With a count of 0 it gives "{}".
        const auto object = [] (const juce::StringArray& names, auto value, size_t count) {
            juce::String text ("{");

            for (size_t k = 0; k < count; ++k)
                text << (k > 0 ? "," : "") << juce::JSON::toString (names[static_cast<int> (k)]) << ":" << reading (value (k), false);

            return text + "}";
        };

        // Missing readings are written as null, so every line has the same top-level keys.
        line << "{\"time\":" << fixed (row.seconds, 3) << ",\"momentaryLufs\":" << reading (loudnessReading (row.momentary), false)
             << ",\"shortTermLufs\":" << reading (loudnessReading (row.shortTerm), false)
             << ",\"integratedLufs\":" << reading (loudnessReading (row.integrated), false) << ",\"truePeakDbtp\":"
             << object (
                    channels, [&row] (size_t k) { return truePeakDbtp (row.truePeaks[k]); }, row.truePeaks.size())
             << ",\"vu\":"
             << object (
                    needles, [&] (size_t k) { return vuReading (row.needles[k].vu, calibration); }, row.needles.size())
             << ",\"ppmEbuBbcDb\":"
             << object (
                    needles, [&] (size_t k) { return ppmReading (row.needles[k].ppmTypeTwo, calibration); }, row.needles.size())
             << ",\"ppmDin\":"
             << object (
                    needles, [&] (size_t k) { return dinReading (row.needles[k].ppmTypeOne, calibration); }, row.needles.size())
             << "}";
    }

    line << "\n";
    output.write (line);
}

bool TraceFile::finish()
{
    if (! openedOk())
        return false;

    return output.finish();
}

} // namespace velmora::cli
