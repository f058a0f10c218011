// Cost of one refresh of the response display in milliseconds (the "ms_per_refresh" counter): the
// refresh timer's tick and a paint of the whole display with its shown panel into a reused
// 1202 x 702 image through JUCE's software renderer. Audio runs between refreshes, untimed, so that
// dynamic bands move and the analyser has a live spectrum. Target: at most 4 ms at full size, a
// tenth of the 41 ms refresh period.
#include "PinkNoise.h"
#include "JuceBenchmarkRun.h"

#include "EQDisplay.h"
#include "OrvaneEqAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int noiseFrames = 94 * blockSize;
constexpr double targetMs = 4.0;

struct Figures
{
    double wallMs = 0.0, cpuMs = 0.0;
};
std::map<std::string, Figures> results;

/** This thread's processor time: on a shared machine the wall clock also counts the time other
    processes held the core. */
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

class DisplayRun
{
public:
    DisplayRun (bool withBands, float scale)
        : processor (std::make_unique<OrvaneEqAudioProcessor>()), buffer (2, blockSize)
    {
        PinkNoise::makeStereo (noiseLeft, noiseRight, noiseFrames);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        // The display keeps its 1202 x 702; the editor scales it with a transform.
        const int width = juce::roundToInt (1202.0f * scale), height = juce::roundToInt (702.0f * scale);
        display = std::make_unique<EQDisplay>();
        display->setBounds (0, 0, 1202, 702);
        display->setMultiEQ (&processor->multiEQ);

        if (withBands)
        {
            setUpBands();
            display->analyser = &processor->analyser;
            processor->analyser.startThread (juce::Thread::Priority::low);
        }

        image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        transform = juce::AffineTransform::scale (scale);
        for (int i = 0; i < 100; ++i)
            processBlocks (1);
        if (withBands)
        {
            shownBand = 5;
            display->hoveredBand = shownBand;
            display->bands[shownBand]->panel.setVisible (true);
            display->placeBandPanel (shownBand);
        }
    }

    ~DisplayRun()
    {
        display.reset();
        processor.reset();
    }

    /** 16 bands: 4 cuts at 96 dB, 6 static peaks and shelves, 6 dynamic peaks. */
    void setUpBands()
    {
        for (int b = 0; b < 16; ++b)
        {
            const auto n = juce::String (b + 1);
            const float type = b < 2 ? 1.0f : b < 4 ? 2.0f : (b % 3 == 0 ? 4.0f : 3.0f);
            set ("EQ-filterType" + n, type);
            set ("EQ-filterSteep" + n, 8.0f);
            set ("EQ-freq" + n, 0.1f + 0.05f * (float) b);
            set ("EQ-gain" + n, b % 2 == 0 ? 0.65f : 0.4f);
            set ("EQ-thresh" + n, b >= 10 ? 0.4f : 1.0f);
            set ("EQ-ratio" + n, 0.5f);
            set ("EQ-used" + n, 1.0f);
        }
    }

    void set (const juce::String& id, float realValue)
    {
        orvane::setParameterValueAndNotify (*processor->pluginState.findParameter (id), realValue);
    }

    void processBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto start = (size_t) ((blockCount % (noiseFrames / blockSize)) * blockSize);
            buffer.copyFrom (0, 0, noiseLeft.data() + start, blockSize);
            buffer.copyFrom (1, 0, noiseRight.data() + start, blockSize);
            processor->processBlock (buffer, midi);
            ++blockCount;
        }
    }

    void refresh()
    {
        // The shown panel's meter ticks on its own timer, at least once per refresh: its view
        // repaints what the refresh then draws.
        if (shownBand >= 0)
            processor->multiEQ.levelMeters[(size_t) shownBand].timerCallback();
        display->timerCallback();
        juce::Graphics g (image);
        g.addTransform (transform);
        display->paintEntireComponent (g, true);
    }

    std::unique_ptr<OrvaneEqAudioProcessor> processor;
    std::unique_ptr<EQDisplay> display;

private:
    juce::Image image;
    juce::AffineTransform transform;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<float> noiseLeft, noiseRight;
    long blockCount = 0;
    int shownBand = -1;
};

void refreshBenchmark (benchmark::State& state, const std::string& name, bool withBands, float scale)
{
    DisplayRun run (withBands, scale);
    double totalMs = 0.0, totalCpuMs = 0.0;
    long count = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // One refresh period of audio: 41 ms at 48 kHz is about four blocks.
        run.processBlocks (4);
        state.ResumeTiming();

        const auto start = juce::Time::getHighResolutionTicks();
        const auto cpuStart = threadCpuMs();
        run.refresh();
        totalCpuMs += threadCpuMs() - cpuStart;
        totalMs += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;
        ++count;
    }

    const double n = (double) juce::jmax (1L, count);
    state.counters["ms_per_refresh"] = totalMs / n;
    state.counters["cpu_ms_per_refresh"] = totalCpuMs / n;
    results[name] = { totalMs / n, totalCpuMs / n };
}

void BM_DisplayFull (benchmark::State& s) { refreshBenchmark (s, "full", true, 1.0f); }
void BM_DisplayHalf (benchmark::State& s) { refreshBenchmark (s, "half", true, 0.5f); }
void BM_DisplayFloor (benchmark::State& s) { refreshBenchmark (s, "floor", false, 1.0f); }

BENCHMARK (BM_DisplayFull)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_DisplayHalf)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_DisplayFloor)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace

int main (int argc, char** argv)
{
    return runJuceBenchmarks (argc, argv, []
    {
        if (results.count ("full") != 0)
        {
            std::printf ("DisplayBench ms per refresh (wall clock): full %.3f, half %.3f, floor %.3f\n",
                         results["full"].wallMs, results["half"].wallMs, results["floor"].wallMs);
            std::printf ("DisplayBench ms per refresh (processor time): full %.3f, half %.3f, floor %.3f\n",
                         results["full"].cpuMs, results["half"].cpuMs, results["floor"].cpuMs);
            std::printf ("DisplayBench target <= %.1f ms at full size: %s (wall clock %.3f ms)\n", targetMs,
                         results["full"].wallMs <= targetMs ? "MET" : "NOT MET", results["full"].wallMs);
        }
    });
}
