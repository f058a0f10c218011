#pragma once

// The plug-in creates its data folder under the home folder when an instance is made, in process or
// hosted: the benchmarks run with a temporary home of their own, so that the real one stays untouched.
// It must be in place before JUCE first reads HOME. Header-only, shared with the peer host.

#include <cstdlib>
#include <string>

#include <unistd.h>

inline std::string makeTemporaryHome()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/orvane-bench-home-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    setenv ("HOME", pattern.c_str(), 1);
    return pattern;
}
