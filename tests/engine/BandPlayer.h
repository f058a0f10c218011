#pragma once

#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

/** A processor with band 1 driven as a host drives it, and what the tests that move a band's
    settings compare: the output of one that changes against ones that hold each setting still. */
namespace orvane::test::band_player
{
/** Every parameter of one band. */
struct Setting
{
    const char* type = "Peak"; // a band type list item
    int steepnessDb = 12;      // cut types: 12 .. 96
    double gainDb = 0.0;       // within the default +-18 dB range
    double q = 1.0;
    double thresholdDb = 0.0;
    bool expand = false;
    double frequency = 1000.0;
    double ratio = 4.0;
    bool enabled = true;
    bool inUse = true;

    bool isDynamic() const { return thresholdDb < -0.001 && juce::String (type).contains ("Cut") == false; }
};

inline float normalisedFrequency (double hz)
{
    const double real = std::log (hz / 15.0) / std::log (35000.0 / 15.0);
    return (float) ((real - 0.036) / 0.892);
}

enum class Move { typed, automated };

class Player
{
public:
    static constexpr int maxBlock = 4096;

    Player (double rate, const Setting& s)
    {
        processor->setRateAndBufferSizeDetails (rate, maxBlock);
        processor->prepareToPlay (rate, maxBlock);
        apply (s, Move::automated, true);
    }

    /** Sends the parameters of s that differ from those sent before (all of them with everything),
        in the order a host sends a program. The frequency goes through the band panel's field
        when typed. */
    void apply (const Setting& s, Move move, bool everything = false)
    {
        const auto changed = [&] (auto a, auto b) { return everything || a != b; };
        if (everything || juce::String (s.type) != last.type)
        {
            const int item = juce::StringArray { "Low Cut", "High Cut", "Peak", "Low Shelf", "High Shelf" }.indexOf (s.type) + 1;
            set ("EQ-filterType1", (float) item / 24.0f);
        }
        if (changed (s.steepnessDb, last.steepnessDb))
            set ("EQ-filterSteep1", (float) (s.steepnessDb / 12) / 24.0f);
        if (changed (s.frequency, last.frequency))
        {
            if (move == Move::typed && ! everything)
                processor->multiEQ.setBandFrequency (0, s.frequency);
            else
                set ("EQ-freq1", normalisedFrequency (s.frequency));
        }
        if (changed (s.q, last.q))
            set ("EQ-Bandwidth1", (float) std::sqrt ((s.q - 0.2) / 19.8));
        if (changed (s.gainDb, last.gainDb))
            set ("EQ-gain1", (float) ((s.gainDb + 18.0) / 36.0));
        if (changed (s.thresholdDb, last.thresholdDb))
            set ("EQ-thresh1", (float) (1.0 + s.thresholdDb / 60.0));
        if (changed (s.ratio, last.ratio))
            set ("EQ-ratio1", (float) ((s.ratio - 1.0) / 7.0));
        if (changed (s.expand, last.expand))
            set ("EQ-Dynamic1", s.expand ? 1.0f : 0.0f);
        if (changed (s.enabled, last.enabled))
            set ("EQ-enabled1", s.enabled ? 1.0f : 0.0f);
        if (changed (s.inUse, last.inUse))
            set ("EQ-used1", s.inUse ? 1.0f : 0.0f);
        last = s;
    }

    /** Processes numSamples of the input from `start` into the output. */
    void play (const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL, std::vector<float>& outR,
               int start, int numSamples)
    {
        buffer.setSize (2, numSamples, false, false, true);
        buffer.copyFrom (0, 0, inL.data() + start, numSamples);
        buffer.copyFrom (1, 0, inR.data() + start, numSamples);
        processor->processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), numSamples, outL.begin() + start);
        std::copy_n (buffer.getReadPointer (1), numSamples, outR.begin() + start);
    }

    OrvaneEqAudioProcessor& get() { return *processor; }

    /** Whether band 1 plays a mix of sounds after the last block: a crossfade, not a glide. */
    bool crossfading() const { return processor->multiEQ.getTransition (0).isCrossfading(); }

