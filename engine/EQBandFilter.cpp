#include "EQBandFilter.h"

#include "DesignLimits.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using orvane::dsp::ButterworthDesign;
using orvane::dsp::DesignLimits;

namespace
{
// Gains beyond this are not music; holding them here keeps every coefficient set finite.
constexpr double maxAbsGainDb = 150.0;
// Keeps alpha = sin (w) / (2Q) finite for any Q written into the filter.
constexpr double minQ = 0.01;
// 10^(dB/40) = exp (dB * ln 10 / 40).
constexpr double dbToLnA = 2.302585092994045684 / 40.0;

double limitGain (double db) noexcept
{
    return std::fmin (std::fmax (db, -maxAbsGainDb), maxAbsGainDb);
}

/** 2^p from the exponent bits: a rational fit of 2^z on the fraction, relative error below 5e-5. */
double pow2Fast (double p) noexcept
{
    p = std::fmin (std::fmax (p, -1022.0), 1023.0); // also takes a NaN to -1022
    const double w = std::floor (p);
    const double z = p - w;
    const double v = 4503599627370496.0
                   * ((w + 1023.0) + (-0.4901322741061449 * z + (27.728333711624146 / (4.8425778448581696 - z) - 5.725942015647888)));
    const auto bits = (std::int64_t) v;
    double result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

ButterworthDesign::Kind kindOf (int type) noexcept
{
    return type == EQBandFilter::lowPass ? ButterworthDesign::Kind::lowPass : ButterworthDesign::Kind::highPass;
}

int sectionsInUse (int order) noexcept
{
    return std::clamp (order, 1, EQBandFilter::maxSections);
}
} // namespace

EQBandFilter::EQBandFilter()
{
    bandPassDesign.setParameters ({ 44100.0, bandPassOrder, 500.0, 100.0 });
}

double EQBandFilter::coefficientSampleRate() const noexcept
{
    // Whole hertz, as the coefficient maths has always used; an unusable rate falls back to 44.1 kHz.
    const double whole = std::trunc (sampleRate);
    return (whole >= 1.0 && whole < 4294967296.0) ? whole : 44100.0;
}

void EQBandFilter::designCascade (Section* target, int numSections) noexcept
{
    orvane::dsp::Biquad designed[ButterworthDesign::maxSections];
    ButterworthDesign::designSections (kindOf (type), 2 * numSections, frequency, coefficientSampleRate(), designed);
    for (int j = 0; j < numSections; ++j)
    {
        Section& s = target[j];
        s.b0 = designed[j].b0;
        s.b1 = designed[j].b1;
        s.b2 = designed[j].b2;
        s.a0 = 1.0;
        s.a1 = designed[j].a1;
        s.a2 = designed[j].a2;
    }
}

void EQBandFilter::updateCoefficients() noexcept
{
    const double fs = coefficientSampleRate();

    if (type == bandPass)
    {
        const double bandwidth = bandPassBandwidth (frequency, q);
        using Id = orvane::dsp::BesselBandPass::ParameterId;
        bandPassDesign.setParameter (Id::sampleRate, fs);
        bandPassDesign.setParameter (Id::centreFrequency, frequency);
        bandPassDesign.setParameter (Id::bandwidth, bandwidth);
        // The state is kept: the design glides to the new band, so the detector level never drops
        // out while a frequency or Q is automated.
        return;
    }

    if (isCutType (type))
    {
        const int n = sectionsInUse (order);
        auto& design = type == lowPass ? lowPassDesign : highPassDesign;
        design.setup (fs, 2 * n, frequency);
        for (int j = 0; j < n; ++j)
        {
            const auto& d = design.getSection (j);
            Section& s = sections[j];
            s.b0 = d.b0;
            s.b1 = d.b1;
            s.b2 = d.b2;
            s.a0 = 1.0;
            s.a1 = d.a1;
            s.a2 = d.a2;
        }

        // The cascade being faded out after an order change keeps its own order's design at the
        // new settings.
        if (fadeActive && fadeFromOrder > 0)
            designCascade (fadeSections, sectionsInUse (fadeFromOrder));

        const Section& first = sections[0];
        coefficients[0] = first.b0;
        coefficients[1] = first.b1;
        coefficients[2] = first.b2;
        coefficients[3] = 1.0;
        coefficients[4] = first.a1;
        coefficients[5] = first.a2;
        return;
    }

    double c;
    const double s = sinCosOfFrequency (c);
    computeGainCoefficients (s, c);
}

double EQBandFilter::sinCosOfFrequency (double& cosW) const noexcept
{
    const double fs = coefficientSampleRate();
    const double w = 2.0 * M_PI * DesignLimits::limitFrequency (frequency, fs) / fs;
    cosW = std::cos (w);
    return std::sin (w);
}

void EQBandFilter::beginGainSweep() noexcept
{
    sweepSin = sinCosOfFrequency (sweepCos);
}

EQBandFilter::GainShape EQBandFilter::gainShape (double s, double c) const noexcept
{
    if (type == lowShelf || type == highShelf)
    {
        // The shelf's Q reads a quarter lower than the peak's, and never below a quarter (also for
        // a Q that is not a number).
        double shelfQ = q - 0.25;
        if (! (shelfQ >= 0.25))
            shelfQ = 0.25;
        return { type, s / (2.0 * shelfQ), c };
    }

    return { type, s / (2.0 * std::fmax (q, minQ)), c };
}

EQBandFilter::GainCoefficients EQBandFilter::designGainBiquad (const GainShape& shape, double a, double sqrtA) noexcept
{
    const double alpha = shape.alpha, c = shape.cosW;

    if (shape.type == peak)
    {
        const double inverseA0 = 1.0 / (1.0 + alpha / a);
        const double b1 = -2.0 * c * inverseA0; // a1 is the same
        return { (1.0 + alpha * a) * inverseA0, b1, (1.0 - alpha * a) * inverseA0, b1, (1.0 - alpha / a) * inverseA0 };
    }

    // The low shelf and the high shelf differ only in the sign of the cosine terms.
    const double sign = shape.type == lowShelf ? 1.0 : -1.0;
    const double beta = 2.0 * sqrtA * alpha;
    const double ap = a + 1.0, am = a - 1.0;
    const double amc = sign * am * c, apc = sign * ap * c;
    const double inverseA0 = 1.0 / (ap + amc + beta);
    return { a * (ap - amc + beta) * inverseA0,
             sign * 2.0 * a * (am - apc) * inverseA0,
             a * (ap - amc - beta) * inverseA0,
             -sign * 2.0 * (am + apc) * inverseA0,
             (ap + amc - beta) * inverseA0 };
}

void EQBandFilter::computeGainCoefficients (double s, double c) noexcept
{
    if (type != peak && type != lowShelf && type != highShelf)
        return; // no filter type with this code: the coefficient set stays as it was

    const double a = std::pow (10.0, limitGain (gainDb) / 40.0);
    const auto k = designGainBiquad (gainShape (s, c), a, std::sqrt (a));

    coefficients[0] = k.b0;
    coefficients[1] = k.b1;
    coefficients[2] = k.b2;
    coefficients[3] = 1.0;
    coefficients[4] = k.a1;
    coefficients[5] = k.a2;
}

void EQBandFilter::setOrder (int numSections) noexcept
{
    const int n = sectionsInUse (numSections);
    order = n;

    if (previousOrder != n)
        startCascadeFade (previousOrder);

    const double fs = coefficientSampleRate();
    highPassDesign.setup (fs, 2 * n, frequency);
    lowPassDesign.setup (fs, 2 * n, frequency);

    if (isCutType (type))
        updateCoefficients();

    previousOrder = n;
}

void EQBandFilter::setSampleRate (double newSampleRate) noexcept
{
    if (! (std::isfinite (newSampleRate) && newSampleRate >= 1.0 && newSampleRate < 4294967296.0))
        return;

    sampleRate = newSampleRate;
    updateCoefficients();
    inverseSampleRate = 1.0 / sampleRate;
    fadeLength = std::max (1, juce::roundToIntAccurate (0.06 * sampleRate));
    fadeStep = (double) (1.0f / (float) fadeLength);
}

void EQBandFilter::startCascadeFade (int fromOrder) noexcept
{
    // The running cascade, coefficient sets and states, becomes the one faded out.
    std::copy (std::begin (sections), std::end (sections), std::begin (fadeSections));
    fadeAlpha = 0.0;
    fadeCounter = 0;
    fadeFromOrder = fromOrder;
    fadeActive = true;
}

void EQBandFilter::clearSectionStates() noexcept
{
    for (auto& s : sections)
        s.leftS1 = s.leftS2 = s.rightS1 = s.rightS2 = 0.0;
}

void EQBandFilter::reset() noexcept
{
    clearSectionStates();
    std::fill (std::begin (biquadState), std::end (biquadState), 0.0);
}

void EQBandFilter::processStereoSample (Section& s, float& left, float& right) noexcept
{
    const double xl = left;
    const double yl = s.b0 * xl + s.leftS1;
    s.leftS1 = s.b1 * xl - s.a1 * yl + s.leftS2;
    s.leftS2 = s.b2 * xl - s.a2 * yl;
    left = (float) yl;

    const double xr = right;
    const double yr = s.b0 * xr + s.rightS1;
    s.rightS1 = s.b1 * xr - s.a1 * yr + s.rightS2;
    s.rightS2 = s.b2 * xr - s.a2 * yr;
    right = (float) yr;

    // One test for all four states: any infinity or NaN among them makes the sum non-finite.
    if (! std::isfinite (s.leftS1 + s.leftS2 + s.rightS1 + s.rightS2))
    {
        for (double* state : { &s.leftS1, &s.leftS2, &s.rightS1, &s.rightS2 })
            if (! std::isfinite (*state))
                *state = 0.0;
    }
}

void EQBandFilter::processCascadeSample (float& left, float& right) noexcept
{
    // The fields are public: whatever was written into them, never run past the ten sections.
    const int n = std::min (order, maxSections);
    if (! fadeActive)
    {
        for (int j = 0; j < n; ++j)
            processStereoSample (sections[j], left, right);
        return;
    }

    float oldL = left, oldR = right, newL = left, newR = right;
    const int oldN = std::min (fadeFromOrder, maxSections);
    for (int j = 0; j < oldN; ++j)
        processStereoSample (fadeSections[j], oldL, oldR);
    for (int j = 0; j < n; ++j)
        processStereoSample (sections[j], newL, newR);

    left = (float) ((double) newL * fadeAlpha + (double) oldL * (1.0 - fadeAlpha));
    right = (float) ((double) newR * fadeAlpha + (double) oldR * (1.0 - fadeAlpha));

    fadeAlpha += fadeStep;
    if (++fadeCounter >= fadeLength)
        fadeActive = false;
}

void EQBandFilter::processBiquadSample (float& left, float& right) noexcept
{
    const double b0 = coefficients[0], b1 = coefficients[1], b2 = coefficients[2];
    const double a1 = coefficients[4], a2 = coefficients[5];
    biquadStep (left, biquadState[0], biquadState[1], b0, b1, b2, a1, a2);
    biquadStep (right, biquadState[2], biquadState[3], b0, b1, b2, a1, a2);
}

void EQBandFilter::processBiquadBlock (float* left, float* right, int numSamples) noexcept
{
    withBiquadSteps ([&] (auto&& step)
    {
        for (int k = 0; k < numSamples; ++k)
            step (left[k], right[k]);
    });
}

EQBandFilter::GainShape EQBandFilter::currentGainShape() const noexcept
{
    double c;
    const double s = sinCosOfFrequency (c);
    return gainShape (s, c);
}

void EQBandFilter::sweepGain (const GainShape& shape, const float* gainsDb, float* left, float* right, int numSamples,
                              double* state) noexcept
{
    if (shape.type != peak && shape.type != lowShelf && shape.type != highShelf)
        return;

    double l1 = state[0], l2 = state[1], r1 = state[2], r2 = state[3];

    // Only the gain moves from sample to sample; everything that depends on type, frequency and Q
    // is fixed for the block. 10^(dB/40) is taken as an exponential, well inside the precision a
    // float sample can show.
    for (int k = 0; k < numSamples; ++k)
    {
        const double g = limitGain (gainsDb[k]);
        const double sqrtA = shape.type == peak ? 0.0 : std::exp (g * (dbToLnA * 0.5)); // the peak has no use for it
        const auto d = designGainBiquad (shape, std::exp (g * dbToLnA), sqrtA);
        biquadStep (left[k], l1, l2, d.b0, d.b1, d.b2, d.a1, d.a2);
        biquadStep (right[k], r1, r2, d.b0, d.b1, d.b2, d.a1, d.a2);
    }

    state[0] = l1;
    state[1] = l2;
    state[2] = r1;
    state[3] = r2;
}

void EQBandFilter::processGainSweepBlock (const float* gainsDb, float* left, float* right, int numSamples) noexcept
{
    if (type != peak && type != lowShelf && type != highShelf)
        return;

    const double s = sweepSin, c = sweepCos;
    sweepGain (gainShape (s, c), gainsDb, left, right, numSamples, biquadState);

    if (numSamples > 0)
    {
        // The filter is left standing at the last gain, exactly as updateCoefficients() gives it.
        gainDb = gainsDb[numSamples - 1];
        computeGainCoefficients (s, c);
    }
}

void EQBandFilter::processBandPass (float* left, float* right, int numSamples) noexcept
{
    bandPassDesign.process (left, right, numSamples);
}

const float* EQBandFilter::getMagnitudeResponse (double minFrequency, double frequencyRatio, int numPoints)
{
    if (response.empty())
        response.resize ((size_t) responseCapacity);

    const int n = std::clamp (numPoints, 1, responseCapacity);
    const double step = n > 1 ? std::log2 (frequencyRatio) / (n - 1) : 0.0;

    const double b0 = coefficients[0], b1 = coefficients[1], b2 = coefficients[2];
    const double a1 = coefficients[4], a2 = coefficients[5];

    for (int k = 0; k < n; ++k)
    {
        const double f = minFrequency * pow2Fast (k * step);

        if (isCutType (type) || type == bandPass)
        {
            const double cycles = f * inverseSampleRate;
            const auto h = type == lowPass    ? lowPassDesign.response (cycles)
                         : type == highPass   ? highPassDesign.response (cycles)
                                              : bandPassDesign.response (cycles);
            response[(size_t) k] = (float) (20.0 * std::log10 (std::hypot (h.real(), h.imag())));
        }
        else
        {
            // |H|^2 of the biquad written with p = 4 sin^2 (pi f / fs); sin from a rational fit.
            const double x = M_PI * f * inverseSampleRate;
            const double x2 = x * x;
            const double sinX = x * (11511339840.0 - x2 * (1640635920.0 - x2 * (52785432.0 - x2 * 479249.0)))
                              / (11511339840.0 + x2 * (277920720.0 + x2 * (3177720.0 + x2 * 18361.0)));
            const double p = 4.0 * sinX * sinX;
            const double num = b0 * b2 * p * p - (b0 * b1 + b1 * b2 + 4.0 * b0 * b2) * p + (b0 + b1 + b2) * (b0 + b1 + b2);
            const double den = a2 * p * p - (a1 + a1 * a2 + 4.0 * a2) * p + (1.0 + a1 + a2) * (1.0 + a1 + a2);
            response[(size_t) k] = (float) (10.0 * std::log10 (num) - 10.0 * std::log10 (den));
        }
    }

    return response.data();
}

int EQBandFilter::sectionsForSteepness (int steepnessValue) noexcept
{
    return std::clamp (steepnessValue, 1, maxSteepnessSections);
}

void EQBandFilter::finishTransitions() noexcept
{
    fadeActive = false;
    fadeCounter = fadeLength;
    fadeAlpha = 1.0;
    bandPassDesign.finishGlide();
}
