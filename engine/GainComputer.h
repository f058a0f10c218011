#pragma once

namespace orvane
{
/** The gain computer of a dynamic band, without a home of its own: its settings, timing constants
    and smoothing state, and the per-sample computation. The band's Compressor is one; a band that
    fades out after a change runs a copy of it, which is why it carries no buffers.

    It reads the band's detector signal, puts its level through a hard-knee curve (threshold, ratio,
    no make-up gain), smooths the resulting gain with level-dependent attack and release, and writes
    one gain change in dB per sample. It never touches audio. The arithmetic is single precision.

    Timing: a fall of the curve gain is taken at once and followed in a "phase" domain (the output
    gain is sin (phase * pi / 2)); the phase closes in on its target by 0.25 / max (0.5, overshoot dB)
    of the distance per millisecond while the gain must come down, and rises by 20 dB per second while
    it may go up (releaseSamples is the number of samples per dB). */
class GainComputer
{
public:
    /** Timing constants for a sample rate (rounded to float, as the curve's arithmetic is). */
    void setTiming (double sampleRate) noexcept;

    /** Threshold from the band's threshold in dB (its sign is ignored: the threshold is never above
        0 dB), then the curve. */
    void setThreshold (float bandThresholdDb) noexcept;

    /** Recomputes the curve's derived constant (the linear threshold) after the threshold changed. */
    void updateCurve() noexcept;

    /** The ratio and the slope of the curve above the threshold (1 / ratio) together: the one way
        to set either. */
    void setRatio (float newRatio) noexcept;

    /** Back to no reduction, as a new band starts. */
    void resetState() noexcept;

    /** Writes numSamples gain changes in dB, one per detector sample, into gainReductionDb.
        detectorLeft and detectorRight must hold numSamples samples; without them the gain is left
        alone (0 dB) and the state does not move. */
    void processSideChain (int numSamples, float* gainReductionDb) noexcept;

    const float* detectorLeft = nullptr;
    const float* detectorRight = nullptr;
    float ratio = 1.0f;
    float thresholdDb = 0.0f;
    float thresholdLinear = 1.0f;
    float slope = 1.0f;
    float attackExponent = 0.0f;
    float releaseMultiplier = 0.0f;
    float smoothedGain = 1.0f; // no reduction: a band that turns dynamic starts from rest
    float gainPhase = 1.0f;
    float holdDb = -1.0f;
    float releaseSamples = 512.0f;
};
} // namespace orvane