private:
    void set (const juce::String& id, float normalised)
    {
        auto* parameter = processor->pluginState.findParameter (id);
        EXPECT_NE (parameter, &processor->pluginState.getDummyParameter()) << "no parameter " << id;
        parameter->setValue (normalised);
    }

    std::unique_ptr<OrvaneEqAudioProcessor> processor = std::make_unique<OrvaneEqAudioProcessor>();
    juce::AudioBuffer<float> buffer { 2, maxBlock };
    juce::MidiBuffer midi;
    Setting last;
};

/** Stereo pink noise peaking at about -2 dBFS. */
struct Noise
{
    explicit Noise (int numSamples)
        : left (pinkNoise (numSamples, 11)), right (pinkNoise (numSamples, 12))
    {
        float peak = 0.0f;
        for (auto* channel : { &left, &right })
            for (auto x : *channel)
                peak = std::max (peak, std::abs (x));
        for (auto* channel : { &left, &right })
            for (auto& x : *channel)
                x *= 0.79f / peak;
    }

    int size() const { return (int) left.size(); }

    std::vector<float> left, right;
};

struct Output
{
    explicit Output (int numSamples) : left ((size_t) numSamples), right ((size_t) numSamples) {}

    /** Largest magnitude in [from, to); infinity where a sample is not finite. */
    double peak (int from, int to) const
    {
        double p = 0.0;
        for (const auto* channel : { &left, &right })
            for (int k = std::max (from, 0); k < std::min (to, (int) channel->size()); ++k)
            {
                const double x = (*channel)[(size_t) k];
                if (! std::isfinite (x))
                    return HUGE_VAL;
                p = std::max (p, std::abs (x));
            }
        return p;
    }

    double rms (int from, int to) const
    {
        double sum = 0.0;
        for (const auto* channel : { &left, &right })
            for (int k = from; k < to; ++k)
                sum += (double) (*channel)[(size_t) k] * (*channel)[(size_t) k];
        return std::sqrt (sum / (2.0 * std::max (to - from, 1)));
    }

    double rmsOfDifference (const Output& other, int from, int to) const
    {
        double sum = 0.0;
        for (int k = from; k < to; ++k)
        {
            const double l = (double) left[(size_t) k] - other.left[(size_t) k];
            const double r = (double) right[(size_t) k] - other.right[(size_t) k];
            sum += l * l + r * r;
        }
        return std::sqrt (sum / (2.0 * std::max (to - from, 1)));
    }

    std::vector<float> left, right;
};

/** A band parameter that automation moves, and where it stands on the axis a sweep moves along. */
enum class Parameter { frequency, q, gain, threshold, ratio };

/** Frequency and Q move on a logarithmic axis, as a handle or a host's automation lane does. */
inline bool logarithmic (Parameter p) { return p == Parameter::frequency || p == Parameter::q; }

inline double position (Parameter p, double value) { return logarithmic (p) ? std::log2 (value) : value; }

/** s with parameter p at position x, within the parameter's range. */
inline Setting withPosition (Setting s, Parameter p, double x)
{
    const double v = logarithmic (p) ? std::exp2 (x) : x;
    switch (p)
    {
        case Parameter::frequency: s.frequency = std::clamp (v, 20.0, 20000.0); break;
        case Parameter::q: s.q = std::clamp (v, 0.2, 20.0); break;
        case Parameter::gain: s.gainDb = std::clamp (v, -18.0, 18.0); break;
        case Parameter::threshold: s.thresholdDb = std::clamp (v, -60.0, -0.1); break;
        case Parameter::ratio: s.ratio = std::clamp (v, 1.0, 8.0); break;
    }
    return s;
}

/** The whole input through a player that holds s still, in blocks of blockSize. */
inline Output held (double rate, const Setting& s, const Noise& noise, int blockSize = 512)
{
    Player player (rate, s);
    Output out (noise.size());
    for (int start = 0; start < noise.size(); start += blockSize)
        player.play (noise.left, noise.right, out.left, out.right, start, std::min (blockSize, noise.size() - start));
    return out;
}

/** The loudest difference of `out` from `reference`, in dB of the reference's level, over windows
    of `window` samples from sample `from` to `to`. */
