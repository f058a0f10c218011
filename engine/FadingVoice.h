#pragma once

#include "BandSetup.h"
#include "BandVoice.h"
#include "BesselBandPass.h"
#include "GainComputer.h"

#include <variant>

/** A band's sound at the moment a change replaced it, playing on at that tuning while it fades
    out on its own schedule: its weight falls by 1 / fadeLength per sample from whatever it had
    when it was replaced, so a voice that had only begun to fade in leaves as quickly as it came.

    It keeps only what that sound needs to go on: a cut's sections, a static band's biquad, or a
    dynamic band's biquad shape, detector and gain computer, with their states. Taking a band's
    place costs a copy of those, never a buffer. Audio thread only; allocates nothing. */
class FadingVoice
{
public:
    /** Takes the sound `voice` plays at `setup` (where its glide stands, if it glides), at `weight`. */
    void capture (const BandVoice& voice, const BandSetup& setup, double weight) noexcept;

    /** Drops the voice at once (a start from rest). */
    void clear() noexcept { weight = 0.0; held = 0; sound = Dry {}; }

    bool isActive() const noexcept { return weight > 0.0; }
    /** The weight at the next sample. */
    double getWeight() const noexcept { return weight; }

    /** Keeps the weight where it is for the next numSamples samples before it goes on falling. */
    void holdFor (int numSamples) noexcept { held = std::max (held, numSamples); }

    /** The voice's weight at sample k of the next block: after what it holds, it falls by `step`
        per sample to 0. */
    double weightAt (int k, double step) const noexcept { return std::max (0.0, weight - std::max (k - held, 0) * step); }

    /** Runs numSamples of the input into out (which may be the input). The scratch's side-chain
        and gain buffers are used on the way. */
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                  const BandVoice::Scratch& scratch) noexcept;

    /** Moves the weight on by numSamples samples. */
    void advance (int numSamples, double step) noexcept;

private:
    struct Dry {};

    struct Cut
    {
        int numSections = 0;
        EQBandFilter::Section sections[EQBandFilter::maxSections];
    };

    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double state[4];
    };

    struct Dynamic
    {
        /** Built from the voice in place: its detector is the largest part, copied once. */
        Dynamic (const BandVoice& voice, const BandSetup& setup) noexcept;

        EQBandFilter::GainShape shape;
        double state[4];
        float gainDb;
        float sign;
        orvane::dsp::BesselBandPass detector;
        orvane::GainComputer gainComputer;
    };

    std::variant<Dry, Cut, Biquad, Dynamic> sound;
    double weight = 0.0;
    int held = 0;
};
