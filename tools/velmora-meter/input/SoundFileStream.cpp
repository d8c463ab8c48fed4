#include "SoundFileStream.h"

#include <algorithm>
#include <cstdio>

namespace velmora::cli
{

namespace
{
    sf_count_t streamLength (void* reading) { return static_cast<StreamReading*> (reading)->length; }

    sf_count_t streamSeek (sf_count_t offset, int whence, void* opaque)
    {
        auto& reading = *static_cast<StreamReading*> (opaque);
        const auto target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? reading.position + offset : -1;

        if (target < 0 || (target < reading.source->tell() && ! reading.source->seek (target)))
            return -1;

        reading.position = target;
        return target;
    }

    sf_count_t streamRead (void* into, sf_count_t count, void* opaque)
    {
        auto& reading = *static_cast<StreamReading*> (opaque);
        const auto wanted = std::min<int64_t> (count, reading.length - reading.position);

        // libsndfile's Ogg reader looks for the last page before it decodes the first: on a stream
        // it finds nothing there, rather than reading through everything it would have to go back over.
        if (reading.readsInOrder && reading.source->isStream() && reading.position > reading.source->tell())
            return 0;

        if (wanted <= 0 || (reading.source->tell() != reading.position && ! reading.source->seek (reading.position)))
            return 0;

        const auto got = reading.source->read (into, wanted);
        reading.position += std::max<int64_t> (0, got);
        return got < 0 ? 0 : got;
    }

    sf_count_t streamTell (void* reading) { return static_cast<StreamReading*> (reading)->position; }
}

SF_VIRTUAL_IO& streamReadingCallbacks()
{
    static SF_VIRTUAL_IO callbacks { streamLength, streamSeek, streamRead, nullptr, streamTell };
    return callbacks;
}

} // namespace velmora::cli
