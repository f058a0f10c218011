#include "CurveTracer.h"

#include <limits>

void CurveTracer::resetSleeve() noexcept
{
    minSlope = -std::numeric_limits<float>::infinity();
    maxSlope = std::numeric_limits<float>::infinity();
}

void CurveTracer::add (float x, float y)
{
    if (! started)
    {
        path.lineTo (x, y);
        anchorX = x;
        anchorY = y;
        started = true;
        resetSleeve();
        return;
    }

    if (x <= anchorX)
        return;

    // Every line from the anchor whose slope stays inside [minSlope, maxSlope] passes within the
    // tolerance of each point held back so far. A point outside it ends the line at the point
    // before, which becomes the new anchor.
    auto slope = (y - anchorY) / (x - anchorX);
    if (pending && (slope < minSlope || slope > maxSlope))
    {
        path.lineTo (pendingX, pendingY);
        anchorX = pendingX;
        anchorY = pendingY;
        slope = (y - anchorY) / (x - anchorX);
        resetSleeve();
    }

    const auto spread = tolerance / (x - anchorX);
    minSlope = juce::jmax (minSlope, slope - spread);
    maxSlope = juce::jmin (maxSlope, slope + spread);
    pendingX = x;
    pendingY = y;
    pending = true;
}

void CurveTracer::finish()
{
    if (pending)
        path.lineTo (pendingX, pendingY);
    pending = false;
}
