/*
 * Counts heap allocations and mutex locks on the current thread while an AllocationGuard is armed.
 * The linker's wraps route malloc, calloc, realloc and both mutex lock calls here, and the
 * replaced global operator new forms count as well; each then hands on to the real function. The
 * counters are per thread and never reset. A guard records them at construction, arms the thread,
 * and reports the difference.
 */
#include "AllocationGuard.h"

#include <cstdlib>
#include <new>

#include <pthread.h>

// The test executables link with -Wl,--wrap for these: every call to malloc from our code, JUCE's
// (HeapBlock, Array, String) and the tests lands in __wrap_malloc, which counts and hands on.
extern "C"
{
void* __real_malloc (std::size_t size);
void* __real_calloc (std::size_t count, std::size_t size);
void* __real_realloc (void* p, std::size_t size);
int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
int __real_pthread_mutex_trylock (pthread_mutex_t* mutex);
}

namespace
{
// Per thread, so allocations and locks made on other threads never count.
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t locks = 0;

void countAllocation() noexcept
{
    if (armed)
        ++allocations;
}

void* allocate (std::size_t size)
{
    countAllocation();

    // operator new must return a distinct non-null pointer even for size 0, so one byte is asked
    // for. Calling __real_malloc skips the wrap, so the allocation is counted once.
    if (void* p = __real_malloc (size == 0 ? 1 : size))
        return p;

    // The throwing forms of new must throw on failure.
    throw std::bad_alloc();
}
} // namespace

extern "C"
{
void* __wrap_malloc (std::size_t size)
{
    countAllocation();
    // Going to __real_malloc and not malloc keeps the wrap from calling itself.
    return __real_malloc (size);
}

void* __wrap_calloc (std::size_t count, std::size_t size)
{
    countAllocation();
    return __real_calloc (count, size);
}

void* __wrap_realloc (void* p, std::size_t size)
{
    countAllocation();
    return __real_realloc (p, size);
}

int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
        ++locks;
    return __real_pthread_mutex_lock (mutex);
}

int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (armed)
        ++locks;
    return __real_pthread_mutex_trylock (mutex);
}
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the throwing path's bad_alloc into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
// All memory from new came from malloc, so free releases it. Frees are not counted.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace orvane::test
{
// The start values are taken before arming, so constructing the guard is not counted.
AllocationGuard::AllocationGuard() : startAllocations (allocations), startLocks (locks) { armed = true; }
AllocationGuard::~AllocationGuard() { armed = false; }
std::size_t AllocationGuard::count() const { return allocations - startAllocations; }
std::size_t AllocationGuard::lockCount() const { return locks - startLocks; }
} // namespace orvane::test
