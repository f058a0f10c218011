#pragma once

#include "EQBandFilter.h"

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

    bool operator== (const BandSetup& o) const noexcept
    {
        return active == o.active && type == o.type && frequency == o.frequency && q == o.q && sections == o.sections
               && gainDb == o.gainDb && thresholdDb == o.thresholdDb && ratio == o.ratio && expand == o.expand;
    }

    bool operator!= (const BandSetup& o) const noexcept { return ! (*this == o); }
};
