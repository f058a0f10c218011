#pragma once

#include "BandSetup.h"

#include <array>

/** Where a band's gliding parameters stand on their way to the setup it plays. Frequency, Q, gain,
    threshold and ratio each glide from where they stood when their value came, over a time of
    their own: a new value of one leaves the others' glides running as they were, so a frequency
    dragged by hand keeps its pace while an automation lane moves the gain at every block.

    Frequency, Q and ratio move by equal ratios, as a sweep on a logarithmic axis does, gain and
    threshold in dB; at the end of its glide a parameter stands on its value exactly. The settings
    that do not glide (type, steepness, expansion, on or off) are the target's at once. Audio thread
    only; allocates nothing. */
class BandGlide
{
public:
    enum Parameter { frequency, q, gain, threshold, ratio, numParameters };
    using Moved = std::array<bool, numParameters>;

    /** What a new value asks of one parameter. */
    static constexpr int keep = -1; // its glide, if any, runs on as it was
    static constexpr int atOnce = 0; // it stands on its new value from now on

    static double get (const BandSetup& setup, Parameter p) noexcept;
    static void set (BandSetup& setup, Parameter p, double value) noexcept;
    /** Which of the gliding parameters differ between a and b. */
    static Moved moved (const BandSetup& a, const BandSetup& b) noexcept;

    /** Stands still at setup: no glide runs. */
    void settle (const BandSetup& setup) noexcept;

    /** Aims at `to`: each parameter p glides from where it stands now over lengths[p] samples, or
        keeps its glide (keep), or stands on to's value at once (atOnce). A parameter that keeps
        its glide must have the same value in `to` as in the setup aimed at before. */
    void aim (const BandSetup& to, const std::array<int, numParameters>& lengths) noexcept;

    /** The setup aimed at: where every glide ends. */
    const BandSetup& destination() const noexcept { return target; }
    /** Where the band stands `ahead` samples from now. */
    BandSetup at (int ahead) const noexcept;
    /** The gain alone, `ahead` samples from now. */
    float gainAt (int ahead) const noexcept;

    bool isRunning() const noexcept { return samplesLeft() > 0; }
    /** Samples until every parameter has arrived. */
    int samplesLeft() const noexcept;
    int samplesLeft (Parameter p) const noexcept { return std::max (length[(size_t) p] - done[(size_t) p], 0); }

    /** Samples from `offset` (ahead of now) to where the filter is next designed: the next step
        boundary, or a parameter's arrival if that comes first; at most `most`. */
    int pieceLength (int offset, int most, int step) const noexcept;

    void advance (int numSamples) noexcept;

private:
    double positionOf (Parameter p, int ahead) const noexcept;
    double valueOf (Parameter p, int ahead) const noexcept;

    BandSetup from, target;
    std::array<int, numParameters> length {}, done {};
    /** Samples since the glides' steps began: they are counted from when a glide starts while none
        runs, so a glide split across blocks takes the same steps as one in a single block. */
    int stepsFrom = 0;
};
