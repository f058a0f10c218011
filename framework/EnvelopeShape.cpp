/*
 * Saves and loads an envelope's points and settings as attributes of one XML element, with number
 * lists joined by commas, and can render the points into a lookup table. readFromXml replaces
 * every field it reads and derives the sustain switch and mode flags from the mode. It then
 * notifies the listeners and renders the table when renderTable is set. The table has tableSize
 * values whatever the point count.
 */
#include "EnvelopeShape.h"

#include "StateRecordText.h"

#include <algorithm>
#include <cmath>

namespace orvane
{

namespace
{
template <typename Value>
juce::String listToText (const juce::Array<Value>& values)
{
    juce::StringArray items;

    for (const auto v : values)
        items.add (juce::String (v));

    return items.joinIntoString (",");
}

juce::Array<float> floatsFrom (const juce::String& text)
{
    juce::Array<float> values;

    // splitList is given maxPoints as its limit, so an oversized state cannot grow the arrays past
    // it.
    for (const auto& item : StateRecordText::splitList (text, EnvelopeShape::maxPoints))
        values.add (StateRecordText::parseFloat (item));

    return values;
}
} // namespace

EnvelopeShape::EnvelopeShape (const juce::String& shapeName, int tableSizeToRender, bool renderTableOnLoad)
    : name (shapeName), tableSize (tableSizeToRender), renderTable (renderTableOnLoad)
{
}

std::unique_ptr<juce::XmlElement> EnvelopeShape::toXml() const
{
    juce::Array<double> timesD, ampsD, curvesD; // default-format numbers are of the value widened to double

    for (auto v : times)  timesD.add (v);
    for (auto v : amps)   ampsD.add (v);
    for (auto v : curves) curvesD.add (v);

    auto element = std::make_unique<juce::XmlElement> (name);
    element->setAttribute ("LoopStart", loopStart);
    element->setAttribute ("LoopEnd", loopEnd);
    element->setAttribute ("SustainOn", sustainOn ? 1 : 0);
    element->setAttribute ("Polarity", polarity);
    element->setAttribute ("Mode", mode);
    element->setAttribute ("Grid", grid);
    element->setAttribute ("Trigger", trigger);
    element->setAttribute ("PresetName", presetName);
    element->setAttribute ("times", listToText (timesD));
    element->setAttribute ("amps", listToText (ampsD));
    element->setAttribute ("curveTypes", listToText (curveTypes));
    element->setAttribute ("curves", listToText (curvesD));
    element->setAttribute ("Source", source);
    return element;
}

void EnvelopeShape::readFromXml (const juce::XmlElement& element)
{
    const auto intOf = [&element] (const char* attribute) { return StateRecordText::parseInt (element.getStringAttribute (attribute)); };

    loopStart = intOf ("LoopStart");
    loopEnd = intOf ("LoopEnd");
    polarity = intOf ("Polarity");
    mode = intOf ("Mode");
    grid = intOf ("Grid");
    trigger = intOf ("Trigger");
    source = intOf ("Source");
    sustainOn = element.getBoolAttribute ("SustainOn", false);

    // A missing PresetName keeps the current name, unlike the numbers, which are all overwritten.
    if (element.hasAttribute ("PresetName"))
        presetName = element.getStringAttribute ("PresetName");

    times = floatsFrom (element.getStringAttribute ("times"));
    amps = floatsFrom (element.getStringAttribute ("amps"));
    curves = floatsFrom (element.getStringAttribute ("curves"));
    curveTypes.clearQuick();

    for (const auto& item : StateRecordText::splitList (element.getStringAttribute ("curveTypes"), maxPoints))
        curveTypes.add (StateRecordText::parseInt (item));

    // The mode decides the sustain switch and both mode flags.
    static constexpr bool modeTable[4][3] = { { false, false, false }, { true, false, false },
                                              { true, true, false },   { false, true, true } };

    // A mode outside 0..3 keeps SustainOn as it was read and leaves both flags as they were before
    // the load.
    if (juce::isPositiveAndBelow (mode, 4))
    {
        sustainOn = modeTable[mode][0];
        modeFlag1 = modeTable[mode][1];
        modeFlag2 = modeTable[mode][2];
    }

    // Listeners are told before the table is rendered, so a listener that reads table here sees
    // the previous render.
    listeners.call ([this] (Listener& l) { l.envelopeShapeChanged (name); });

    if (renderTable)
        renderTableFromPoints();
}

void EnvelopeShape::renderTableFromPoints()
{
    table.clearQuick();
    const int size = juce::jmax (0, tableSize);
    table.ensureStorageAllocated (size);

    // Point s takes part when its time and amplitude exist and, unless it is the last point, the
    // curvature of the segment it starts.
    const int numPoints = std::min ({ times.size(), amps.size(), curves.size() + 1 });

    if (numPoints < 2)
    {
        // One point gives a flat table at its amplitude; no points give a table of zeros.
        const float level = numPoints == 1 ? amps.getUnchecked (0) : 0.0f;

        for (int k = 0; k < size; ++k)
            table.add (level);

        return;
    }

    const float n = (float) size;
    // The length is in table cells and at least 1, so x never divides by zero. Segment 0 runs from
    // the table start to times[1], whatever times[0] holds.
    const auto segmentLength = [this, n] (int s)
    {
        return s == 0 ? std::max (1.0f, n * times.getUnchecked (1))
                      : std::max (1.0f, n * times.getUnchecked (s + 1) - n * times.getUnchecked (s));
    };

    int s = 0;
    float j = 0.0f;

    for (int k = 0; k < size; ++k)
    {
        const float start = amps.getUnchecked (s);
        const float rise = amps.getUnchecked (s + 1) - start;
        const float x = j / segmentLength (s);
        // A curvature c gives q = 1 - c after clamping. At x = 0.5 the fraction equals q, so c =
        // 0.5 draws a straight line and c = 0.25 reaches 75% of the rise at mid-segment.
        const float q = std::max (0.005f, std::min (1.0f - curves.getUnchecked (s), 0.999f));
        float value = start + rise * x / ((x - 1.0f) * (1.0f - 1.0f / q) + x);

        // Past the last point the curve can run into its pole; hold the segment's end there.
        if (! std::isfinite (value))
            value = start + rise;

        table.add (value);
        j += 1.0f;

        // j counts whole cells and restarts at 0, so a length of 2.5 switches after 3 cells. The
        // last segment never advances and runs on to the end of the table.
        if (j >= segmentLength (s) && s + 2 < numPoints)
        {
            ++s;
            j = 0.0f;
        }
    }
}

} // namespace orvane
