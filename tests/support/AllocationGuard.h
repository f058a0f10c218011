#pragma once

#include <cstddef>

namespace orvane::test
{
/** Counts heap allocations made on the constructing thread while it lives. The test executables
    replace the global operator new to make this possible. */
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    std::size_t count() const;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::size_t startCount;
};
} // namespace orvane::test
