// Cost of the whole plug-in processor in this process, in nanoseconds per stereo frame (the
// "ns_per_frame" counter): 48 kHz, blocks of 512, pink noise, sixteen bands set up through the
// processor's own parameters as a host would set them.
//
// DynamicPeaksSwitch times single blocks instead: the block of 64 in which all sixteen dynamic bands
// start a crossfade at once, the blocks of that crossfade, and steady blocks, in microseconds.
#include "BenchScenario.h"
#include "PinkNoise.h"
#include "JuceBenchmarkRun.h"

#include "OrvaneEqAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int warmUpFrames = 200 * bench::blockSize; // past the detectors' glides and the compressors' attack
constexpr int noiseFrames = 188 * bench::blockSize; // about two seconds, looped

class ProcessorRun
{
public:
    explicit ProcessorRun (bench::Scenario s, int samplesPerBlock = bench::blockSize)
        : scenario (s), blockSize (samplesPerBlock), processor (std::make_unique<OrvaneEqAudioProcessor>()),
          buffer (2, samplesPerBlock)
    {
        PinkNoise::makeStereo (noiseLeft, noiseRight, noiseFrames);
        processor->setRateAndBufferSizeDetails (bench::sampleRate, blockSize);
        processor->prepareToPlay (bench::sampleRate, blockSize);

        for (int band = 0; band < bench::numBands; ++band)
            for (const auto& v : bench::bandValues (scenario, band))
                set (bench::parameterId (v, band), v.normalised);

        for (int i = 0; i < warmUpFrames / blockSize; ++i)
            processOneBlock();
    }

    void processOneBlock()
    {
        if (scenario == bench::Scenario::movingDynamic)
            for (int band = 0; band < bench::numBands; ++band)
                set ("EQ-freq" + std::to_string (band + 1), bench::movingFrequency (band, blockCount));

        const auto start = (size_t) ((blockCount % (noiseFrames / blockSize)) * blockSize);
        buffer.copyFrom (0, 0, noiseLeft.data() + start, blockSize);
        buffer.copyFrom (1, 0, noiseRight.data() + start, blockSize);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++blockCount;
    }

    /** Writes a band parameter through the processor's own parameter, as a host would. */
    void set (const std::string& id, float normalisedValue)
    {
        processor->pluginState.findParameter (juce::String (id))->setValue (normalisedValue);
    }

private:
    bench::Scenario scenario;
    int blockSize;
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

//==============================================================================
// A switch of all sixteen dynamic bands in one block. What a switch costs falls on one block of the
// audio thread, so its median and its worst case per block are the figures, not an average spread
// over the crossfade: a host's deadline is per block.
constexpr int switchBlockSize = 64;
constexpr double crossfadeSeconds = 0.060;
// A block of 64 lasts 1.33 ms: 60 between switches leave the crossfade (45 blocks, the switch block
// the first of them) time to end, so that every switch starts one in every band instead of waiting.
constexpr int blocksPerSwitch = 60;
constexpr int crossfadeBlocks = (int) (crossfadeSeconds * bench::sampleRate + switchBlockSize - 1) / switchBlockSize;
// Blocks at the end of each period, well past the crossfade: what a block costs with nothing to fade.
constexpr int steadyBlocksPerSwitch = 10;
constexpr int untimedSwitches = 20;
constexpr int timedSwitches = 1000;
// Far beyond what a sweep glides across in one block of 64 (a few hundredths of an octave), and
// beyond an octave besides: a move of this size crossfades whatever the block length.
constexpr double switchFrequencyRatio = 3.0;

static_assert (crossfadeBlocks + steadyBlocksPerSwitch < blocksPerSwitch, "the steady blocks must follow the crossfade");

/** The DynamicPeaks band frequency, or the one a switch moves it to: the low half of the bands up by
    switchFrequencyRatio, the high half down, so that every band stays inside the frequency range. */
double switchedFrequency (int band, bool moved)
{
    const auto hz = bench::bandFrequency (band);
    if (! moved)
        return hz;
    return band < bench::numBands / 2 ? hz * switchFrequencyRatio : hz / switchFrequencyRatio;
}

struct BlockTimes
{
    std::vector<double> us;

    double median()
    {
        if (us.empty())
            return 0.0;
        const auto mid = us.begin() + (std::ptrdiff_t) (us.size() / 2);
        std::nth_element (us.begin(), mid, us.end());
        return *mid;
    }

    double max() const { return us.empty() ? 0.0 : *std::max_element (us.begin(), us.end()); }
};

void DynamicPeaksSwitch (benchmark::State& state)
{
    ProcessorRun run (bench::Scenario::dynamicPeaks, switchBlockSize);
    BlockTimes switchBlocks, fadeBlocks, steadyBlocks;
    switchBlocks.us.reserve ((size_t) timedSwitches);
    fadeBlocks.us.reserve ((size_t) (timedSwitches * (crossfadeBlocks - 1)));
    steadyBlocks.us.reserve ((size_t) (timedSwitches * steadyBlocksPerSwitch));

    bool moved = false;
    const auto switchAndRun = [&] (bool timed)
    {
        // The parameters are written before the block, as a host's thread would: only the block
        // that takes the change is timed.
        moved = ! moved;
        for (int band = 0; band < bench::numBands; ++band)
            run.set ("EQ-freq" + std::to_string (band + 1), bench::normalised::frequency (switchedFrequency (band, moved)));

        for (int block = 0; block < blocksPerSwitch; ++block)
        {
            const auto start = std::chrono::steady_clock::now();
            run.processOneBlock();
            const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;

            if (! timed)
                continue;
            if (block == 0)
                switchBlocks.us.push_back (elapsed.count());
            else if (block < crossfadeBlocks)
                fadeBlocks.us.push_back (elapsed.count());
            else if (block >= blocksPerSwitch - steadyBlocksPerSwitch)
                steadyBlocks.us.push_back (elapsed.count());
        }
    };

    // Cold caches and a processor still ramping up its clock would fall on the first switches.
    for (int i = 0; i < untimedSwitches; ++i)
        switchAndRun (false);

    for (auto _ : state)
        switchAndRun (true);

    state.counters["switch_block_us_median"] = switchBlocks.median();
    state.counters["switch_block_us_max"] = switchBlocks.max();
    state.counters["fade_block_us_median"] = fadeBlocks.median();
    state.counters["fade_block_us_max"] = fadeBlocks.max();
    state.counters["steady_block_us_median"] = steadyBlocks.median();
    state.counters["steady_block_us_max"] = steadyBlocks.max();
    state.SetLabel ("16 dynamic bands moved 1.6 octaves at once, blocks of 64");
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
// One iteration is one switch and the blocks up to the next: a fixed count, so that every run
// times the same switches.
BENCHMARK (DynamicPeaksSwitch)->UseRealTime()->Iterations (timedSwitches);

} // namespace

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv);
}
