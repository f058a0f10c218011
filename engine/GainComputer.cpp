#include "GainComputer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane
{
void GainComputer::setTiming (double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    attackExponent = 1.0f / std::max (0.001f * fs, 1.0f);   // one millisecond of samples
    releaseMultiplier = 1.0f / (0.0025f * fs);
    releaseSamples = (float) (sampleRate * (double) 0.05f);  // samples per dB of release
}

void GainComputer::setThreshold (float bandThresholdDb) noexcept
{
    thresholdDb = -std::abs (bandThresholdDb);
    updateCurve();
}

void GainComputer::resetState() noexcept
{
    smoothedGain = 1.0f;
    gainPhase = 1.0f;
    holdDb = -1.0f;
}

void GainComputer::updateCurve() noexcept
{
    thresholdLinear = (float) std::pow (10.0, (double) thresholdDb * 0.05);
}

void GainComputer::setRatio (float newRatio) noexcept
{
    ratio = newRatio;
    slope = 1.0f / newRatio;
}

void GainComputer::processSideChain (int numSamples, float* gainReductionDb) noexcept
{
    if (detectorLeft == nullptr || detectorRight == nullptr)
    {
        std::fill (gainReductionDb, gainReductionDb + std::max (numSamples, 0), 0.0f);
        return;
    }

    float g = smoothedGain;
    float r = gainPhase;
    float h = holdDb;

    const float releaseStep = std::pow (10.0f, 0.05f / releaseSamples);
    const float t = thresholdDb;

    // Powers that depend on values which seldom change from one sample to the next are kept with
    // the value they were computed for; the results are those of computing them every time.
    float attackFor = std::numeric_limits<float>::quiet_NaN(), attackCoefficient = 0.0f;
    const float gentleRise = std::pow (10.0f, 2.0f * releaseMultiplier * 0.05f) - 1.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        float gPrev = g;
        if (! std::isfinite (gPrev))
            gPrev = 1.0f;

        // The phase whose sine curve value is the current gain, and whether the phase is above it:
        // r / a below 1 is exactly a negative logarithm, which then need not be taken.
        const float a = std::asin (gPrev) * 0.63661975f;
        const float phaseRatio = r / a;

        float c;
        if (phaseRatio < 1.0f)
        {
            h = -1.0f;
            c = releaseStep;
        }
        else
        {
            const float d = 20.0f * std::log10 (phaseRatio);
            const float overshoot = std::isfinite (d) ? d : 1.0f;
            h = (h == -1.0f) ? overshoot : std::max (overshoot, h);
            if (h != attackFor)
            {
                attackFor = h;
                attackCoefficient = 1.0f - std::pow (0.25f / std::max (0.5f, h), attackExponent);
            }
            c = attackCoefficient;
        }

        const float s = std::max (std::abs (detectorLeft[k]), std::abs (detectorRight[k]));

        float curveGain = 1.0f;
        if (! (s < 9.99999975e-5f || s < thresholdLinear))
            curveGain = std::pow (10.0f, (t + (20.0f * std::log10 (s) - t) * slope) * 0.05f) / s;

        if (curveGain > gPrev)
        {
            const float level = 20.0f * std::log10 (curveGain);
            const float rise = level > -2.0f ? gentleRise : std::pow (10.0f, -level * releaseMultiplier * 0.05f) - 1.0f;
            g = gPrev + (curveGain - gPrev) * rise;
        }
        else
        {
            g = curveGain;
        }
        g = std::min (g, 1.0f);
        if (! std::isfinite (g))
            g = 1.0f;

        if (c < 1.0f)
            r = r + (a - r) * c;
        else
            r = std::min (r * c, 1.0f);

        gainReductionDb[k] = 20.0f * std::log10 (std::sin (r * 1.5707964f));
    }

    smoothedGain = g;
    gainPhase = r;
    holdDb = h;
}

} // namespace orvane
