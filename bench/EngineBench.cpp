// Cost of the whole plug-in processor in this process, in nanoseconds per stereo frame (the
// "ns_per_frame" counter): 48 kHz, blocks of 512, pink noise, sixteen bands set up through the
// processor's own parameters as a host would set them.
#include "BenchScenario.h"
#include "PinkNoise.h"
#include "JuceBenchmarkRun.h"

#include "OrvaneEqAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int warmUpBlocks = 200; // past the detectors' glides and the compressors' attack
constexpr int noiseFrames = 188 * bench::blockSize; // about two seconds, looped

class ProcessorRun
{
public:
    explicit ProcessorRun (bench::Scenario s)
        : scenario (s), processor (std::make_unique<OrvaneEqAudioProcessor>()), buffer (2, bench::blockSize)
    {
        PinkNoise::makeStereo (noiseLeft, noiseRight, noiseFrames);
        processor->setRateAndBufferSizeDetails (bench::sampleRate, bench::blockSize);
        processor->prepareToPlay (bench::sampleRate, bench::blockSize);

        for (int band = 0; band < bench::numBands; ++band)
            for (const auto& v : bench::bandValues (scenario, band))
                set (bench::parameterId (v, band), v.normalised);

        for (int i = 0; i < warmUpBlocks; ++i)
            processOneBlock();
    }

    void processOneBlock()
    {
        if (scenario == bench::Scenario::movingDynamic)
            for (int band = 0; band < bench::numBands; ++band)
                set ("EQ-freq" + std::to_string (band + 1), bench::movingFrequency (band, blockCount));

        const auto start = (size_t) ((blockCount % (noiseFrames / bench::blockSize)) * bench::blockSize);
        buffer.copyFrom (0, 0, noiseLeft.data() + start, bench::blockSize);
        buffer.copyFrom (1, 0, noiseRight.data() + start, bench::blockSize);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blockCount;
    }

private:
    void set (const std::string& id, float normalisedValue)
    {
        processor->pluginState.findParameter (juce::String (id))->setValue (normalisedValue);
    }

    bench::Scenario scenario;
    std::unique_ptr<OrvaneEqAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> noiseLeft, noiseRight;
    long blockCount = 0;
};

void runScenario (benchmark::State& state, bench::Scenario scenario)
{
    ProcessorRun run (scenario);

    // Untimed blocks first, so that the first scenario of a run does not pay for cold caches and a
    // processor still ramping up its clock.
    for (int i = 0; i < 400; ++i)
        run.processOneBlock();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        run.processOneBlock();
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;

    // A plain number, the median of which the peer comparison reads.
    state.counters["ns_per_frame"] = elapsed.count() / ((double) state.iterations() * bench::blockSize);
    state.SetLabel (bench::scenarioLabel (scenario));
}

void StaticPeaks (benchmark::State& s) { runScenario (s, bench::Scenario::staticPeaks); }
void DynamicPeaks (benchmark::State& s) { runScenario (s, bench::Scenario::dynamicPeaks); }
void SteepestCuts (benchmark::State& s) { runScenario (s, bench::Scenario::steepestCuts); }
void DynamicMovingFrequency (benchmark::State& s) { runScenario (s, bench::Scenario::movingDynamic); }

// Five repetitions of at least half a second each; the median is the figure the peer comparison
// reads, and the spread between repetitions shows how steady it is.
BENCHMARK (StaticPeaks)->UseRealTime()->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (DynamicPeaks)->UseRealTime()->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (SteepestCuts)->UseRealTime()->Repetitions (5)->ReportAggregatesOnly (true);
BENCHMARK (DynamicMovingFrequency)->UseRealTime()->Repetitions (5)->ReportAggregatesOnly (true);

} // namespace

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
