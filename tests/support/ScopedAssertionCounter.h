#pragma once

namespace orvane::test
{
/** Where assertions are on (the sanitizer build logs every failed jassert), a failed assertion fails
    the test that hit it. Inside this scope the assertions of the constructing test are counted
    instead, for tests that provoke one on purpose. expected (n) is n where assertions are on and 0
    where they are compiled out. */
class ScopedAssertionCounter
{
public:
    ScopedAssertionCounter();
    ~ScopedAssertionCounter();

    int count() const;

    static constexpr int expected (int whenAssertionsAreOn) noexcept
    {
       #if JUCE_LOG_ASSERTIONS
        return whenAssertionsAreOn;
       #else
        (void) whenAssertionsAreOn;
        return 0;
       #endif
    }

    ScopedAssertionCounter (const ScopedAssertionCounter&) = delete;
    ScopedAssertionCounter& operator= (const ScopedAssertionCounter&) = delete;

private:
    int start;
};
} // namespace orvane::test
