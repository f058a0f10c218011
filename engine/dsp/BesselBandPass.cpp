#include "BesselBandPass.h"

#include "BesselPrototype.h"
#include "DesignLimits.h"

#include <algorithm>
#include <cmath>

namespace orvane::dsp
{
BesselBandPass::BesselBandPass() noexcept : BesselBandPass (Parameters {})
{
}

BesselBandPass::BesselBandPass (const Parameters& initial, int interval) noexcept
    : target (initial), redesignInterval (std::max (1, interval))
{
    if (! (std::isfinite (target.sampleRate) && target.sampleRate > 0.0))
        target.sampleRate = 44100.0;
    target.order = std::clamp (target.order, 1, maxOrder);
    startCentre = target.centreFrequency;
    startBandwidth = target.bandwidth;
    design (target.centreFrequency, target.bandwidth, sections);
}

void BesselBandPass::setParameter (ParameterId id, double value) noexcept
{
    switch (id)
    {
        case ParameterId::sampleRate:
            if (std::isfinite (value) && value > 0.0 && value != target.sampleRate)
            {
                target.sampleRate = value;
                designAt (glideDone, sections);
            }
            break;

        case ParameterId::order:
        {
            const int newOrder = std::isfinite (value) ? (int) std::clamp (value, 1.0, (double) maxOrder) : target.order;
            if (newOrder != target.order)
            {
                target.order = newOrder;
                designAt (glideDone, sections);
            }
            break;
        }

        case ParameterId::centreFrequency:
            if (std::isfinite (value) && value != target.centreFrequency)
            {
                restartGlide();
                target.centreFrequency = value;
            }
            break;

        case ParameterId::bandwidth:
            if (std::isfinite (value) && value != target.bandwidth)
            {
                restartGlide();
                target.bandwidth = value;
            }
            break;
    }
}

void BesselBandPass::setParameters (const Parameters& p) noexcept
{
    setParameter (ParameterId::sampleRate, p.sampleRate);
    setParameter (ParameterId::order, p.order);
    setParameter (ParameterId::centreFrequency, p.centreFrequency);
    setParameter (ParameterId::bandwidth, p.bandwidth);
}

double BesselBandPass::getCurrentCentreFrequency() const noexcept
{
    return startCentre + (target.centreFrequency - startCentre) * glidePosition (glideDone);
}

double BesselBandPass::getCurrentBandwidth() const noexcept
{
    return startBandwidth + (target.bandwidth - startBandwidth) * glidePosition (glideDone);
}

double BesselBandPass::glidePosition (double samplesDone) const noexcept
{
    return std::min (samplesDone / glideLength, 1.0);
}

void BesselBandPass::finishGlide() noexcept
{
    glideDone = glideLength;
    startCentre = target.centreFrequency;
    startBandwidth = target.bandwidth;
    design (target.centreFrequency, target.bandwidth, sections);
}

void BesselBandPass::restartGlide() noexcept
{
    // The new glide starts where the running one has got to, so the parameters never jump.
    startCentre = getCurrentCentreFrequency();
    startBandwidth = getCurrentBandwidth();
    glideDone = 0;
}

void BesselBandPass::designAt (double samplesDone, Section* out) noexcept
{
    const double t = glidePosition (samplesDone);
    design (startCentre + (target.centreFrequency - startCentre) * t,
            startBandwidth + (target.bandwidth - startBandwidth) * t, out);
}

void BesselBandPass::process (float* leftData, float* rightData, int numSamples) noexcept
{
    int done = 0;
    while (done < numSamples && isGliding())
    {
        // Sample j of a run (1-based) belongs to glide position glideDone + j: the coefficients step
        // from the design in use to the exact design at the run's last sample.
        const int run = std::min ({ redesignInterval, glideLength - glideDone, numSamples - done });
        designAt (glideDone + run, runEnd);
        const double perSample = 1.0 / run;
        for (int s = 0; s < numSections; ++s)
        {
            steps[s].gain = (runEnd[s].gain - sections[s].gain) * perSample;
            steps[s].a1 = (runEnd[s].a1 - sections[s].a1) * perSample;
            steps[s].a2 = (runEnd[s].a2 - sections[s].a2) * perSample;
        }
        processRun<true> (leftData + done, rightData + done, run);
        std::copy (runEnd, runEnd + numSections, sections);
        glideDone += run;
        done += run;

        if (! isGliding())
        {
            startCentre = target.centreFrequency;
            startBandwidth = target.bandwidth;
        }
    }

    if (done < numSamples)
        processRun<false> (leftData + done, rightData + done, numSamples - done);

    // A state that overflowed would keep the detector silent for good; start again from rest.
    for (int s = 0; s < numSections; ++s)
    {
        if (! (std::isfinite (left[s].w1) && std::isfinite (left[s].w2)
               && std::isfinite (right[s].w1) && std::isfinite (right[s].w2)))
        {
            reset();
            break;
        }
    }
}

template <typename Pair>
void BesselBandPass::processRampSideBySide (float* leftData, float* rightData, int numSamples) noexcept
{
    constexpr int n = bandPassSteadyOrder;

    // processRun<true> for the detector's order, both channels side by side and the coefficients
    // stepping in registers instead of memory.
    Pair gain[n], a1[n], a2[n], stepGain[n], stepA1[n], stepA2[n], w1[n], w2[n];
    for (int s = 0; s < n; ++s)
    {
        gain[s] = Pair::both (sections[s].gain);
        a1[s] = Pair::both (sections[s].a1);
        a2[s] = Pair::both (sections[s].a2);
        stepGain[s] = Pair::both (steps[s].gain);
        stepA1[s] = Pair::both (steps[s].a1);
        stepA2[s] = Pair::both (steps[s].a2);
        w1[s] = Pair::of (left[s].w1, right[s].w1);
        w2[s] = Pair::of (left[s].w2, right[s].w2);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Section s takes gain(s-1) * (w(s-1) - w2(s-1)); written as gain * w less everything that
        // does not wait on w, the path from one section to the next is one multiply and one subtract.
        Pair carried = Pair::of ((double) leftData[i], (double) rightData[i]);
        Pair subtract = Pair::both (0.0);
        for (int s = 0; s < n; ++s)
        {
            gain[s] = gain[s] + stepGain[s];
            a1[s] = a1[s] + stepA1[s];
            a2[s] = a2[s] + stepA2[s];
            const Pair feedback = a1[s] * w1[s] + a2[s] * w2[s];
            const Pair w = carried - (subtract + feedback);
            subtract = gain[s] * w2[s];
            carried = gain[s] * w;
            w2[s] = w1[s];
            w1[s] = w;
        }
        const Pair x = carried - subtract;
        leftData[i] = x.getLeftFloat();
        rightData[i] = x.getRightFloat();
    }

    for (int s = 0; s < n; ++s)
    {
        sections[s].gain = gain[s].getLeft();
        sections[s].a1 = a1[s].getLeft();
        sections[s].a2 = a2[s].getLeft();
        left[s].w1 = w1[s].getLeft();
        right[s].w1 = w1[s].getRight();
        left[s].w2 = w2[s].getLeft();
        right[s].w2 = w2[s].getRight();
    }
}

template <bool ramp>
void BesselBandPass::processRun (float* leftData, float* rightData, int numSamples) noexcept
{
    if constexpr (! ramp)
    {
        if (processSteadyAlongside (leftData, rightData, leftData, rightData, numSamples, [] (int) {}))
            return;
    }
    else
    {
        if (numSections == bandPassSteadyOrder)
        {
           #if ORVANE_HAS_SSE2
            if (vectorPath)
                return processRampSideBySide<Sse2DoublePair> (leftData, rightData, numSamples);
           #endif
            return processRampSideBySide<PortableDoublePair> (leftData, rightData, numSamples);
        }
    }

    const int n = numSections;
    for (int i = 0; i < numSamples; ++i)
    {
        double l = leftData[i];
        double r = rightData[i];
        for (int s = 0; s < n; ++s)
        {
            Section& c = sections[s];
            if constexpr (ramp)
            {
                c.gain += steps[s].gain;
                c.a1 += steps[s].a1;
                c.a2 += steps[s].a2;
            }

            ChannelState& sl = left[s];
            ChannelState& sr = right[s];

            const double wl = l - c.a1 * sl.w1 - c.a2 * sl.w2;
            const double wr = r - c.a1 * sr.w1 - c.a2 * sr.w2;
            l = c.gain * (wl - sl.w2);
            r = c.gain * (wr - sr.w2);
            sl.w2 = sl.w1;
            sl.w1 = wl;
            sr.w2 = sr.w1;
            sr.w1 = wr;
        }
        leftData[i] = (float) l;
        rightData[i] = (float) r;
    }
}

void BesselBandPass::reset() noexcept
{
    for (int s = 0; s < maxOrder; ++s)
    {
        left[s] = {};
        right[s] = {};
    }
}

std::complex<double> BesselBandPass::response (double cyclesPerSample) const noexcept
{
    const double w = 2.0 * M_PI * cyclesPerSample;
    const std::complex<double> z1 (std::cos (w), -std::sin (w));
    const auto z2 = z1 * z1;
    std::complex<double> h (1.0, 0.0);
    for (int s = 0; s < numSections; ++s)
        h *= sections[s].gain * (1.0 - z2) / (1.0 + sections[s].a1 * z1 + sections[s].a2 * z2);
    return h;
}

void BesselBandPass::design (double centreHz, double bandwidthHz, Section* out) noexcept
{
    using Complex = std::complex<double>;
    const double fs = target.sampleRate;

    // Band edges, held inside (0, Nyquist) and kept apart so the transform stays defined.
    const double centre = DesignLimits::limitFrequency (centreHz, fs);
    const double halfWidth = std::fmax (0.5 * bandwidthHz, 0.0);
    double lower = std::fmax (centre - halfWidth, DesignLimits::minNormalisedFrequency * fs);
    const double upper = std::fmin (centre + halfWidth, DesignLimits::maxNormalisedFrequency * fs);
    if (! (upper > lower * 1.0001))
        lower = upper / 1.0001;

    // Prewarped analog edges; the low-pass to band-pass transform s -> (s^2 + w0^2) / (s bw) puts the
    // prototype's -3 dB point (1 rad/s) on both of them.
    const double w1 = std::tan (M_PI * lower / fs);
    const double w2 = std::tan (M_PI * upper / fs);
    const double w0Squared = w1 * w2;
    const double bw = w2 - w1;

    // The digital centre, where every section is normalised to unity: tan (w0 / 2) = sqrt (w0^2).
    const double cosCentre = (1.0 - w0Squared) / (1.0 + w0Squared);
    const double sinCentre = 2.0 * std::sqrt (w0Squared) / (1.0 + w0Squared);
    const Complex zc1 (cosCentre, -sinCentre);
    const Complex zc2 = zc1 * zc1;
    const double numeratorAtCentre = 2.0 * sinCentre; // |1 - z^-2| at the centre

    // The glide designs every few samples: the bilinear map and the magnitudes are written out, as
    // the library's complex division and hypot guard against ranges these values never reach.
    auto bilinear = [] (Complex s) noexcept
    {
        const double re = s.real(), im = s.imag();
        const double denominator = (1.0 - re) * (1.0 - re) + im * im;
        return Complex (((1.0 + re) * (1.0 - re) - im * im) / denominator, (2.0 * im) / denominator);
    };

    // The principal square root, as std::sqrt gives it, without its guards for extreme ranges.
    auto principalRoot = [] (Complex z) noexcept
    {
        const double magnitude = std::sqrt (z.real() * z.real() + z.imag() * z.imag());
        const double re = std::sqrt (std::fmax (0.5 * (magnitude + z.real()), 0.0));
        const double im = std::sqrt (std::fmax (0.5 * (magnitude - z.real()), 0.0));
        return Complex (re, std::signbit (z.imag()) ? -im : im);
    };

    int count = 0;
    auto addSection = [&] (Complex s1, Complex s2)
    {
        const Complex z1 = bilinear (s1);
        const Complex z2 = bilinear (s2);
        Section& sec = out[count++];
        sec.a1 = -(z1.real() + z2.real());
        sec.a2 = z1.real() * z2.real() - z1.imag() * z2.imag();
        const Complex atCentre = 1.0 + sec.a1 * zc1 + sec.a2 * zc2;
        sec.gain = std::sqrt (atCentre.real() * atCentre.real() + atCentre.imag() * atCentre.imag()) / numeratorAtCentre;
    };

    const int order = target.order;
    const Complex* poles = BesselPrototype::getPoles (order);
    for (int i = 0; i < BesselPrototype::getNumListedPoles (order); ++i)
    {
        // Each prototype pole p gives the two band-pass poles s with s^2 - p bw s + w0^2 = 0.
        const Complex half = poles[i] * (0.5 * bw);
        const Complex root = principalRoot (half * half - w0Squared);
        const Complex sa = half + root;
        const Complex sb = half - root;

        if (poles[i].imag() > 0.0)
        {
            // p and its conjugate: four poles, two conjugate pairs.
            addSection (sa, std::conj (sa));
            addSection (sb, std::conj (sb));
        }
        else
        {
            // A real p: either a conjugate pair or two real poles.
            addSection (sa, sb);
        }
    }
    numSections = count;
}
} // namespace orvane::dsp
