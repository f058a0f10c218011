#pragma once

#include "BandSetup.h"
#include "BandVoice.h"

/** How one band goes from the setup it plays to the one its parameters ask for, on every path: a
    move of frequency, Q or gain, a type or steepness change, the band switched on or off or taken
    in or out of use, a dynamic band's threshold, ratio or expansion.

    - A move a sweep makes (up to an octave of the prewarped frequency, or of Q, at no more than
      maxGlideOctavesPerSecond) glides: the filter's tuning moves across the block in steps of
      BandVoice::glideStep samples and stands at the new setup at the block's end. Automation
      follows within one block, as it did when each block retuned in place, without the steps
      of a retune in place that rang up to 0.7 dB over at a semitone.
    - Anything else crossfades over 60 ms: the band as it plays (filter, detector and compressor,
      settings and state) plays on at its old setup and fades out, while the new setup starts from
      rest and fades in, with gains that sum to one (the two hear the same input). A recursive
      filter's state belongs to its tuning: a band retuned far in place, or switched on again with
      the state of an old tuning, rang out up to 36 dB above both settings. "Off" is a setup too
      (the dry signal), so switching a band on or off fades as well.
    - A dynamic band that compresses before and after keeps its compressor's gain across the
      change: its slow release rides over the moment a detector started from rest takes to rise.
      An expanding one starts from no gain change: the boost it built at one threshold or ratio,
      applied under the next, rose 13 dB above both.
    - A change that needs a crossfade while one runs waits for its end, and so does a steepness
      change while the filter's own steepness crossfade runs: every sound heard is a mix of two
      whole setups. The change is taken at the first block after the end.

    Audio thread only; allocates nothing. */
class BandTransition
{
public:
    /** What going from one setup to another within one block needs. */
    struct Change
    {
        bool crossfade = false;
        bool reorder = false; // a cut's steepness: the filter's own crossfade
        bool glide = false;
    };

    BandTransition (EQBandFilter& audioFilter, EQBandFilter& detectorFilter, orvane::Compressor<float>& gainComputer) noexcept;
    BandTransition (const BandTransition&) = delete; // the faded-out voice points into the object
    BandTransition& operator= (const BandTransition&) = delete;

    static Change classify (const BandSetup& from, const BandSetup& to, double sampleRate, int numSamples) noexcept;

    /** Gives the band the setup its parameters now ask for, at the start of a block of numSamples.
        Returns false when the change has to wait (see the class comment): the caller asks again at
        the next block. */
    bool change (const BandSetup& wanted, int numSamples) noexcept;

    /** Starts the band at `setup` from rest, without crossfade or glide: a state load, a new band,
        a new sample rate. */
    void settle (const BandSetup& setup) noexcept;

    /** The band over a block in place; fadeLeft and fadeRight hold the faded-out band's block. */
    void process (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch,
                  float* fadeLeft, float* fadeRight, orvane::LevelMeter* meter) noexcept;

    bool isCrossfading() const noexcept { return fading; }
    /** Whether a crossfade of the band's or its cascade's own is running: until it ends, a change
        that needs one waits. */
    bool isSettling() const noexcept { return fading || cascadeFading(); }
    bool isWaiting() const noexcept { return waiting; }
    const BandSetup& sounding() const noexcept { return current; }

    /** Moves beyond these crossfade instead of gliding. */
    static constexpr double maxGlideRatio = 2.0;
    static constexpr double maxGlideOctavesPerSecond = 32.0;
    /** Moves below this ratio (a sixteenth of a semitone) and gain moves below minGlideDb retune in
        place: they are smaller than one step of a glide. */
    static constexpr double minGlideRatio = 1.0036;
    static constexpr float minGlideDb = 0.05f;

private:
    bool cascadeFading() const noexcept;

    BandVoice running;
    EQBandFilter fadeFilter, fadeDetector;
    orvane::Compressor<float> fadeCompressor;
    BandVoice outgoing { fadeFilter, fadeDetector, fadeCompressor };

    BandSetup current, fadeSetup, glideFrom;
    bool gliding = false, fading = false, waiting = false;
    int fadeLength = 1, fadeDone = 0;
};
