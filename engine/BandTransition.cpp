#include "BandTransition.h"

#include "DesignLimits.h"

#include <cmath>

namespace
{
/** ln of how far a frequency moves in what the coefficients follow: tan (pi f / fs), which near
    Nyquist is a long way for a short move in hertz. */
double prewarpedDistance (double from, double to, double fs) noexcept
{
    using orvane::dsp::DesignLimits;
    const double a = std::tan (M_PI * DesignLimits::limitFrequency (from, fs) / fs);
    const double b = std::tan (M_PI * DesignLimits::limitFrequency (to, fs) / fs);
    const double d = std::abs (std::log (b / a));
    return std::isfinite (d) ? d : HUGE_VAL;
}

double distance (double from, double to) noexcept
{
    const double d = std::abs (std::log (to / from));
    return std::isfinite (d) ? d : HUGE_VAL;
}
} // namespace

BandTransition::BandTransition (EQBandFilter& audioFilter, EQBandFilter& detectorFilter, orvane::Compressor<float>& gainComputer) noexcept
    : running (audioFilter, detectorFilter, gainComputer)
{
}

BandTransition::Change BandTransition::classify (const BandSetup& from, const BandSetup& to, double sampleRate, int numSamples) noexcept
{
    Change c;
    if (! from.active && ! to.active)
        return c; // nothing plays: the setup is taken as it is, and the band starts from rest when it plays

    const auto mode = to.mode();
    if (from.active != to.active || from.type != to.type || from.mode() != mode)
    {
        c.crossfade = true;
        return c;
    }

    if (mode == BandSetup::Mode::dynamic
        && (from.expand != to.expand || (to.expand && (from.thresholdDb != to.thresholdDb || from.ratio != to.ratio))))
    {
        c.crossfade = true;
        return c;
    }

    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double frequencyMove = prewarpedDistance (from.frequency, to.frequency, fs);
    const double qMove = mode == BandSetup::Mode::cut ? 0.0 : distance (from.q, to.q); // a cut's Qs are fixed
    const double seconds = (double) std::max (numSamples, 1) / fs;
    const double furthest = std::max (frequencyMove, qMove);
    if (furthest > std::log (maxGlideRatio) || furthest > seconds * maxGlideOctavesPerSecond * std::log (2.0))
    {
        c.crossfade = true;
        return c;
    }

    c.reorder = mode == BandSetup::Mode::cut && from.sections != to.sections;
    c.glide = furthest > std::log (minGlideRatio)
              || (mode != BandSetup::Mode::cut && std::abs (to.gainDb - from.gainDb) > minGlideDb);
    return c;
}

bool BandTransition::change (const BandSetup& wanted, int numSamples) noexcept
{
    waiting = false;
    if (wanted == current)
        return true;

    const auto c = classify (current, wanted, running.getFilter().sampleRate, numSamples);
    if (c.crossfade)
    {
        if (fading)
            return ! (waiting = true);

        outgoing.copyFrom (running);
        fadeSetup = current;
        fadeLength = std::max (1, running.getFilter().fadeLength);
        fadeDone = 0;
        fading = true;

        const bool compressingThrough = current.mode() == BandSetup::Mode::dynamic && wanted.mode() == BandSetup::Mode::dynamic
                                        && ! current.expand && ! wanted.expand;
        // A band that did not play kept its detector where it stopped, gliding or not: it starts anew.
        running.startFromRest (wanted, compressingThrough, ! current.active);
        current = wanted;
        gliding = false;
        return true;
    }

    if (c.reorder && cascadeFading())
        return ! (waiting = true);

    if (c.glide)
        glideFrom = current;
    gliding = c.glide;
    running.retune (wanted, ! c.glide);
    current = wanted;
    return true;
}

bool BandTransition::cascadeFading() const noexcept
{
    // A band that is not a cut leaves the cascade's crossfade where it stopped: it runs on only
    // when the band next plays as a cut, which starts it from rest.
    return current.mode() == BandSetup::Mode::cut && running.getFilter().fadeActive;
}

void BandTransition::settle (const BandSetup& setup) noexcept
{
    running.startFromRest (setup, false, true);
    current = setup;
    fading = gliding = waiting = false;
}

void BandTransition::process (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch,
                              float* fadeLeft, float* fadeRight, orvane::LevelMeter* meter) noexcept
{
    if (fading)
    {
        std::copy (left, left + numSamples, fadeLeft);
        std::copy (right, right + numSamples, fadeRight);
        outgoing.process (fadeSetup, nullptr, fadeLeft, fadeRight, numSamples, scratch, nullptr);
    }

    running.process (current, gliding ? &glideFrom : nullptr, left, right, numSamples, scratch, meter);
    gliding = false;

    if (! fading)
        return;

    // Gains, not powers: the two hear the same input, so their outputs are correlated.
    const double step = 1.0 / fadeLength;
    for (int k = 0; k < numSamples && fadeDone < fadeLength; ++k, ++fadeDone)
    {
        const double a = fadeDone * step;
        left[k] = (float) ((double) left[k] * a + (double) fadeLeft[k] * (1.0 - a));
        right[k] = (float) ((double) right[k] * a + (double) fadeRight[k] * (1.0 - a));
    }

    fading = fadeDone < fadeLength;
}
