// What the open editor costs on the message thread while it sits in a project: the editor at full
// size in a real window (it needs a display: `make bench` gives it a virtual one when there is none),
// four bands in use, no mouse. Over a few seconds of the real message loop it counts the window's
// paints and the area they cover, and the message thread's processor time, in three situations:
// no audio at all, a host playing silence, and pink noise with a band panel (and its meter) shown.
// Target: with no audio, at most 1 % of a core.
#include "PinkNoise.h"
#include "JuceBenchmarkRun.h"
#include "WindowManagerAtoms.h"

#include "EQDisplay.h"
#include "MainUI.h"
#include "OrvaneEqAudioProcessor.h"
#include "OrvaneEqAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own per-message dispatch: with false it sleeps until the next event, as a host's loop does.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMs = 1500;
constexpr int measureMs = 5000;
constexpr double idleTargetPercent = 1.0;

enum class Audio { none, silence, noise };

struct Figures
{
    double paintsPerSecond = 0.0, areaPercent = 0.0, cpuPercent = 0.0;
};
std::map<std::string, Figures> results;

double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

/** The host's window around the editor: every paint of the window passes through it, so it counts
    them and adds up the bounds of what each one redraws. */
class CountingWindow : public juce::Component
{
public:
    explicit CountingWindow (juce::Component& content)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void paintOverChildren (juce::Graphics& g) override
    {
        ++paints;
        paintedPixels += (double) g.getClipBounds().getIntersection (getLocalBounds()).toDouble().getWidth()
                         * (double) g.getClipBounds().getIntersection (getLocalBounds()).getHeight();
    }

    long paints = 0;
    double paintedPixels = 0.0;
};

/** A host's audio thread: one block every block period, in real time. */
class AudioThread
{
public:
    AudioThread (OrvaneEqAudioProcessor& p, Audio kind) : processor (p), audio (kind)
    {
        PinkNoise::makeStereo (left, right, 94 * blockSize);
        if (audio != Audio::none)
            thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::microseconds ((long) (1.0e6 * blockSize / sampleRate));
        auto next = std::chrono::steady_clock::now();
        long block = 0;

        while (! stop)
        {
            buffer.clear();
            if (audio == Audio::noise)
            {
                const auto start = (size_t) ((block % 94) * blockSize);
                buffer.copyFrom (0, 0, left.data() + start, blockSize);
                buffer.copyFrom (1, 0, right.data() + start, blockSize);
            }
            processor.processBlock (buffer, midi);
            ++block;
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    OrvaneEqAudioProcessor& processor;
    Audio audio;
    std::vector<float> left, right;
    std::atomic<bool> stop { false };
    std::thread thread;
};

void runLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void useFourBands (OrvaneEqAudioProcessor& processor)
{
    auto& state = processor.pluginState;
    const struct { int band; float frequency, gain; bool dynamic; } bands[] = {
        { 0, 0.2f, 0.7f, false }, { 1, 0.45f, 0.3f, true }, { 2, 0.65f, 0.6f, true }, { 3, 0.85f, 0.35f, false } };

    for (const auto& b : bands)
    {
        const auto* ids = processor.multiEQ.bandParameterIDs[b.band];
        state.findParameter (ids->inUseID)->setValueNotifyingHost (1.0f);
        state.findParameter (ids->frequencyID)->setValueNotifyingHost (b.frequency);
        state.findParameter (ids->gainID)->setValueNotifyingHost (b.gain);
        state.findParameter (ids->expandID)->setValueNotifyingHost (b.dynamic ? 1.0f : 0.0f);
        if (b.dynamic)
            state.findParameter (ids->thresholdID)->setValueNotifyingHost (0.6f);
    }
}

/** The mouse on band 1's handle and left there: its panel with the meter stays shown. */
void hoverBand (juce::Component& window, EQDisplay& display, int band)
{
    const auto at = window.getLocalPoint (&display, display.bands[band]->handle.getCentre());
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
}

void idleEditorBenchmark (benchmark::State& state, const std::string& name, Audio audio)
{
    auto processor = std::make_unique<OrvaneEqAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    useFourBands (*processor);
    processor->editorWidth = MainUI::baseWidth;
    processor->editorHeight = MainUI::baseHeight;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto window = std::make_unique<CountingWindow> (*editor);
    window->setTopLeftPosition (40, 40);
    window->addToDesktop (0);
    window->setVisible (true);

    auto* content = static_cast<MainUI*> (static_cast<OrvaneEqAudioProcessorEditor*> (editor.get())->getContentComponent());
    auto& display = content->getEQComponent().display;

    Figures figures;
    {
        AudioThread audioThread (*processor, audio);
        runLoopFor (settleMs / 2);
        if (audio == Audio::noise)
            hoverBand (*window, display, 1);
        runLoopFor (settleMs / 2);

        for (auto _ : state)
        {
            const auto paints = window->paints;
            const auto pixels = window->paintedPixels;
            const auto cpuStart = threadCpuMs();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            runLoopFor (measureMs);
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            const auto cpuMs = threadCpuMs() - cpuStart;
            const auto n = (double) (window->paints - paints);
            const auto area = (double) window->getWidth() * (double) window->getHeight();

            figures.paintsPerSecond = n / seconds;
            figures.areaPercent = n > 0.0 ? 100.0 * (window->paintedPixels - pixels) / (n * area) : 0.0;
            figures.cpuPercent = cpuMs / (10.0 * seconds);
        }
    }

    state.counters["paints_per_s"] = figures.paintsPerSecond;
    state.counters["area_pct"] = figures.areaPercent;
    state.counters["cpu_pct"] = figures.cpuPercent;
    results[name] = figures;

    processor->pluginState.detachAllControls();
    window->removeChildComponent (editor.get());
    editor.reset();
    window.reset();
    runLoopFor (50);
}

void BM_EditorNoAudio (benchmark::State& s) { idleEditorBenchmark (s, "no audio", Audio::none); }
void BM_EditorSilence (benchmark::State& s) { idleEditorBenchmark (s, "silence", Audio::silence); }
void BM_EditorNoisePanel (benchmark::State& s) { idleEditorBenchmark (s, "noise, panel shown", Audio::noise); }

BENCHMARK (BM_EditorNoAudio)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_EditorSilence)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_EditorNoisePanel)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace

int main (int argc, char** argv)
{
    const WindowManagerAtoms atoms;
    return runJuceBenchmarks (argc, argv, []
    {
        for (const auto& [name, f] : results)
            std::printf ("EditorIdleBench %-20s paints %.1f per s, %.1f %% of the window each, message thread %.2f %% of a core\n",
                         name.c_str(), f.paintsPerSecond, f.areaPercent, f.cpuPercent);

        if (results.count ("no audio") != 0)
        {
            const auto& idle = results["no audio"];
            std::printf ("EditorIdleBench target <= %.1f %% of a core with no audio: %s (%.2f %%)\n", idleTargetPercent,
                         idle.cpuPercent <= idleTargetPercent ? "MET" : "NOT MET", idle.cpuPercent);
        }
    });
}
