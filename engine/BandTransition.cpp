#include "BandTransition.h"

#include "DesignLimits.h"

#include <algorithm>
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

BandTransition::Change BandTransition::classify (const BandSetup& from, const BandSetup& to, double sampleRate, Durations durations) noexcept
{
    Change c;
    if (! from.active && ! to.active)
        return c; // nothing plays: the setup is taken as it is, and the band starts from rest when it plays

    const auto mode = to.mode();
    const bool dynamic = mode == BandSetup::Mode::dynamic;
    c.crossfade = from.active != to.active || from.type != to.type || from.mode() != mode
                  || (mode == BandSetup::Mode::cut && from.sections != to.sections)
                  || (dynamic && from.expand != to.expand);

    const double thresholdMove = std::abs ((double) to.thresholdDb - from.thresholdDb);
    const double ratioMove = distance (from.ratio, to.ratio);
    if (dynamic && to.expand)
        c.crossfade = c.crossfade || thresholdMove > maxExpanderGlideDb || ratioMove > std::log (maxExpanderGlideRatio);

    const double fs = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double frequencyMove = prewarpedDistance (from.frequency, to.frequency, fs);
    const double qMove = mode == BandSetup::Mode::cut ? 0.0 : distance (from.q, to.q); // a cut's Qs are fixed
    const double furthest = std::max (frequencyMove, qMove);
    const double fastest = maxGlideOctavesPerSecond * std::log (2.0);
    c.crossfade = c.crossfade || furthest > std::log (maxGlideRatio)
                  || frequencyMove > std::max (durations.frequencySeconds, 0.0) * fastest
                  || qMove > std::max (durations.qSeconds, 0.0) * fastest;
    if (c.crossfade)
        return c;

    c.glide = furthest > std::log (minGlideRatio)
              || (mode != BandSetup::Mode::cut && std::abs (to.gainDb - from.gainDb) > minGlideDb)
              || (dynamic && (thresholdMove > minGlideDb || ratioMove > std::log (minGlideRatio)));
    return c;
}

int BandTransition::maxGlideSamples() const noexcept
{
    return std::max (1, (int) std::lround (maxGlideSeconds * running.getFilter().sampleRate));
}

bool BandTransition::isCrossfading() const noexcept
{
    return std::any_of (fading.begin(), fading.end(), [] (const FadingVoice& v) { return v.isActive(); });
}

std::array<int, BandGlide::numParameters> BandTransition::takeIntervals (const BandGlide::Moved& moved) noexcept
{
    const int longest = maxGlideSamples();
    std::array<int, BandGlide::numParameters> intervals {};
    for (size_t p = 0; p < intervals.size(); ++p)
    {
        if (moved[p])
        {
            intervals[p] = std::clamp (samplesSinceChange[p], 1, longest);
            samplesSinceChange[p] = 0;
        }
    }
    return intervals;
}

