#pragma once

#include "BandSetup.h"
#include "Compressor.h"
#include "EQBandFilter.h"
#include "LevelMeter.h"

#include <algorithm>

/** One band's sound at one setup: its audio filter, its detector and its compressor, run over a
    block in place. A band has the voice that plays now; while it crossfades, BandTransition runs a
    second one, a copy of the band as it played before, on the same input. The voice owns none of
    the three: it runs the objects it is given. Audio thread only, allocates nothing. */
class BandVoice
{
public:
    /** Work buffers of at least a block's length, shared by the voices that run one after the other. */
    struct Scratch
    {
        float* sideLeft;
        float* sideRight;
        float* gainsDb;
    };

    BandVoice (EQBandFilter& audioFilter, EQBandFilter& detectorFilter, orvane::Compressor<float>& gainComputer) noexcept
        : filter (&audioFilter), detector (&detectorFilter), compressor (&gainComputer) {}

    /** The band at `setup` with nothing left of what it played before: filter states cleared,
        steepness crossfade ended, the compressor at no reduction unless keepCompressor. The detector
        starts from rest at its band when that band moved (or always, with detectorFromRest); else
        it runs on, its level being what it was. */
    void startFromRest (const BandSetup& setup, bool keepCompressor, bool detectorFromRest) noexcept;

    /** Takes setup's settings without a crossfade: the detector glides to its band by itself, a
        cut's steepness change starts the filter's own crossfade, the compressor takes the ratio.
        The filter's frequency, Q and gain are set at once with tuneFilter, else process() glides
        them. */
    void retune (const BandSetup& setup, bool tuneFilter) noexcept;

    /** Runs numSamples in place at `setup`. With `from`, the filter's frequency, Q and gain move
        from from's to setup's across the block, in steps of glideStep samples, and stand at
        setup's exactly at its end. The detector's level goes to meter, when given. */
    void process (const BandSetup& setup, const BandSetup* from, float* left, float* right, int numSamples,
                  const Scratch& scratch, orvane::LevelMeter* meter) noexcept;

    /** Gives this voice's filter, detector and compressor what the other's hold: settings and state. */
    void copyFrom (const BandVoice& other) noexcept;

    static void replaceNonFinite (float* data, int numSamples) noexcept;

    /** Samples between two designs of a gliding filter: a sweep applied every 16 samples followed
        an ideal sweep within the precision of what is heard. */
    static constexpr int glideStep = 16;

    EQBandFilter& getFilter() const noexcept { return *filter; }

private:
    void runDetector (const float* left, const float* right, int numSamples, const Scratch&, orvane::LevelMeter*) noexcept;
    void runStatic (float* left, float* right, int numSamples, const Scratch&, orvane::LevelMeter*) noexcept;
    void runDynamic (const BandSetup& setup, const BandSetup* from, float* left, float* right, int numSamples,
                     const Scratch&, orvane::LevelMeter*) noexcept;
    /** Gives the detector setup's band; returns whether it moved. */
    bool moveDetector (const BandSetup& setup) noexcept;
    /** Sets the filter's frequency, Q and gain where a glide from `from` to setup stands after
        `done` of numSamples samples: exactly setup's at the end. */
    void tuneAt (const BandSetup& setup, const BandSetup& from, int done, int numSamples) noexcept;

    /** Runs step (start, length) over the block in pieces of glideStep samples, the filter tuned
        for each piece where the glide stands at its end. */
    template <typename Step>
    void glide (const BandSetup& setup, const BandSetup& from, int numSamples, Step&& step) noexcept
    {
        for (int start = 0; start < numSamples; start += glideStep)
        {
            const int length = std::min (glideStep, numSamples - start);
            tuneAt (setup, from, start + length, numSamples);
            step (start, length);
        }
    }

    EQBandFilter* filter;
    EQBandFilter* detector;
    orvane::Compressor<float>* compressor;
};
