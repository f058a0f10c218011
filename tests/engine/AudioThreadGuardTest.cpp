#include "AllocationGuard.h"
#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using orvane::test::AllocationGuard;

// The guard sees what it is there to see: an allocation through each C function and operator new,
// and a lock through JUCE's CriticalSection and std::mutex. Nothing of this may be optimised away,
// so the pointers pass through a volatile.
void* volatile sink = nullptr;

TEST (AllocationGuard, CatchesADeliberateAllocationAndADeliberateLock)
{
    {
        AllocationGuard guard;
        sink = std::malloc (16);
        sink = std::realloc (sink, 64);
        std::free (sink);
        sink = std::calloc (4, 4);
        std::free (sink);
        auto* object = new int (3);
        sink = object;
        delete object;
        EXPECT_EQ (guard.count(), 4u);
        EXPECT_EQ (guard.lockCount(), 0u);
    }
    {
        juce::CriticalSection section;
        std::mutex mutex;
        AllocationGuard guard;
        {
            const juce::ScopedLock sl (section);
        }
        {
            const std::lock_guard<std::mutex> lock (mutex);
        }
        EXPECT_TRUE (section.tryEnter());
        section.exit();
        EXPECT_EQ (guard.lockCount(), 3u);
        EXPECT_EQ (guard.count(), 0u);
    }
    {
        // Another thread's allocations are not this guard's.
        AllocationGuard guard;
        std::thread other ([] { sink = std::malloc (8); std::free (sink); });
        const auto beforeJoin = guard.count();
        other.join();
        EXPECT_LE (beforeJoin, 1u); // starting the thread itself may allocate its state
    }
}

struct Tally
{
    std::size_t calls = 0, changes = 0, allocations = 0, locks = 0;

    void add (bool changed, const AllocationGuard& guard)
    {
        // Read first: the guard is still counting while this runs.
        const auto newAllocations = guard.count();
        const auto newLocks = guard.lockCount();
        ++calls;
        changes += changed ? 1 : 0;
        allocations += newAllocations;
        locks += newLocks;
    }
};

/** What a host does on its audio thread under automation, guarded: the VST3 wrapper sets each
    changed parameter (setValue) and tells the parameter's listeners
    (sendValueChangedMessageToListeners), then runs the block. Sixteen bands are in use and dynamic.
    The wrapper's own callback lock around processBlock is not taken here: processBlock is called
    directly. */
TEST (AudioThreadGuard, TheWholeAudioThreadPathAllocatesNothingAndLocksOnlyWhereStated)
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;
    auto p = std::make_unique<OrvaneEqAudioProcessor>();
    p->setRateAndBufferSizeDetails (fs, blockSize);
    p->prepareToPlay (fs, blockSize);
    for (int band = 1; band <= 16; ++band)
    {
        const juce::String n (band);
        p->pluginState.findParameter ("EQ-used" + n)->setValue (1.0f);
        p->pluginState.findParameter ("EQ-thresh" + n)->setValue (0.5f);
        p->pluginState.findParameter ("EQ-filterType" + n)->setValue ((float) (3 + band % 3) / 24.0f);
    }

    const auto noiseIn = orvane::test::pinkNoise (blockSize, 5);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random r (1);

    // Every kind of parameter: plain and percent values, on/off switches, item lists, the gain range.
    const char* kinds[] = { "-gain", "-thresh", "-ratio", "-freq", "-Bandwidth", "-Dynamic", "-enabled",
                            "-filterType", "-filterSteep", "-used" };
    std::map<juce::String, Tally> byKind;
    Tally blocks;

    for (int block = 0; block < 200; ++block)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noiseIn.data(), blockSize);

        const juce::String n (1 + block % 16);
        for (const char* kind : kinds)
        {
            const bool isType = juce::String (kind) == "-filterType";
            const bool isSwitch = juce::String (kind) == "-enabled" || juce::String (kind) == "-used";
            // Types stay peak or shelf, so that a band in use runs dynamic; switches flip on each
            // visit to their band.
            const float value = isType ? (float) (3 + r.nextInt (3)) / 24.0f
                              : isSwitch ? (float) ((block / 16) % 2)
                                         : r.nextFloat();
            auto* parameter = p->pluginState.findParameter ("EQ" + juce::String (kind) + n);
            auto& tally = byKind[kind];
            const bool changed = parameter->getValue() != value;

            AllocationGuard guard;
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
            tally.add (changed, guard);
        }
        {
            auto* range = p->pluginState.findParameter (p->multiEQ.gainRangeParameterID);
            const float value = (float) (1 + block % 6) / (float) range->getRange().end;
            auto& tally = byKind["gain range"];
            const bool changed = range->getValue() != value;

            AllocationGuard guard;
            range->setValue (value);
            range->sendValueChangedMessageToListeners (value);
            tally.add (changed, guard);
        }

        AllocationGuard guard;
        p->processBlock (buffer, midi);
        blocks.add (true, guard);
    }

    // The structural changes take the processor's callback lock, as a preset load does: a band
    // switched on or off, taken into or out of use, a steepness or the gain range once, a band
    // type four times (the suspension around it: the lock, and suspendProcessing's own, twice).
    const std::map<juce::String, std::size_t> callbackLocksPerChange {
        { "-enabled", 1 }, { "-used", 1 }, { "-filterSteep", 1 }, { "gain range", 1 }, { "-filterType", 4 }
    };

    std::cout << "Audio thread path, 200 blocks of 512 samples, 16 dynamic bands:\n"
              << "  processBlock: " << blocks.allocations << " allocations, " << blocks.locks << " mutex locks\n"
              << "  setValue + sendValueChangedMessageToListeners per kind of parameter (calls, changes of value):\n";
    for (const auto& [kind, t] : byKind)
        std::cout << "    " << kind << ": " << t.calls << " calls, " << t.changes << " changes, " << t.allocations
                  << " allocations, " << t.locks << " mutex locks (" << t.calls << " JUCE's listener lock, "
                  << t.locks - t.calls << " the callback lock)\n";

    EXPECT_EQ (blocks.allocations, 0u);
    EXPECT_EQ (blocks.locks, 0u);
    for (const auto& [kind, t] : byKind)
    {
        EXPECT_EQ (t.allocations, 0u) << kind;
        // JUCE's sendValueChangedMessageToListeners takes the parameter's listener lock once a call.
        const auto perChange = callbackLocksPerChange.count (kind) > 0 ? callbackLocksPerChange.at (kind) : 0u;
        EXPECT_EQ (t.locks, t.calls + t.changes * perChange) << kind;
        EXPECT_GT (t.changes, 100u) << kind; // the values did move
    }
    EXPECT_TRUE (p->multiEQ.anyBandDynamic.load());
}
} // namespace
