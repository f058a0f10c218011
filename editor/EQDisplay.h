#pragma once

#include "Analyser.h"
#include "BandDeleterInterface.h"
#include "DisplayPictureInputs.h"
#include "DisplayResponses.h"
#include "EQBandInfoComponent.h"
#include "MultiEQ.h"
#include "PluginState.h"
#include "RynComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The response display: a logarithmic frequency axis from 15 Hz to 35 kHz, a gain axis over the
    current gain range, the live spectrum of the output, every band's curve, the summed response,
    one handle per band and the band panels.

    Message thread only. It reads what the engine publishes (atomics, settings, the display filters)
    and writes through parameters; whatever a host or loading thread tells it is handed over to the
    message thread first. */
class EQDisplay : public juce::Component,
                  public juce::Timer,
                  public orvane::PluginState::Listener,
                  public orvane::RynAudioParameter::Listener,
                  public BandDeleterInterface,
                  public juce::Slider::Listener,
                  private juce::AsyncUpdater
{
public:
    /** One band as the display knows it. */
    struct BandEntry
    {
        BandEntry (MultiEQ* engine, int band) : panel (engine, band) {}

        bool enabled = true;
        juce::Colour colour;
        juce::Rectangle<float> handle;
        juce::Slider frequencySlider, gainSlider;
        EQBandInfoComponent panel;
    };

    enum ColourIds
    {
        backgroundColourId = 0,
        lineColourId = 1,
        gridColourId = 2,
        firstBandColourId = 3,
        bandMenuBackgroundColourId = 4,
        textColourId = 5,
        analyserColourId = 8
    };

    static constexpr int numGridLines = 27;
    static constexpr int responseCapacity = 12288;
    static constexpr int refreshIntervalMs = 41;
    static constexpr auto hintText = "Double click to add a band";

    EQDisplay();
    ~EQDisplay() override;

    /** Builds the sixteen band entries and binds them to the engine's band parameters. Once. */
    void setMultiEQ (MultiEQ* engine);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    juce::Colour colourOrBlack (int colourId) const;
    /** Any thread: the work is done on the message thread. */
    void stateLoadFinished() override;
    void timerCallback() override;
    void sliderValueChanged (juce::Slider* slider) override;
    /** A panel's delete button: the band goes back to an unused peak. */
    void deleteBand (EQBandInfoComponent* panel) override;
    void deleteBand (int band);
    void parameterValueChanged (orvane::RynAudioParameter* parameter) override;

    void configureBandPanel (int band, int selector);
    void placeBandPanel (int band);

    /** The first band in use whose handle holds the point, or -1. */
    int hitTestBand (juce::Point<float> p) const;

    /** x of a frequency on the display's axis. */
    float frequencyToX (double hz) const noexcept;
    /** y of a gain in dB on the current gain scale. */
    float gainToY (float db) const noexcept;
    /** The area the refresh timer repaints, limited to the component. */
    juce::Rectangle<int> getPlotRegion() const;

    /** How many times paint has drawn the display's picture anew. While a band panel is shown,
        a paint that finds nothing changed (the panel meter's tick repaints the area beneath it)
        copies the picture it kept instead. */
    int getPictureDrawCount() const noexcept { return pictureDrawCount; }

    const DisplayResponses& getResponses() const noexcept { return responses; }

    float gridX[numGridLines] {};
    bool needsUpdate = true;
    juce::Colour firstBandColour { 0xff7bca30 };
    juce::Colour lineColour { 0xff2dc572 };
    juce::Colour backgroundColour { 0xffa12d41 };
    juce::Colour gridColour { 0xff091d14 };
    juce::Colour textColour { juce::Colours::grey };
    juce::Colour analyserColour { 0xffc52db8 };
    int numResponsePoints = 500;
    int gridRows = 4;
    int dbStep = 3;
    juce::StringArray dbLabels { "+12", "+9", "+6", "+3", "0", "-3", "-6", "-9", "-12" };
    orvane::RynComboBox gainRangeBox { false };
    juce::Point<float> dragPosition;
    orvane::PluginState* pluginState = nullptr;
    int hoveredBand = -1, lastHoveredBand = -1;
    Analyser<float>* analyser = nullptr;
    double logMinFrequency = std::log10 (15.0), logMaxFrequency = std::log10 (35000.0);
    float handleSize = 18.0f, handleRadius = 9.0f;
    int selectedBand = -1;
    juce::NormalisableRange<float> gainRange { 0.0f, 1.0f };
    juce::OwnedArray<BandEntry> bands;
    juce::Path totalPath, bandPath;
    float response[responseCapacity] {};
    MultiEQ* multiEQ = nullptr;
    int displayWidth = 0, displayHeight = 0;
    int panelWidth = 380, panelHeight = 160;
    float leftEdgeX = 50.0f, rightEdgeX = 50.0f;
    float topMargin = 70.0f;
    juce::Rectangle<float> plotArea;
    juce::ColourGradient topFade, leftFade, rightFade, bottomFade;

private:
    void handleAsyncUpdate() override;
    void replaceHandlesAfterLoad();
    void updateEdgeFades();
    void updateResponses();
    void placeHandle (int band);
    void refreshPanel (int band);
    void showOnlyPanel (int band);
    void hidePanel (int band);
    void closeBandPanel (int band);
    void createBandAt (int band, juce::Point<float> p);
    int bandOfParameter (const orvane::RynAudioParameter* parameter) const;
    void applyGainRange();
    juce::Point<float> limitToPlot (const juce::MouseEvent& e, float bottom) const;
    float plotHeight() const noexcept { return plotArea.getHeight(); }
    float zeroLineY() const noexcept { return topMargin + plotHeight() / 2.0f; }
    orvane::RynAudioParameter* parameter (const juce::String& id) const;

    void drawPicture (juce::Graphics& g);
    void captureInputs (DisplayPictureInputs& inputs) const;
    int computeSpectrumPoints (std::array<juce::Point<float>, Analyser<float>::maxBins>& points) const;
    void paintBackgroundAndGrid (juce::Graphics& g);
    void paintGrid (juce::Graphics& g);
    void paintSpectrum (juce::Graphics& g);
    void paintBandCurves (juce::Graphics& g);
    void paintSummedCurve (juce::Graphics& g);
    void paintEdgeFades (juce::Graphics& g);
    void paintHandles (juce::Graphics& g);
    void paintLabels (juce::Graphics& g);
    void paintLabelTexts (juce::Graphics& g);
    void paintHint (juce::Graphics& g);
    void traceCurve (juce::Path& path, const float* curve);
    const juce::Path& bandOutline (int band);
    void invalidatePaintCaches();

    /** A part of the picture that changes only with size, colours or gain range, drawn once into
        an image at the context's pixel scale and then copied. */
    struct Layer
    {
        juce::Image image;
        float scale = 0.0f;
    };
    void drawLayer (juce::Graphics& g, Layer& layer, bool opaque, void (EQDisplay::*draw) (juce::Graphics&));
    juce::RectangleList<int> getLabelAreas() const;

    void bindBand (int band);
    void applyPanelColours (int band);
    void endDragGestures();

    DisplayResponses responses;
    bool listening = false;

    // A handle drag tells the host inside a gesture on each parameter it moves, opened at the
    // first move of that parameter and closed at mouse up or when the display goes.
    std::optional<orvane::RynAudioParameter::ScopedGesture> frequencyGesture, gainGesture;

    // What paint keeps between refreshes: the layers, and each band's stroked curve with the curve
    // version and the scale generation (size, gain range) it was made for.
    Layer backgroundLayer, labelLayer;
    struct Outline
    {
        juce::Path path;
        juce::uint32 version = 0;
        juce::uint32 generation = 0;
    };
    std::array<Outline, MultiEQ::numBands> outlines;
    juce::uint32 scaleGeneration = 1;
    juce::uint32 sumVersion = 0;

    // The display's own picture (without its children) and what it was drawn from, kept so that a
    // paint which finds nothing changed copies it; and what the last paint covering the whole plot
    // region showed, which the refresh tick compares with before it repaints anything.
    DisplayPictureInputs paintInputs, pictureInputs, shownInputs;
    juce::Image picture;
    bool pictureValid = false, shownValid = false;
    int pictureDrawCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQDisplay)
};
