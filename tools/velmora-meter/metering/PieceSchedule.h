#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmora::cli
{

/** Where the next piece of a programme must end: at a host block's length, at the next trace row
    and at the next 100 ms block of the programme's history, so every row and block closes on a
    piece's end. */
class PieceSchedule
{
public:
    /** `rows`: a trace is written, a row every `traceInterval` seconds; `historyBlock`: samples
        per history block, 0 when no history is kept. */
    PieceSchedule (double sampleRate, double traceInterval, bool rows, int historyBlock)
        : rate (sampleRate), interval (traceInterval), tracing (rows), blockLength (historyBlock)
    {
        nextRow = rowSample (1);
        nextBlock = blockLength > 0 ? blockLength : -1;
    }

    int pieceLength (int64_t position, int available, int blockSize) const
    {
        int64_t length = std::min (available, blockSize);

        if (tracing)
            length = std::min (length, nextRow - position);

        if (nextBlock > 0)
            length = std::min (length, nextBlock - position);

        return static_cast<int> (length);
    }

    /** Whether a trace row falls due at this position; moves on to the next one if so. */
    bool rowDue (int64_t position)
    {
        if (! tracing || position < nextRow)
            return false;

        ++rowsDone;
        nextRow = std::max (nextRow + 1, rowSample (rowsDone + 1));
        return true;
    }

    /** Whether a history block ends at this position; moves on to the next one if so. */
    bool blockDone (int64_t position)
    {
        if (nextBlock < 0 || position < nextBlock)
            return false;

        nextBlock += blockLength;
        return true;
    }

private:
    double rate, interval;
    bool tracing;
    int64_t blockLength;
    int64_t nextRow = 0, nextBlock = -1, rowsDone = 0;

    int64_t rowSample (int64_t row) const { return static_cast<int64_t> (std::llround (static_cast<double> (row) * interval * rate)); }
};

} // namespace velmora::cli
