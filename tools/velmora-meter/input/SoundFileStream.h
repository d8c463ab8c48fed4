#pragma once

#include "ByteSource.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>

namespace velmora::cli
{

/** A stream as libsndfile reads it. Its length is unknown: libsndfile is told that it ends where
    the header says the samples end, or, where the header does not say, at a length no header
    can declare. libsndfile looks for chunks after the samples before it reads them; on a
    stream it finds none there, without reading through the samples to look, so that it can
    still go back to them. */
struct StreamReading
{
    std::shared_ptr<ByteSource> source;
    int64_t length = INT64_MAX / 4;
    int64_t position = 0;
    bool readsInOrder = false; // Ogg: a jump ahead finds nothing
};

/** The calls libsndfile reads a StreamReading through (sf_open_virtual). */
SF_VIRTUAL_IO& streamReadingCallbacks();

} // namespace velmora::cli
