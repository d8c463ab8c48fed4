/*
 * Counts one thread's allocations and mutex locks by defining the C library's functions again in
 * the executable. Each wrapper updates thread-local counters while armed is set, then forwards to
 * glibc's own entry point. A guard's constructor clears and arms the counters, and its destructor
 * disarms them. Where interposition is off, the counts stay zero.
 */
#include "AllocationGuard.h"

#define VELMORA_INTERPOSE VELMORA_ALLOCATION_GUARD

#if VELMORA_INTERPOSE
#include <cerrno>
#include <cstddef>
#include <pthread.h>
#endif

namespace
{
thread_local bool armed = false;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;
thread_local size_t allocatedBytes = 0;

// Runs inside malloc itself, so it must not allocate.
inline void countAllocation (size_t bytes) noexcept
{
    if (armed)
    {
        ++allocationCount;
        allocatedBytes += bytes;
    }
}
}

#if VELMORA_INTERPOSE
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    // The library's own entry point for locking, bound by version so that it is not this file's.
    int velmoraRealMutexLock (pthread_mutex_t*);
    __asm__(".symver velmoraRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

    void* malloc (size_t size)
    {
        countAllocation (size);
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        // One call counts once, with its full size: calloc (4, 16) adds 1 allocation and 64 bytes.
        countAllocation (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // The whole new size is added, not the growth: going from 64 to 128 bytes adds 128.
        countAllocation (size);
        return __libc_realloc (pointer, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation (size);
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation (size);
        void* p = __libc_memalign (alignment, size);

        // Failure is reported by the return value, and result is left untouched.
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        // Counted before the lock is taken, so an attempt that has to wait counts too.
        if (armed)
            ++lockCount;

        return velmoraRealMutexLock (mutex);
    }
}
#endif

namespace velmora::test
{

AllocationGuard::AllocationGuard() noexcept
{
    allocationCount = 0;
    lockCount = 0;
    allocatedBytes = 0;
    // The counters are shared by the thread's guards, so keep one alive at a time: a second would
    // clear the first's counts and disarm it on leaving.
    armed = true;
}

AllocationGuard::~AllocationGuard() { armed = false; }

int AllocationGuard::allocations() const noexcept { return allocationCount; }
int AllocationGuard::locks() const noexcept { return lockCount; }
size_t AllocationGuard::bytes() const noexcept { return allocatedBytes; }

bool AllocationGuard::isSupported() noexcept { return VELMORA_INTERPOSE != 0; }

} // namespace velmora::test
