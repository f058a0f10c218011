/*
 * Tests CurveTracer, which takes sample points one at a time through add, appends line segments to
 * a path that already has a start point, and emits what it still holds when finish is called. The
 * tests read the vertices back from the path and check that every input point lies within the
 * tolerance of the resulting polyline, that the first and last inputs are kept exactly, and that
 * vertex counts stay within a limit for each curve shape.
 */
#include "CurveTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
struct Point
{
    float x, y;
};

// Only move and line vertices are collected, so the polyline is checked as straight segments
// between them.
std::vector<Point> verticesOf (const juce::Path& path)
{
    std::vector<Point> points;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
    return points;
}

/** The polyline's height at x, between its vertices. */
float heightAt (const std::vector<Point>& line, float x)
{
    for (size_t i = 1; i < line.size(); ++i)
        if (x <= line[i].x)
        {
            const auto& a = line[i - 1];
            const auto& b = line[i];
            // Linear interpolation: with a = (0, 0), b = (4, 8) and x = 1 it gives 2; a vertical
            // segment returns the later height, and x past the end gives the last height.
            return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        }
    return line.back().y;
}

struct Curve
{
    const char* name;
    std::function<float (float)> y;
    size_t maxVertices; // the start point included
};

TEST (CurveTracer, EveryPointLiesWithinTheToleranceOfTheLineThatReplacesIt)
{
    constexpr float tolerance = 0.05f;
    const Curve curves[] = {
        { "flat with ripple below the tolerance", [] (float x) { return 346.0f + 0.02f * std::sin (x * 0.3f); }, 3 },
        { "peak", [] (float x) { return 346.0f - 200.0f * std::exp (-std::pow ((x - 500.0f) / 40.0f, 2.0f)); }, 200 },
        { "cut falling to the floor", [] (float x) { return x < 300.0f ? 346.0f : std::min (622.0f, 346.0f + (x - 300.0f) * 3.0f); }, 8 },
        { "slow slope", [] (float x) { return 346.0f + x * 0.013f; }, 3 },
        { "wave", [] (float x) { return 346.0f + 30.0f * std::sin (x / 40.0f); }, 600 },
    };

    for (const auto& curve : curves)
    {
        SCOPED_TRACE (curve.name);
        juce::Path path;
        path.startNewSubPath (-2.0f, 346.0f);
        CurveTracer tracer (path, tolerance);
        std::vector<Point> input;
        // 557 samples from x = 0 to 1112 in steps of 2.
        for (int x = 0; x < 1114; x += 2)
        {
            input.push_back ({ (float) x, curve.y ((float) x) });
            tracer.add (input.back().x, input.back().y);
        }
        tracer.finish();

        const auto line = verticesOf (path);
        ASSERT_GE (line.size(), 3u);
        // line[0] is the path's own start at x = -2, so the tracer's first vertex is line[1].
        EXPECT_EQ (line[1].x, input.front().x);
        EXPECT_EQ (line[1].y, input.front().y);
        EXPECT_EQ (line.back().x, input.back().x);
        EXPECT_EQ (line.back().y, input.back().y);
        // The +1 allows for the path's start point added before tracing.
        EXPECT_LE (line.size(), curve.maxVertices + 1);

        float worst = 0.0f;
        for (const auto& p : input)
            worst = std::max (worst, std::abs (heightAt (line, p.x) - p.y));
        // The extra 1e-3 absorbs float rounding in heightAt's interpolation.
        EXPECT_LE (worst, tolerance + 1.0e-3f);
    }
}

TEST (CurveTracer, APeakKeepsItsTop)
{
    juce::Path path;
    path.startNewSubPath (0.0f, 0.0f);
    CurveTracer tracer (path, 0.05f);
    for (int x = 0; x < 400; x += 2)
        tracer.add ((float) x, x == 200 ? -100.0f : 0.0f);
    tracer.finish();

    const auto line = verticesOf (path);
    float top = 0.0f;
    for (const auto& p : line)
        top = std::min (top, p.y);
    // The spike's own sample must remain a vertex, or the line would cut its top short.
    EXPECT_EQ (top, -100.0f);
    // Flat, up, down, flat: the spike's neighbours and the ends.
    EXPECT_LE (line.size(), 6u);
}
} // namespace
