#pragma once

#include <vector>

struct AVFrame;

namespace velmora::cli
{

/** Appends a decoded frame's samples to one float buffer per channel, scaled as libsndfile scales
    them (integers by their full scale: a 16-bit sample by 1/32768, a 32-bit one by 1/2^31); false
    for a sample format that is not audio samples. */
bool appendSamples (const AVFrame& frame, std::vector<std::vector<float>>& channels);

/** The first frame from `from` on with a sample that no file can sensibly hold (not a number, or
    60 dB or more over full scale), or -1. */
int firstWildSample (const std::vector<std::vector<float>>& channels, int from);

} // namespace velmora::cli