inline double worstDifferenceDb (const Output& out, const Output& reference, int from, int to, int window)
{
    double worst = -HUGE_VAL;
    for (int start = from; start + window <= to; start += window)
        worst = std::max (worst, decibels (out.rmsOfDifference (reference, start, start + window)
                                           / std::max (reference.rms (start, start + window), 1.0e-9)));
    return worst;
}

/** Milliseconds from sample `from` until `out` stays within -40 dB of `target`: the end of the last
    window of 5 ms, in steps of 1 ms, whose difference from target is above that. */
inline double arrivalMs (const Output& out, const Output& target, int from, double rate)
{
    const int window = (int) std::lround (0.005 * rate), hop = (int) std::lround (0.001 * rate);
    int lastFar = from;
    for (int start = from; start + window <= (int) out.left.size(); start += hop)
        if (decibels (out.rmsOfDifference (target, start, start + window) / target.rms (start, start + window)) > -40.0)
            lastFar = start + hop;
    return 1000.0 * (lastFar - from) / rate;
}

/** How a moving parameter's values reach the band. A host sends one at the start of every block;
    an editor's drag, or a host whose automation runs slower than its blocks, sends one on a timer's
    tick, which lands at the first block that starts at or after the tick. */
struct ValueTiming
{
    double intervalSeconds = 0.0; // 0: every block

    bool everyBlock() const { return intervalSeconds <= 0.0; }

    /** The time between two values: a block carries one value at most. */
    double between (double blockSeconds) const { return std::max (intervalSeconds, blockSeconds); }
};

/** A dragged handle in the editor sends a value about every 16 ms. */
constexpr double editorTick = 0.016;
/** A ValueTiming interval: a value at every block. */
constexpr double everyBlock = 0.0;

/** Which blocks carry a value of a parameter that moves for `seconds`, and the time into the move
    each value stands for: every block, or on a timer the latest tick the block is at or after,
    once. The last value stands for the move's end. */
class ValueClock
{
public:
    ValueClock (ValueTiming valueTiming, double moveSeconds) : timing (valueTiming), seconds (moveSeconds) {}

    /** Whether the block that starts t seconds into the move carries a value, and the time into
        the move it stands for. */
    bool valueAt (double t, double& valueTime)
    {
        if (t < 0.0 || ended)
            return false;

        valueTime = t;
        if (! timing.everyBlock())
        {
            const auto tick = (long) std::floor (t / timing.intervalSeconds + 1e-9);
            if (tick < nextTick)
                return false;
            valueTime = (double) tick * timing.intervalSeconds;
            nextTick = tick + 1;
        }
        ended = valueTime >= seconds - 1e-12;
        valueTime = std::min (valueTime, seconds);
        return true;
    }

    /** Whether the value of the move's end has come. */
    bool hasEnded() const { return ended; }

private:
    ValueTiming timing;
    double seconds;
    long nextTick = 0;
    bool ended = false;
};

/** Plays the whole input in blocks of blockSize while a parameter moves for `seconds` from
    startSample on and then holds: settingAt (t) is the band's setting t seconds into the move. On a
    timer, a block carries the value of the latest tick it is at or after. Returns the first sample
    of the block that carried the final value. */
template <typename SettingAt>
int playMoving (Player& player, const Noise& noise, Output& out, double rate, int blockSize, ValueTiming timing,
                int startSample, double seconds, SettingAt&& settingAt, int* crossfadingBlocks = nullptr)
{
    int stop = -1;
    ValueClock clock (timing, seconds);
    for (int first = 0; first < noise.size(); first += blockSize)
    {
        double valueTime = 0.0;
        if (clock.valueAt ((double) (first - startSample) / rate, valueTime))
        {
            player.apply (settingAt (valueTime), Move::automated);
            if (clock.hasEnded())
                stop = first;
        }
        player.play (noise.left, noise.right, out.left, out.right, first, std::min (blockSize, noise.size() - first));
        if (crossfadingBlocks != nullptr && first >= startSample && player.crossfading())
            ++*crossfadingBlocks;
    }
    return stop;
}
} // namespace orvane::test::band_player
