#pragma once

#include <juce_graphics/juce_graphics.h>

/** Appends a sampled curve to a path as a polyline, leaving out the points that lie within a
    tolerance (vertically) of the straight line that replaces them.

    A band's response is nearly flat away from its peak, and JUCE's renderer adds an edge for every
    256th of a pixel that a nearly flat segment climbs: filled or stroked as it is sampled, such a
    curve costs many times what its picture needs. Points must come with increasing x. */
class CurveTracer
{
public:
    CurveTracer (juce::Path& pathToExtend, float verticalTolerance) noexcept
        : path (pathToExtend), tolerance (verticalTolerance) {}

    void add (float x, float y);

    /** Appends the last point held back. */
    void finish();

private:
    void resetSleeve() noexcept;

    juce::Path& path;
    const float tolerance;
    bool started = false, pending = false;
    float anchorX = 0.0f, anchorY = 0.0f, pendingX = 0.0f, pendingY = 0.0f;
    float minSlope = 0.0f, maxSlope = 0.0f;
};
