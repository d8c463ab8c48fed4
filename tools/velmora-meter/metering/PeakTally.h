#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora::cli
{

/** Each channel's highest true peak, linear, over the whole programme, since the last trace row, and
    the highest of any channel since the last history block. */
class PeakTally
{
public:
    explicit PeakTally (int channels) : whole (static_cast<size_t> (channels), 0.0), sinceRow (static_cast<size_t> (channels), 0.0) {}

    void add (const std::vector<double>& piecePeaks) noexcept
    {
        for (size_t c = 0; c < piecePeaks.size(); ++c)
        {
            whole[c] = std::max (whole[c], piecePeaks[c]);
            sinceRow[c] = std::max (sinceRow[c], piecePeaks[c]);
            sinceBlock = std::max (sinceBlock, piecePeaks[c]);
        }
    }

    /** The peaks since the last row, into `row`; the next row starts afresh. */
    void takeRow (std::vector<double>& row) noexcept
    {
        row = sinceRow;
        std::fill (sinceRow.begin(), sinceRow.end(), 0.0);
    }

    /** The highest peak of any channel since the last block; the next block starts afresh. */
    double takeBlock() noexcept { return std::exchange (sinceBlock, 0.0); }

    const std::vector<double>& getWhole() const noexcept { return whole; }

private:
    std::vector<double> whole, sinceRow;
    double sinceBlock = 0.0;
};

} // namespace velmora::cli
