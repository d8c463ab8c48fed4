#pragma once

#include "LibraryMessages.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <string>

namespace velmora::cli
{

/** One overall bar on the error stream, shown only when that stream is a terminal and once a run has
    taken a moment. */
class ProgressBar
{
public:
    ProgressBar (size_t inputCount, bool toTerminal) : inputs (inputCount), enabled (toTerminal), started (std::chrono::steady_clock::now()) {}

    ~ProgressBar() { clear(); }

    void update (double fraction, size_t inputsDone)
    {
        const int percent = juce::jlimit (0, 100, static_cast<int> (fraction * 100.0));

        if (! enabled || (percent == lastPercent && inputsDone == lastDone) || std::chrono::steady_clock::now() - started < std::chrono::milliseconds (300))
            return;

        const int filled = percent * width / 100;
        std::string bar = "\r  [" + std::string (static_cast<size_t> (filled), '#') + std::string (static_cast<size_t> (width - filled), '.') + "] "
            + std::to_string (percent) + "%";

        if (inputs > 1)
            bar += "  " + std::to_string (inputsDone) + " of " + std::to_string (inputs) + " inputs";

        writeErrorOutput (bar + "   ");
        lastPercent = percent;
        lastDone = inputsDone;
        drawn = true;
    }

    /** Takes the bar off the line, before anything else is printed. */
    void clear()
    {
        if (drawn)
            writeErrorOutput ("\r" + std::string (static_cast<size_t> (width + 40), ' ') + "\r");

        drawn = false;
        lastPercent = -1;
    }

private:
    static constexpr int width = 30;
    size_t inputs;
    bool enabled;
    std::chrono::steady_clock::time_point started;
    bool drawn = false;
    int lastPercent = -1;
    size_t lastDone = 0;
};

} // namespace velmora::cli
