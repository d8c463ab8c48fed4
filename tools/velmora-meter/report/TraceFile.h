#pragma once

#include "metering/FileMetering.h"
#include "output/OutputFile.h"

#include <juce_core/juce_core.h>

namespace velmora::cli
{

/** Whether a trace file name asks for CSV or JSON Lines, by its extension (.csv; .jsonl, .ndjson
    or .json); empty text when it names neither, else a message. */
juce::String checkTraceFileName (const juce::String& fileName);

/** A time series of the meter's readings written to a file as the input is metered: CSV with a
    header line, or one JSON object per line. Loudness in LUFS, true peak in dBTP, the VU needle in
    VU, the PPM needles on the EBU/BBC scale (dB re the alignment level) and on the DIN scale; an
    empty CSV field or null for no value (silence, a needle at rest). */
class TraceFile
{
public:
    TraceFile (const juce::File& file, const juce::StringArray& channelNames, const juce::StringArray& needleNames, const Calibration& calibration);

    /** False when the file could not be created. */
    bool openedOk() const { return opened; }

    /** Writes one row. */
    void write (const TraceRow& row);

    /** Writes it whole; false when something could not be written (said by `getError`). */
    bool finish();

    juce::String getError() const { return output.getError(); }

private:
    OutputFile output;
    bool opened = false;
    juce::StringArray channels, needles;
    Calibration calibration;
    bool csv = true;
    juce::String line;
};

} // namespace velmora::cli
