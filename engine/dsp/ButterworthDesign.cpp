/*
 * Turns a kind, order, cutoff and sample rate into Butterworth second-order sections by the
 * bilinear transform with a prewarped cutoff. Every setter stores its value and calls redesign,
 * which rewrites the fixed sections array through the static designSections, so the stored
 * settings and the sections agree. The response method multiplies the responses of the sections in
 * use.
 */
#include "ButterworthDesign.h"

#include "DesignLimits.h"

#include <algorithm>
#include <cmath>

namespace orvane::dsp
{
ButterworthDesign::ButterworthDesign (Kind k) noexcept : kind (k)
{
    redesign();
}

void ButterworthDesign::setup (double newSampleRate, int newOrder, double cutoffHz) noexcept
{
    sampleRate = newSampleRate;
    order = std::clamp (newOrder, 1, maxOrder);
    cutoff = cutoffHz;
    redesign();
}

void ButterworthDesign::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    redesign();
}

void ButterworthDesign::setOrder (int newOrder) noexcept
{
    order = std::clamp (newOrder, 1, maxOrder);
    redesign();
}

void ButterworthDesign::setCutoffFrequency (double cutoffHz) noexcept
{
    cutoff = cutoffHz;
    redesign();
}

std::complex<double> ButterworthDesign::response (double cyclesPerSample) const noexcept
{
    std::complex<double> h (1.0, 0.0);
    for (int i = 0; i < numSections; ++i)
        h *= sections[i].response (cyclesPerSample);
    return h;
}

void ButterworthDesign::redesign() noexcept
{
    numSections = designSections (kind, order, cutoff, sampleRate, sections);
}

int ButterworthDesign::designSections (Kind kind, int order, double cutoffHz, double sampleRate, Biquad* out) noexcept
{
    order = std::clamp (order, 1, maxOrder);
    // A sample rate that is not positive, or is NaN, is designed at 44100 Hz, so the tan argument
    // stays finite.
    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;

    // Prewarped analog cutoff; tan keeps its precision at low frequencies where 1 - cos would not.
    const double k = std::tan (M_PI * DesignLimits::limitFrequency (cutoffHz, fs) / fs);
    const double kk = k * k;
    const bool lowPass = kind == Kind::lowPass;

    const int numPairs = order / 2;
    const bool odd = (order % 2) != 0;

    // For an odd order the offset skips the real pole at angle 0: order 3 gives one pair at pi/3,
    // so Q = 1, plus the first-order section.
    for (int i = 0; i < numPairs; ++i)
    {
        // Angle of the pole pair from the negative real axis; 1 / Q = 2 cos (angle).
        const double angle = (2 * i + 1 + (odd ? 1 : 0)) * M_PI / (2.0 * order);
        const double kOverQ = 2.0 * std::cos (angle) * k;
        // Example: fs 48000 and cutoff 12000 give k = 1; order 2 then has kOverQ = 1.414 and norm
        // = 0.293, so b0 = 0.293, b1 = 0.586, a1 = 0 and a2 = 0.172.
        const double norm = 1.0 / (1.0 + kOverQ + kk);

        Biquad& s = out[i];
        if (lowPass)
        {
            s.b0 = kk * norm;
            s.b1 = 2.0 * s.b0;
            s.b2 = s.b0;
        }
        else
        {
            s.b0 = norm;
            s.b1 = -2.0 * norm;
            s.b2 = norm;
        }
        s.a1 = 2.0 * (kk - 1.0) * norm;
        s.a2 = (1.0 - kOverQ + kk) * norm;
    }

    if (odd)
    {
        const double norm = 1.0 / (1.0 + k);
        Biquad& s = out[numPairs];
        s.b0 = lowPass ? k * norm : norm;
        s.b1 = lowPass ? s.b0 : -norm;
        s.b2 = 0.0;
        s.a1 = (k - 1.0) * norm;
        s.a2 = 0.0;
    }

    return numPairs + (odd ? 1 : 0);
}
} // namespace orvane::dsp
