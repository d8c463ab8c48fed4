#pragma once

#include <cstddef>

// Sanitizers bring their own allocator, so the guard (and the tests built on it) exist only in
// ordinary glibc builds.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
#define VELMORA_ALLOCATION_GUARD 1
#else
#define VELMORA_ALLOCATION_GUARD 0
#endif

namespace velmora::test
{

/** Counts heap allocations (and their bytes) and mutex locks made by this thread while an instance is alive.
    Works by interposing malloc, calloc, realloc, the aligned allocators and pthread_mutex_lock in
    the test executable, so it sees C and C++ code, JUCE and the standard library alike. */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    int allocations() const noexcept;
    int locks() const noexcept;
    size_t bytes() const noexcept; // asked for by those allocations

    /** False where interposition is not available (sanitizer builds, other C libraries). */
    static bool isSupported() noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;
};

} // namespace velmora::test
