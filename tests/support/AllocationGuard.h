#pragma once

#include <cstddef>

namespace orvane::test
{
/** Counts, on the constructing thread while it lives, every heap allocation (operator new, malloc,
    calloc, realloc) and every mutex lock (pthread_mutex_lock and trylock: JUCE's CriticalSection,
    std::mutex). The test executables are linked with those C functions wrapped to make this
    possible; calls from inside the system's shared libraries themselves are not seen. */
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    std::size_t count() const;
    std::size_t lockCount() const;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::size_t startAllocations, startLocks;
};
} // namespace orvane::test
