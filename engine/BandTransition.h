#pragma once

#include "BandGlide.h"
#include "BandSetup.h"
#include "BandVoice.h"
#include "FadingVoice.h"

#include <array>

/** How one band goes from the setup it plays to the one its parameters ask for, on every path: a
    move of frequency, Q or gain, a type or steepness change, the band switched on or off or taken
    in or out of use, a dynamic band's threshold, ratio or expansion.

    - A move is judged by how fast the parameter travels: against the time since the value before
      it (at most maxGlideSeconds), not against the block it lands in. A move a sweep or a
      dragged handle makes (up to an octave of the prewarped frequency, or of Q, at no more than
      maxGlideOctavesPerSecond) glides over that time, across as many blocks as it takes, from
      where the band stands to the new value: the filter's tuning moves in steps of
      BandVoice::glideStep samples. Values that arrive every 16 ms are followed one interval
      behind, without steps, whatever the block size. Gains always glide, and so do a
      compressing band's threshold and ratio; an expanding band's glide while they move little.
    - Each parameter glides on its own time (BandGlide). A parameter that did not move keeps its
      glide and is not judged again: a frequency dragged by hand while a lane plays the gain at
      every block glides as it does alone.
    - Anything else crossfades over 60 ms: the band as it plays goes on at its tuning as a
      FadingVoice and fades out, while the band starts again from rest at the new setup and fades
      in, with gains that sum to one (they hear the same input). A recursive filter's state
      belongs to its tuning: a band retuned far in place, or switched on again with the state of an
      old tuning, rang out up to 36 dB above both settings. "Off" is a setup too (the dry signal),
      so switching a band on or off fades as well. A dynamic band starts with no gain change: the
      boost an expander built at one threshold or ratio, applied under the next, rose 13 dB above
      both. A compressing band whose detector starts from rest fades in only once the detector has
      had the time to rise.
    - No change waits. One that needs a crossfade while others run takes the band's place at once:
      the sound it replaces fades out from the weight it had reached, on its own schedule, beside
      those fading already. Only when maxFadingVoices are still fading (that many far jumps within
      one crossfade) does a further one wait for the first of them to end.

    Audio thread only; allocates nothing. */
class BandTransition
{
public:
    /** What going from one setup to another needs. */
    struct Change
    {
        bool crossfade = false;
        bool glide = false;
    };

    /** Buffers for a band while voices fade, each of fadeBlock samples. */
    struct FadeBuffers
    {
        float* inputLeft;
        float* inputRight;
        float* voiceLeft;
        float* voiceRight;
    };

    static constexpr int fadeBlock = 512;
    static constexpr int maxFadingVoices = 3;

    BandTransition (EQBandFilter& audioFilter, EQBandFilter& detectorFilter, orvane::Compressor<float>& gainComputer) noexcept;

    /** How long the parameters took to get where they are asked to be: the time since each one's
        value before. */
    struct Durations
    {
        double frequencySeconds, qSeconds;
    };

    /** What going from `from` to `to` needs when the frequency and Q moves take the given times. */
    static Change classify (const BandSetup& from, const BandSetup& to, double sampleRate, Durations durations) noexcept;

    /** Gives the band the setup its parameters now ask for, at the start of a block. Returns false
        only when the change has to wait (see the class comment): the caller asks again at the next
        block. */
    bool change (const BandSetup& wanted) noexcept;

    /** Starts the band at `setup` from rest, without crossfade or glide: a state load, a new band,
        a new sample rate. */
    void settle (const BandSetup& setup) noexcept;

    /** The band over a block in place. */
    void process (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch, const FadeBuffers& buffers,
                  orvane::LevelMeter* meter) noexcept;

    bool isCrossfading() const noexcept;
    bool isGliding() const noexcept { return glide.isRunning(); }
    /** Whether the band is still on its way to its setup: a glide or a crossfade runs. */
    bool isSettling() const noexcept { return isGliding() || isCrossfading(); }
    bool isWaiting() const noexcept { return waiting; }
    /** The setup the band is playing or on its way to. */
    const BandSetup& sounding() const noexcept { return current; }
    /** Where the band's glide stands now (the setup itself when it does not glide). */
    BandSetup standing() const noexcept { return glide.at (0); }

    /** Moves beyond these crossfade instead of gliding. */
    static constexpr double maxGlideRatio = 2.0;
    static constexpr double maxGlideOctavesPerSecond = 32.0;
    /** An expanding band's threshold and ratio glide within these; beyond, the boost it built at one
        setting would be heard under the next. */
    static constexpr float maxExpanderGlideDb = 6.0f;
    static constexpr double maxExpanderGlideRatio = 1.5;
    /** The longest a glide takes: a value that comes after a pause is reached as soon as a
        crossfade would reach it. */
    static constexpr double maxGlideSeconds = 0.06;
    /** Moves below this ratio (a sixteenth of a semitone) and gain or threshold moves below
        minGlideDb retune in place when no glide runs: they are smaller than one step of a glide. */
    static constexpr double minGlideRatio = 1.0036;
    static constexpr float minGlideDb = 0.05f;

private:
    void runSounding (float* left, float* right, int numSamples, const BandVoice::Scratch&, orvane::LevelMeter*) noexcept;
    void processFading (float* left, float* right, int numSamples, const BandVoice::Scratch&, const FadeBuffers&,
                        orvane::LevelMeter*) noexcept;
    int maxGlideSamples() const noexcept;

    BandVoice running;
    std::array<FadingVoice, maxFadingVoices> fading;

    BandSetup current;
    BandGlide glide;
    bool waiting = false;

    /** Samples since each of the gliding parameters last changed, at most maxGlideSamples(): a move
        is judged against its own parameter's time, so that automation of another parameter in
        between does not make it look fast. */
    std::array<int, BandGlide::numParameters> samplesSinceChange {};
    /** Takes the time since each parameter that moved last changed (0 for the others), and
        starts counting it anew. */
    std::array<int, BandGlide::numParameters> takeIntervals (const BandGlide::Moved& moved) noexcept;
};