bool BandTransition::change (const BandSetup& wanted) noexcept
{
    waiting = false;
    if (wanted == current)
        return true;

    // The time since a parameter's value before this one is how long it took for the move; a
    // glide over it arrives as the next value of a steady sweep does.
    const auto moved = BandGlide::moved (current, wanted);
    const auto previous = samplesSinceChange;
    const auto intervals = takeIntervals (moved);
    const double fs = running.getFilter().sampleRate;

    // Only the parameters that moved are judged, each from where it stands: one that did not move
    // is on its way to a value it was judged for when that came, and goes on there in its time.
    const auto here = standing();
    auto judged = current;
    for (int p = 0; p < BandGlide::numParameters; ++p)
        if (moved[(size_t) p])
            BandGlide::set (judged, (BandGlide::Parameter) p, BandGlide::get (here, (BandGlide::Parameter) p));

    const Durations durations { intervals[BandGlide::frequency] / fs, intervals[BandGlide::q] / fs };
    const auto c = classify (judged, wanted, fs, durations);

    if (c.crossfade)
    {
        auto free = std::find_if (fading.begin(), fading.end(), [] (const FadingVoice& v) { return ! v.isActive(); });
        if (free == fading.end())
        {
            samplesSinceChange = previous; // asked again at the next block, as if for the first time
            return ! (waiting = true);
        }

        // The band as it sounds now fades out from the weight it has reached; the others fade on.
        double others = 0.0;
        for (const auto& v : fading)
            others += v.getWeight();
        free->capture (running, here, 1.0 - others);

        // A band that did not play kept its detector where it stopped, gliding or not: it starts
        // anew, and so does its compressor.
        const bool detectorFromRest = running.startFromRest (wanted, ! here.active);

        // A compressing band plays without reduction until its detector has risen from rest, which
        // takes about half a period of its bandwidth (20 ms for a Q 4 band at 180 Hz): a compressing
        // shelf switched on again rose 3 dB above its setting while it faded in, 0.7 dB with the
        // sounds it replaces holding their weights for that time before they fade. An expanding
        // band needs no wait: it only boosts once its detector has risen.
        if (wanted.mode() == BandSetup::Mode::dynamic && ! wanted.expand && detectorFromRest)
        {
            const double bandwidth = EQBandFilter::bandPassBandwidth (wanted.frequency, wanted.q);
            const int rise = (int) std::min ((double) maxGlideSamples(), 0.5 * fs / std::max (bandwidth, 1.0));
            for (auto& v : fading)
                if (v.isActive())
                    v.holdFor (rise);
        }
        glide.settle (wanted);
    }
    else
    {
        // A move that glides does so over its own parameter's time. One too small to glide on its
        // own (or of a parameter that is not heard) lets that parameter's running glide finish in
        // its time, towards the new value, and is taken at once when none runs.
        std::array<int, BandGlide::numParameters> lengths {};
        for (int p = 0; p < BandGlide::numParameters; ++p)
        {
            const auto i = (size_t) p;
            if (! moved[i])
                lengths[i] = BandGlide::keep;
            else if (c.glide)
                lengths[i] = intervals[i];
            else
                lengths[i] = glide.samplesLeft ((BandGlide::Parameter) p);
        }
        glide.aim (wanted, lengths);
        running.retune (wanted, ! glide.isRunning());
    }

    current = wanted;
    return true;
}

void BandTransition::settle (const BandSetup& setup) noexcept
{
    running.startFromRest (setup, true);
    current = setup;
    glide.settle (setup);
    for (auto& v : fading)
        v.clear();
    waiting = false;
    samplesSinceChange.fill (maxGlideSamples());
}

void BandTransition::runSounding (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch,
                                  orvane::LevelMeter* meter) noexcept
{
    int done = 0;
    if (glide.isRunning())
    {
        done = std::min (numSamples, glide.samplesLeft());
        running.glide (glide, left, right, done, scratch, meter);
        glide.advance (done);
    }

    if (done < numSamples)
        running.process (current, left + done, right + done, numSamples - done, scratch, meter);
}

void BandTransition::processFading (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch,
                                    const FadeBuffers& buffers, orvane::LevelMeter* meter) noexcept
{
    const double step = 1.0 / std::max (1, running.getFilter().fadeLength);

    for (int start = 0; start < numSamples; start += fadeBlock)
    {
        const int n = std::min (fadeBlock, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        std::copy (l, l + n, buffers.inputLeft);
        std::copy (r, r + n, buffers.inputRight);

        runSounding (l, r, n, scratch, meter);

        FadingVoice* active[maxFadingVoices];
        int numActive = 0;
        for (auto& v : fading)
            if (v.isActive())
                active[numActive++] = &v;

        // Gains, not powers: the voices hear the same input, so their outputs are correlated. The
        // band's own sound has what the fading ones leave.
        for (int k = 0; k < n; ++k)
        {
            double others = 0.0;
            for (int i = 0; i < numActive; ++i)
                others += active[i]->weightAt (k, step);
            const double own = 1.0 - others;
            l[k] = (float) ((double) l[k] * own);
            r[k] = (float) ((double) r[k] * own);
        }

        for (int i = 0; i < numActive; ++i)
        {
            auto& v = *active[i];
            v.process (buffers.inputLeft, buffers.inputRight, buffers.voiceLeft, buffers.voiceRight, n, scratch);
            for (int k = 0; k < n; ++k)
            {
                const double w = v.weightAt (k, step);
                l[k] = (float) ((double) l[k] + w * buffers.voiceLeft[k]);
                r[k] = (float) ((double) r[k] + w * buffers.voiceRight[k]);
            }
            v.advance (n, step);
        }
    }
}

void BandTransition::process (float* left, float* right, int numSamples, const BandVoice::Scratch& scratch,
                              const FadeBuffers& buffers, orvane::LevelMeter* meter) noexcept
{
    if (numSamples <= 0)
        return;

    for (auto& since : samplesSinceChange)
        since = std::min (since + numSamples, 1 << 30);

    if (isCrossfading())
        processFading (left, right, numSamples, scratch, buffers, meter);
    else
        runSounding (left, right, numSamples, scratch, meter);
}
