#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <iostream>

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
        std::cerr << "\r  [" << std::string (static_cast<size_t> (filled), '#') << std::string (static_cast<size_t> (width - filled), '.') << "] " << percent
                  << "%";

        if (inputs > 1)
            std::cerr << "  " << inputsDone << " of " << inputs << " inputs";

        std::cerr << "   " << std::flush;
        lastPercent = percent;
        lastDone = inputsDone;
        drawn = true;
    }

    /** Takes the bar off the line, before anything else is printed. */
    void clear()
    {
        if (drawn)
            std::cerr << "\r" << std::string (static_cast<size_t> (width + 40), ' ') << "\r" << std::flush;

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
