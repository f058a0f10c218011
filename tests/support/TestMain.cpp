#include "ScopedAssertionCounter.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
 #include <sanitizer/lsan_interface.h>
#endif

namespace
{
// Every test process gets a home of its own, so that the data folder the plug-in creates under
// ~/.config never touches the real one. It must be in place before JUCE reads HOME.
std::string makeTemporaryHome()
{
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path (error);
    if (error)
        return {};
    std::string pattern = (base / "orvane-test-home-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return {};
    setenv ("HOME", pattern.c_str(), 1);
    return pattern;
}

std::atomic<int> countingScopes { 0 };
std::atomic<int> countedAssertions { 0 };

/** Builds with JUCE_LOG_ASSERTIONS log a failed jassert instead of stopping; here each one fails the
    test that hit it, whatever thread it ran on, unless the test counts them on purpose. Other
    messages go to the console as before. */
class AssertionFailingLogger final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (! message.startsWith ("JUCE Assertion failure"))
            return;

        if (countingScopes.load() > 0)
            ++countedAssertions;
        else
        {
            if (std::getenv ("ORVANE_ASSERTION_STACKS") != nullptr)
                std::cerr << juce::SystemStats::getStackBacktrace() << std::endl;
            ADD_FAILURE() << message;
        }
    }
};
} // namespace

namespace orvane::test
{
ScopedAssertionCounter::ScopedAssertionCounter() : start (countedAssertions.load()) { ++countingScopes; }
ScopedAssertionCounter::~ScopedAssertionCounter() { --countingScopes; }
int ScopedAssertionCounter::count() const { return countedAssertions.load() - start; }
} // namespace orvane::test

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    if (home.empty())
    {
        // With the real home the tests would read and write the user's own data folder and plug-ins.
        std::cerr << "no temporary home could be made for the tests" << std::endl;
        return 1;
    }

    testing::InitGoogleTest (&argc, argv);

    AssertionFailingLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::Logger::setCurrentLogger (nullptr);

   #if defined(__SANITIZE_ADDRESS__)
    // The host tests load the LV2 bundle through a link in this home, and a leak report names a
    // frame's function only while its library can still be opened by that path: leaks are looked
    // for while the home is there. Leaks of the shutdown that follows are still caught at exit.
    if (__lsan_do_recoverable_leak_check() != 0)
    {
        constexpr int leakExitCode = 23; // what LeakSanitizer itself exits with on a leak
        juce::File (home).deleteRecursively();
        std::_Exit (leakExitCode);
    }
   #endif

    juce::File (home).deleteRecursively();

    return result;
}
