#pragma once

#include <sndfile.h>

#include <mutex>

namespace velmora::cli
{

/** libsndfile keeps the error of an open that failed in one place for the whole process (what
    sf_error and sf_strerror read for no file): an open and the reading of its error are made under
    this lock, so that inputs opened at once on several threads each get their own reason. */
inline std::mutex& soundFileOpening()
{
    static std::mutex lock;
    return lock;
}

} // namespace velmora::cli
