#pragma once

#include <sndfile.h>

namespace velmora::cli
{

/** The bits of a libsndfile format's integer samples; 0 for floating point and compressed ones. */
inline int integerBitsOf (int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 8;
        case SF_FORMAT_PCM_16: return 16;
        case SF_FORMAT_PCM_24: return 24;
        case SF_FORMAT_PCM_32: return 32;
        default: return 0;
    }
}

} // namespace velmora::cli
