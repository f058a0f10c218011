/*
 * A vertical stereo meter that listens to a LevelMeter and maps each linear level to a 0..1
 * position on a decibel range. On each level callback the bars move through smoothers. With peak
 * hold on, a held value per channel is kept for a number of callbacks and then smoothed into a
 * marker. A repaint is asked for only when the computed tops differ from those painted last.
 * resized sets the drawing area and gradient, and paint draws the optional scale, the frame, the
 * bars, the peak markers and the threshold marker.
 */
#include "AccurateLevelMeterComponent.h"

#include <cmath>

AccurateLevelMeterComponent::AccurateLevelMeterComponent() = default;

AccurateLevelMeterComponent::~AccurateLevelMeterComponent()
{
    // Detaching here leaves the meter with no pointer to a destroyed component.
    setLevelMeter (nullptr);
}

void AccurateLevelMeterComponent::setLevelMeter (orvane::LevelMeter* newMeter)
{
    // Returning early on the same pointer means a listener is never added twice.
    if (newMeter == levelMeter)
        return;

    if (levelMeter != nullptr)
        levelMeter->removeListener (this);

    levelMeter = newMeter;

    if (levelMeter != nullptr)
        levelMeter->addListener (this);
}

void AccurateLevelMeterComponent::setUpAsBandMeter (orvane::LevelMeter& meter)
{
    showScale = false;
    // With skew 3, a level halfway through the decibel range sits at 0.5³ = 0.125 of the height,
    // so the upper decibels take most of the bar.
    levelRange = juce::NormalisableRange<float> (silenceDb, 0.0f, 0.0f, 3.0f);
    thresholdRange = levelRange;
    firstTickIndex = ticks.indexOf (0.0f);
    lastTickIndex = ticks.indexOf (silenceDb);

    // Times in milliseconds counted in ticks of the meter: a rise is taken at once (0.001 ms is far
    // less than one tick), the markers fall to 36.8 % in 0.2 s and the bars in 0.1 s.
    const auto rate = (float) meter.updateRateHz;
    constexpr double instantMs = 0.001;
    peakSmootherLeft.prepare (rate, instantMs, 200.0);
    peakSmootherRight.prepare (rate, instantMs, 200.0);
    levelSmootherLeft.prepare (rate, instantMs, 100.0);
    levelSmootherRight.prepare (rate, instantMs, 100.0);

    setLevelMeter (&meter);
}

void AccurateLevelMeterComponent::updateThresholdFader (float thresholdDb)
{
    // The threshold is clipped and then clamped, so one outside the range pins the marker to the
    // bottom or top edge.
    const auto limited = thresholdRange.getRange().clipValue (thresholdDb);
    const auto p = juce::jlimit (0.0f, 1.0f, thresholdRange.convertTo0to1 (limited));
    thresholdMarkerY = bottom - p * (bottom - top);
    thresholdMarkerVisible = true;
    repaint();
}

void AccurateLevelMeterComponent::clearLevels()
{
    holdCountLeft = holdCountRight = 0;
    peakLeft = peakRight = 0.0f;
    heldLeft = heldRight = 0.0f;
    positionLeft = positionRight = 0.0f;

    // The smoothers carry the bars and markers: left as they were, the next tick would bring the
    // cleared levels back and let them fall again.
    for (auto* smoother : { &peakSmootherLeft, &peakSmootherRight, &levelSmootherLeft, &levelSmootherRight })
        smoother->state = 0.0f;

    repaint();
}

float AccurateLevelMeterComponent::levelToPosition (float level) const
{
    // A level of zero or less maps to silenceDb and so avoids log10 of zero. For example, 0.5
    // gives about -6.02 dB before it is clipped to the range.
    const auto db = level > 0.0f ? 20.0f * std::log10 (level) : silenceDb;
    return levelRange.convertTo0to1 (levelRange.getRange().clipValue (db));
}

void AccurateLevelMeterComponent::meterLevelsChanged (float leftLevel, float rightLevel)
{
    const auto pL = levelToPosition (leftLevel);
    const auto pR = levelToPosition (rightLevel);

    positionLeft = levelSmootherLeft.process (pL);
    positionRight = levelSmootherRight.process (pR);

    // Without peak hold the markers stay where they were.
    if (peakHold)
    {
        followPeak (pL, heldLeft, holdCountLeft, peakSmootherLeft, peakLeft);
        followPeak (pR, heldRight, holdCountRight, peakSmootherRight, peakRight);
    }

    // Before the first paint a repaint is always requested; afterwards, only when some top has
    // moved.
    if (painted && barTops() == paintedTops)
        return;

    const auto w = getWidth();
    const auto x0 = juce::jmax (0, (int) left);
    const auto x1 = juce::jmin (w, (int) ((float) w - left) + (int) left);

    if (x1 > x0)
        repaint (x0, 0, x1 - x0, getHeight());
}

