/*
 * Keeps a replaced band's sound as a variant and plays it on by itself. capture() copies what that
 * mode needs: a cut's sections, a static band's coefficients, or a detector and gain computer for
 * a dynamic band; off becomes Dry. process() copies the input to the output, then runs the kept
 * sound in place. advance() moves the weight and the hold on by each block, and a weight near 0
 * drops to 0 so that isActive() turns false.
 */
#include "FadingVoice.h"

#include <algorithm>

void FadingVoice::capture (const BandVoice& voice, const BandSetup& setup, double startWeight) noexcept
{
    // Kept within 0..1, and any hold from an earlier sound is dropped.
    weight = std::clamp (startWeight, 0.0, 1.0);
    held = 0;
    const auto& f = voice.getFilter();

    switch (setup.mode())
    {
        case BandSetup::Mode::off:
            sound = Dry {};
            return;

        case BandSetup::Mode::cut:
        {
            auto& cut = sound.emplace<Cut>();
            // Clamped so the copy stays inside both arrays; the section states come along, so the
            // cascade goes on from the band's last sample.
            cut.numSections = std::clamp (f.order, 1, EQBandFilter::maxSections);
            std::copy (f.sections, f.sections + cut.numSections, cut.sections);
            return;
        }

        case BandSetup::Mode::staticGain:
        {
            const auto* c = f.coefficients;
            // Index 3 (a0, kept at 1) is skipped, and the states come along with the coefficients.
            sound = Biquad { c[0], c[1], c[2], c[4], c[5], { f.biquadState[0], f.biquadState[1], f.biquadState[2], f.biquadState[3] } };
            return;
        }

        case BandSetup::Mode::dynamic:
        {
            sound.emplace<Dynamic> (voice, setup);
            return;
        }
    }
}

FadingVoice::Dynamic::Dynamic (const BandVoice& voice, const BandSetup& setup) noexcept
    : shape (voice.getFilter().currentGainShape()),
      gainDb (setup.gainDb),
      sign (setup.expand ? -1.0f : 1.0f),
      // Copied, not assigned: a detector built empty would be designed first, only to be overwritten.
      detector (voice.getDetector().bandPassDesign),
      gainComputer (voice.getGainComputer())
{
    // The single biquad's states, so the swept biquad goes on from the band's last sample.
    const auto* b = voice.getFilter().biquadState;
    std::copy (b, b + 4, state);
}

void FadingVoice::advance (int numSamples, double step) noexcept
{
    // Below this the voice is inaudible: a weight left over by rounding never keeps it alive.
    const double next = weightAt (numSamples, step);
    // Example: weight 0.5, held 100, step 0.001 and 256 samples give 0.5 - 156 * 0.001 = 0.344,
    // and held drops to 0.
    weight = next > 1.0e-9 ? next : 0.0;
    held = std::max (held - numSamples, 0);
}

void FadingVoice::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples,
                           const BandVoice::Scratch& scratch) noexcept
{
    if (numSamples <= 0)
        return;

    // When out is the input, the sound runs in place; a Dry voice leaves this copy as it is.
    if (outLeft != inLeft)
    {
        std::copy (inLeft, inLeft + numSamples, outLeft);
        std::copy (inRight, inRight + numSamples, outRight);
    }

    if (auto* cut = std::get_if<Cut> (&sound))
    {
        // Each sample passes through every section in order before the next sample starts.
        for (int k = 0; k < numSamples; ++k)
            for (int j = 0; j < cut->numSections; ++j)
                EQBandFilter::processStereoSample (cut->sections[j], outLeft[k], outRight[k]);
    }
    else if (auto* b = std::get_if<Biquad> (&sound))
    {
        for (int k = 0; k < numSamples; ++k)
        {
            EQBandFilter::biquadStep (outLeft[k], b->state[0], b->state[1], b->b0, b->b1, b->b2, b->a1, b->a2);
            EQBandFilter::biquadStep (outRight[k], b->state[2], b->state[3], b->b0, b->b1, b->b2, b->a1, b->a2);
        }
    }
    else if (auto* d = std::get_if<Dynamic> (&sound))
    {
        // These run before any filtering, so the detector reads the input; the gains they leave in
        // the scratch are what sweepGain applies.
        BandVoice::detect (d->detector, outLeft, outRight, numSamples, scratch);
        BandVoice::dynamicGains (d->gainComputer, d->sign, d->gainDb, numSamples, scratch);
        EQBandFilter::sweepGain (d->shape, scratch.gainsDb, outLeft, outRight, numSamples, d->state);
    }
}
