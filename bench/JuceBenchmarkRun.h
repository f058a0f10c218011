#pragma once

// The benchmarks that make processors or editors need JUCE's message manager around the run (level
// meters and the parameter poller start timers on construction) and a temporary home made before
// JUCE first reads HOME. Header-only, for the benchmark executables that bring their own main.

#include "TemporaryHome.h"

#include <juce_events/juce_events.h>
#include <benchmark/benchmark.h>

#include <functional>

/** Runs the benchmarks named on the command line inside a temporary home with JUCE set up, then
    calls report (if any) while that home still exists. 1 for unknown arguments, else 0. */
inline int runJuceBenchmarks (int argc, char** argv, const std::function<void()>& report = {})
{
    const auto home = makeTemporaryHome();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    if (report)
        report();

    if (! home.empty())
        juce::File (home).deleteRecursively();
    return 0;
}
