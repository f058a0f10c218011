#pragma once

#include "BandGlide.h"
#include "BandSetup.h"
#include "Compressor.h"
#include "EQBandFilter.h"
#include "GainComputer.h"
#include "LevelMeter.h"

#include <algorithm>

/** The band's sound that plays now: its audio filter, its detector and its compressor, run over a
    block in place, at one setup or gliding from one setup to another. When a change replaces it,
    BandTransition hands what it plays to a FadingVoice and starts it again from rest at the new
    setup. The voice owns none of the three: it runs the objects it is given. Audio thread only,
    allocates nothing. */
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
        steepness crossfade ended, the compressor at no reduction. The detector starts from rest at
        its band when that band moved (or always, with detectorFromRest); else it runs on, its level
        being what it was. Returns whether the detector started from rest. */
    bool startFromRest (const BandSetup& setup, bool detectorFromRest) noexcept;

    /** Takes setup's settings without a crossfade: the detector glides to its band by itself, the
        compressor takes the ratio. The filter's frequency, Q and gain are set at once with
        tuneFilter, else glide() moves them. */
    void retune (const BandSetup& setup, bool tuneFilter) noexcept;

    /** Runs numSamples in place at `setup`. The detector's level goes to meter, when given. */
    void process (const BandSetup& setup, float* left, float* right, int numSamples, const Scratch& scratch,
                  orvane::LevelMeter* meter) noexcept;

    /** Runs numSamples in place while `path` moves the filter's frequency, Q and gain and the
        compressor's threshold and ratio: they are set every glideStep samples where the glide
        stands at the end of the step (or at a parameter's arrival), and stand on the setup aimed
        at exactly once every parameter has arrived. Does not advance the path. */
    void glide (const BandGlide& path, float* left, float* right, int numSamples, const Scratch& scratch,
                orvane::LevelMeter* meter) noexcept;

    static void replaceNonFinite (float* data, int numSamples) noexcept;

    /** The detector's band of the input, in the scratch's side-chain buffers, every sample finite. */
    static void detect (orvane::dsp::BesselBandPass& bandPass, const float* left, const float* right, int numSamples,
                        const Scratch& scratch) noexcept;

    /** A dynamic band's gain in dB for each sample, into the scratch's gain buffer: the gain
        computer's change on the side-chain buffers (reversed when expanding, sign -1) added to the
        static gain. */
    static void dynamicGains (orvane::GainComputer& gainComputer, float sign, float gainDb, int numSamples,
                              const Scratch& scratch) noexcept;

    /** Samples between two designs of a gliding filter: a sweep applied every 16 samples followed
        an ideal sweep within the precision of what is heard. */
    static constexpr int glideStep = 16;

    const EQBandFilter& getFilter() const noexcept { return *filter; }
    const EQBandFilter& getDetector() const noexcept { return *detector; }
    const orvane::GainComputer& getGainComputer() const noexcept { return compressor->computer(); }

private:
    void runDetector (const float* left, const float* right, int numSamples, const Scratch&, orvane::LevelMeter*) noexcept;
    void runStatic (float* left, float* right, int numSamples, const Scratch&, orvane::LevelMeter*) noexcept;
    void runDynamic (const BandSetup& setup, float* left, float* right, int numSamples, const Scratch&,
                     orvane::LevelMeter*) noexcept;
    void glideDynamic (const BandGlide& path, float* left, float* right, int numSamples, const Scratch&,
                       orvane::LevelMeter*) noexcept;
    /** Gives the detector setup's band; returns whether it moved. */
    bool moveDetector (const BandSetup& setup) noexcept;
    /** The compressor at setup's threshold and ratio. */
    void tuneCompressor (const BandSetup& setup) noexcept;

    /** Runs step (start, length, at) over the block in pieces that end on the glide's steps, with
        `at` where the glide stands at the end of the piece; the filter's frequency, Q and gain are
        set there before each piece. */
    template <typename Step>
    void glideSteps (const BandGlide& path, int numSamples, Step&& step) noexcept
    {
        for (int start = 0; start < numSamples;)
        {
            const int length = path.pieceLength (start, numSamples - start, glideStep);
            const auto at = path.at (start + length);
            filter->frequency = at.frequency;
            filter->q = at.q;
            filter->gainDb = at.gainDb;
            step (start, length, at);
            start += length;
        }
    }

    EQBandFilter* filter;
    EQBandFilter* detector;
    orvane::Compressor<float>* compressor;
};
