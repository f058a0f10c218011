#pragma once

#include "LevelMeter.h"
#include "LevelSmoother.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Two vertical bars on a dB scale for the levels of one orvane::LevelMeter, each with a smoothed
    peak-hold marker, an optional threshold marker and an optional scale of dB labels.

    Message thread only: the meter calls its listeners from its own timer there. The options live in
    plain public fields with construction defaults, written by the owner right after construction. */
class AccurateLevelMeterComponent : public juce::Component,
                                    public orvane::LevelMeter::Listener
{
public:
    AccurateLevelMeterComponent();
    ~AccurateLevelMeterComponent() override;

    /** Listens to newMeter instead of the meter listened to so far (nullptr: to none). Adding the
        same meter twice keeps one registration. */
    void setLevelMeter (orvane::LevelMeter* newMeter);

    /** The band panel's column: dB ranges -96..0 with skew 3, no scale, the scale's indices at
        0 dB and -96 dB, and the smoothers stepped at the meter's rate (rise at once, release 0.2 s
        for the peak markers and 0.1 s for the bars). Listens to meter from then on. */
    void setUpAsBandMeter (orvane::LevelMeter& meter);

    /** Places the threshold marker at thresholdDb on thresholdRange and shows it. */
    void updateThresholdFader (float thresholdDb);

    /** Empties the view at once: bars, peak markers, held peaks and hold counts, and the smoothers
        behind them, so that the next tick starts from nothing. */
    void clearLevels();

    /** A position 0..1 on levelRange for a linear level (0 and below: the range's start). */
    float levelToPosition (float level) const;

    void meterLevelsChanged (float left, float right) override;
    void meterValuesChanged (float left, float right) override;

    /** One dB label of the scale with its tick mark, where paint draws them. */
    struct ScaleMark
    {
        juce::String text;
        juce::Rectangle<int> labelArea;
        juce::Rectangle<float> tick;
    };

    /** The labels and tick marks of the scale, from lastTickIndex up to firstTickIndex. */
    juce::Array<ScaleMark> getScaleMarks() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    bool showScale = true;
    juce::Colour markerColour { juce::Colours::lightgrey };
    juce::Colour scaleColour { 0xffd3d3d3 };
    bool scaleOnRight = false;
    bool keepGradient = false;
    juce::ColourGradient barGradient;
    int peakHoldTicks = 90;
    int holdCountLeft = 0;
    float peakLeft = 0.0f;
    int holdCountRight = 0;
    float peakRight = 0.0f;
    LevelSmoother peakSmootherLeft, peakSmootherRight, levelSmootherLeft, levelSmootherRight;
    float heldLeft = 0.0f, heldRight = 0.0f;
    bool thresholdMarkerVisible = false;
    bool peakHold = true;
    float thresholdMarkerY = 8.0f;
    juce::NormalisableRange<float> levelRange { 0.0f, 1.0f };
    juce::NormalisableRange<float> thresholdRange { 0.0f, 1.0f };
    int firstTickIndex = 0;
    int lastTickIndex = 10;
    float top = 8.0f;
    float left = 2.0f;
    float bottom = 100.0f;
    float barsWidth = 50.0f;
    float positionLeft = 0.0f;
    float positionRight = 0.0f;
    orvane::LevelMeter* levelMeter = nullptr;
    juce::Array<float> ticks { 3.0f, 0.0f, -3.0f, -6.0f, -9.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f, -96.0f };

    static constexpr float silenceDb = -96.0f;

private:
    /** Where paint puts the tops of the bars and the peak markers. */
    struct BarTops
    {
        float left = 0.0f, right = 0.0f, peakLeft = 0.0f, peakRight = 0.0f;
        bool operator== (const BarTops& o) const noexcept
        {
            return left == o.left && right == o.right && peakLeft == o.peakLeft && peakRight == o.peakRight;
        }
    };
    BarTops barTops() const noexcept;

    void followPeak (float position, float& held, int& holdCount, LevelSmoother& smoother, float& peak);

    // What the last paint drew: a tick that would draw the same (a steady or silent signal, or a
    // level decayed below what a pixel shows) repaints nothing.
    BarTops paintedTops;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccurateLevelMeterComponent)
};
