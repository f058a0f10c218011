#pragma once

#include "EQBandFilter.h"

#include <cmath>

/** Everything that decides how one band sounds, as one value: what the parameters ask for, or what
    a band runs with now. Plain data, read on the audio thread from the band's settings. */
struct BandSetup
{
    enum class Mode { off, cut, staticGain, dynamic };

    bool active = false; // in use and enabled
    int type = EQBandFilter::peak;
    double frequency = 100.0;
    double q = 1.0;
    int sections = 1;
    float gainDb = 0.0f;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    bool expand = false;

    Mode mode() const noexcept
    {
        if (! active)
            return Mode::off;
        if (EQBandFilter::isCutType (type))
            return Mode::cut;
        return EQBandFilter::isDynamicThreshold (thresholdDb) ? Mode::dynamic : Mode::staticGain;
    }

    /** Where a glide from `from` to `to` stands at `position` (0 .. 1): frequency, Q and ratio by
        equal ratios, as a sweep on a logarithmic axis moves, gain and threshold in dB; the rest is
        to's. At 1 it is `to` exactly, not a product of rounding. */
    static BandSetup between (const BandSetup& from, const BandSetup& to, double position) noexcept
    {
        if (position >= 1.0)
            return to;

        BandSetup s = to;
        s.frequency = from.frequency * std::pow (to.frequency / from.frequency, position);
        s.q = from.q * std::pow (to.q / from.q, position);
        s.ratio = (float) (from.ratio * std::pow ((double) to.ratio / from.ratio, position));
        s.gainDb = (float) (from.gainDb + ((double) to.gainDb - from.gainDb) * position);
        s.thresholdDb = (float) (from.thresholdDb + ((double) to.thresholdDb - from.thresholdDb) * position);
        return s;
    }

    bool operator== (const BandSetup& o) const noexcept
    {
        return active == o.active && type == o.type && frequency == o.frequency && q == o.q && sections == o.sections
               && gainDb == o.gainDb && thresholdDb == o.thresholdDb && ratio == o.ratio && expand == o.expand;
    }

    bool operator!= (const BandSetup& o) const noexcept { return ! (*this == o); }
};
