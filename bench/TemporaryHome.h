#pragma once

// The plug-in creates its data folder under the home folder when an instance is made, in process or
// hosted: the benchmarks run with a temporary home of their own, so that the real one stays untouched.
// It must be in place before JUCE first reads HOME. Header-only, shared with the peer host.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

inline std::string makeTemporaryHome()
{
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path (error);
    if (error)
        return {};
    std::string pattern = (base / "orvane-bench-home-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    setenv ("HOME", pattern.c_str(), 1);
    return pattern;
}
