#include "LevelSmoother.h"

#include <cmath>

float LevelSmoother::coefficientFor (float rate, double timeMs, float logNumerator) noexcept
{
    const auto steps = static_cast<double> (rate) * timeMs * 0.001;

    // exp (v / 0) is exp (-inf) for the negative numerators used here; spelt out so that no
    // division by zero is ever evaluated.
    if (! (steps > 0.0))
        return 0.0f;

    return static_cast<float> (std::exp (static_cast<double> (logNumerator) / steps));
}

void LevelSmoother::prepare (float rate, double attackMs, double releaseMs) noexcept
{
    sampleRate = rate;
    attackCoefficient = coefficientFor (rate, attackMs, selectedLog());
    releaseCoefficient = coefficientFor (rate, releaseMs, selectedLog());
}
