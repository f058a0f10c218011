#pragma once

/** Attack/release smoothing of a level: the state follows a rising input with the attack
    coefficient and a falling one with the release coefficient, one step per call.

    The fields are public because their users (analyser bins, band meters, meter views) write the
    coefficients directly or through prepare(). The construction defaults are deliberately not a
    usable smoother (a release factor of 40 diverges): every user prepares it before stepping it. */
class LevelSmoother
{
public:
    float sampleRate = 44100.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 40.0f;
    float state = 0.0f;
    float timeConstantLog = -0.99967235f; // ln 0.368: times count to 36.8 %
    float tenPercentLog = -2.3025851f;    // ln 0.1: times count to 10 %
    bool useTimeConstant = true;

    /** Sets the rate and both coefficients for times given in milliseconds, counted in steps at
        that rate. A time of zero (or less) gives a coefficient of 0: the input is taken at once. */
    void prepare (float rate, double attackMs, double releaseMs) noexcept;

    /** The coefficient that makes the state cover the selected fraction of a step change in
        timeMs, when stepped `rate` times per second. Computed in double, stored as float. */
    static float coefficientFor (float rate, double timeMs, float logNumerator) noexcept;

    /** One smoothing step towards input; returns the new state. */
    float process (float input) noexcept
    {
        const auto coefficient = input > state ? attackCoefficient : releaseCoefficient;
        state = (state - input) * coefficient + input;
        return state;
    }

    float selectedLog() const noexcept { return useTimeConstant ? timeConstantLog : tenPercentLog; }
};