AccurateLevelMeterComponent::BarTops AccurateLevelMeterComponent::barTops() const noexcept
{
    const auto h = bottom - top;
    return { bottom - positionLeft * h, bottom - positionRight * h, bottom - peakLeft * h, bottom - peakRight * h };
}

void AccurateLevelMeterComponent::followPeak (float position, float& held, int& holdCount,
                                              LevelSmoother& smoother, float& peak)
{
    if (position > held)
    {
        held = position;
        holdCount = 1;
    }
    else
    {
        ++holdCount;
    }

    // The count is not restarted when the hold ends: from then on the held value follows the
    // position until the next rise.
    if (holdCount >= peakHoldTicks)
        held = position;

    peak = smoother.process (held);
}

void AccurateLevelMeterComponent::meterValuesChanged (float leftLevel, float rightLevel)
{
    // Unlike meterLevelsChanged, this sets the positions directly, with no smoothing or peak
    // tracking, and repaints the whole component.
    positionLeft = levelToPosition (leftLevel);
    positionRight = levelToPosition (rightLevel);
    repaint();
}

void AccurateLevelMeterComponent::resized()
{
    // The space left under bottom is twice top.
    bottom = (float) getHeight() - 2.0f * top;
    barsWidth = (float) getWidth() - left - 4.0f;

    // keepGradient keeps the current gradient through resizes.
    if (keepGradient)
        return;

    barGradient = juce::ColourGradient (juce::Colour (0xff78ca64), 0.0f, 0.1f * bottom,
                                        juce::Colour (0xff21ca8e), 0.0f, 0.8f * bottom, false);
    barGradient.addColour (0.1, juce::Colour (0xff78ca64));
    barGradient.addColour (0.4, juce::Colour (0xff78ca64));
}

juce::Array<AccurateLevelMeterComponent::ScaleMark> AccurateLevelMeterComponent::getScaleMarks() const
{
    juce::Array<ScaleMark> marks;

    // Ticks go from the silence tick up to 0 dB and use the bars' range, so labels line up with
    // levels. Each 16-pixel label box is centred on its tick's y.
    for (int i = lastTickIndex; i >= firstTickIndex; --i)
    {
        const auto v = ticks[i]; // 0 past the end
        const auto p = levelRange.convertTo0to1 (levelRange.getRange().clipValue (v));
        const auto y = bottom - p * (bottom - top);
        const auto labelTop = juce::roundToInt (y) - 8;

        if (scaleOnRight)
            marks.add ({ juce::String ((int) v), { 0, labelTop, (int) barsWidth + 38, 16 }, { barsWidth + 10.0f, y, 5.0f, 2.0f } });
        else
            marks.add ({ juce::String ((int) v), { 4, labelTop, 32, 16 }, { 40.0f, y, 5.0f, 2.0f } });
    }

    return marks;
}

void AccurateLevelMeterComponent::paint (juce::Graphics& g)
{
    if (showScale)
    {
        g.setColour (scaleColour);
        g.setFont (12.0f);

        for (const auto& mark : getScaleMarks())
        {
            g.drawText (mark.text, mark.labelArea, juce::Justification::right, true);
            g.drawRect (mark.tick, 4.0f);
        }
    }

    g.setColour (scaleColour);
    g.drawRect (juce::Rectangle<float> (0.0f, top, 2.0f * left + barsWidth + 2.0f, bottom - top + 2.0f), 2.0f);

    // The bar area is split into two halves side by side; the scale side sets their x offsets.
    const auto half = 0.5f * barsWidth;
    const auto tops = barTops();
    const auto yL = tops.left;
    const auto yR = tops.right;
    const auto leftX = scaleOnRight ? 1.0f : left;
    const auto rightX = scaleOnRight ? half + 3.0f : left + half + 2.0f;

    // A gradient without colours (kept by keepGradient before any resize) cannot be filled.
    if (barGradient.getNumColours() > 0)
    {
        g.setGradientFill (barGradient);
        g.fillRect (juce::Rectangle<float> (leftX, yL, half, bottom - yL));
        g.fillRect (juce::Rectangle<float> (rightX, yR, half, bottom - yR));
    }

    g.setColour (scaleOnRight ? juce::Colours::lightgrey : juce::Colours::grey);
    const auto markerHeight = scaleOnRight ? 3.0f : 2.0f;
    g.fillRect (juce::Rectangle<float> (leftX, tops.peakLeft, half, markerHeight));
    g.fillRect (juce::Rectangle<float> (rightX, tops.peakRight, half, markerHeight));
    // Recording what was painted lets meterLevelsChanged skip repaints when nothing has moved.
    paintedTops = tops;
    painted = true;

    if (thresholdMarkerVisible)
    {
        g.setColour (markerColour);
        if (scaleOnRight)
            g.fillRect (juce::Rectangle<float> (0.0f, thresholdMarkerY, barsWidth + 1.0f, 2.0f));
        else
            g.fillRect (juce::Rectangle<float> (left, thresholdMarkerY + 2.0f, 2.0f * half + 2.0f, 2.0f));
    }
}
