#include "EQDisplay.h"

#include "CurveTracer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
constexpr double gridFrequencies[EQDisplay::numGridLines] = {
    20, 30, 40, 50, 60, 70, 80, 90,
    100, 200, 300, 400, 500, 600, 700, 800, 900,
    1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000,
    10000
};

// Frequency labels between the 20 Hz and 20 kHz ends: text and grid line.
struct FrequencyLabel { const char* text; int gridIndex; };
constexpr FrequencyLabel frequencyLabels[] = {
    { "50", 3 }, { "100", 8 }, { "200", 9 }, { "500", 12 },
    { "1k", 17 }, { "2k", 18 }, { "5k", 21 }, { "10k", 26 }
};

constexpr float bandHueStep = 0.23f;

/** One change gesture on each of several parameters, for one edit of the user's that sets them all
    (a band created or deleted): the host hears each value inside its parameter's gesture. */
class GestureGroup
{
public:
    GestureGroup (orvane::PluginState& state, std::initializer_list<const juce::String*> ids)
    {
        for (auto* id : ids)
            gestures.add (new orvane::RynAudioParameter::ScopedGesture (*state.findParameter (*id)));
    }

private:
    juce::OwnedArray<orvane::RynAudioParameter::ScopedGesture> gestures;
};
} // namespace

EQDisplay::EQDisplay()
{
    setOpaque (true);
    gainRangeBox.drawEdges = false;
    addAndMakeVisible (gainRangeBox);
    std::fill (std::begin (response), std::end (response), 0.0f);
    updateEdgeFades();
    startTimer (refreshIntervalMs);
}

EQDisplay::~EQDisplay()
{
    stopTimer();
    cancelPendingUpdate();
    endDragGestures();

    if (pluginState != nullptr)
    {
        {
            // A load in progress holds the state lock while it calls its listeners: leaving
            // waits for it, so a closed display is never called.
            const juce::ScopedLock sl (pluginState->getStateLock());
            pluginState->removeListener (this);
        }

        pluginState->removeParameterListener (multiEQ->gainRangeParameterID, this);
        for (auto* ids : multiEQ->bandParameterIDs)
            for (auto* id : { &ids->frequencyID, &ids->thresholdID, &ids->gainID, &ids->qID, &ids->expandID,
                              &ids->typeID, &ids->steepnessID, &ids->enabledID, &ids->inUseID, &ids->ratioID })
                pluginState->removeParameterListener (*id, this);
    }

    if (analyser != nullptr)
        analyser->stopThread (Analyser<float>::stopTimeoutMs);

    // The entries go from the last to the first.
    while (! bands.isEmpty())
        bands.removeLast();
}

orvane::RynAudioParameter* EQDisplay::parameter (const juce::String& id) const
{
    return pluginState->findParameter (id);
}

//==============================================================================
void EQDisplay::setMultiEQ (MultiEQ* engine)
{
    if (engine == nullptr || multiEQ != nullptr)
        return;

    multiEQ = engine;
    pluginState = engine->pluginState;

    if (pluginState != nullptr && ! listening)
    {
        const juce::ScopedLock sl (pluginState->getStateLock());
        pluginState->addListener (this);
        listening = true;
    }

    updateResponses();
    gainRange = juce::NormalisableRange<float> ((float) engine->gainRangeMin.load(), (float) engine->gainRangeMax.load());
    logMinFrequency = std::log10 ((float) engine->minFrequency);
    logMaxFrequency = std::log10 ((float) engine->maxFrequency);

    if (pluginState == nullptr)
        return;

    pluginState->attachComboBox (engine->gainRangeParameterID, &gainRangeBox);
    pluginState->addParameterListener (engine->gainRangeParameterID, this);

    auto colour = firstBandColour;
    for (int b = 0; b < MultiEQ::numBands; ++b)
    {
        auto* entry = bands.add (new BandEntry (engine, b));
        entry->colour = colour;
        entry->panel.bandColour = colour;
        applyPanelColours (b);
        colour = colour.withRotatedHue (bandHueStep);

        bindBand (b);

        addChildComponent (entry->panel);
        entry->panel.deleter = this;
        entry->panel.gainKnob.addListener (this);
        entry->panel.frequencyKnob.addListener (this);

        const auto x = juce::jmax ((float) (displayWidth - 1) * (float) entry->frequencySlider.getValue(), leftEdgeX);
        const auto y = gainToY (engine->bandGain[(size_t) b].load());
        entry->handle = { x - handleRadius, y - handleRadius, handleSize, handleSize };

        // Beyond the switches and boxes, the display hears frequency, gain, threshold, ratio and
        // in-use too: handles, curves and the shown panel follow automation of any of them.
        const auto& ids = *engine->bandParameterIDs[b];
        for (auto* id : { &ids.qID, &ids.expandID, &ids.typeID, &ids.enabledID, &ids.steepnessID,
                          &ids.frequencyID, &ids.gainID, &ids.thresholdID, &ids.ratioID, &ids.inUseID })
            pluginState->addParameterListener (*id, this);
    }
}

void EQDisplay::bindBand (int b)
{
    auto& entry = *bands[b];
    auto& panel = entry.panel;
    const auto& ids = *multiEQ->bandParameterIDs[b];

    // The hidden sliders are the first sliders of frequency and gain, the panel's knobs the second.
    pluginState->attachSlider (ids.frequencyID, &entry.frequencySlider);
    parameter (ids.frequencyID)->attachSecondSlider (&panel.frequencyKnob);
    pluginState->attachSlider (ids.gainID, &entry.gainSlider);
    parameter (ids.gainID)->attachSecondSlider (&panel.gainKnob);
    pluginState->attachSlider (ids.qID, &panel.qKnob);
    pluginState->attachButton (ids.expandID, &panel.expandButton);
    pluginState->attachComboBox (ids.typeID, &panel.typeBox);
    pluginState->attachSlider (ids.thresholdID, &panel.thresholdKnob);
    pluginState->attachComboBox (ids.steepnessID, &panel.steepnessBox);
    pluginState->attachButton (ids.enabledID, &panel.onOffButton);
    pluginState->attachSlider (ids.ratioID, &panel.ratioKnob);
}

void EQDisplay::applyPanelColours (int b)
{
    auto& panel = bands[b]->panel;
    panel.backgroundColour = backgroundColour;
    panel.gridColour = gridColour;
    panel.textColour = textColour;
    panel.meter.scaleColour = textColour;
    panel.updateColours();
}

//==============================================================================
float EQDisplay::frequencyToX (double hz) const noexcept
{
    return (float) ((double) (displayWidth - 1) * (std::log10 (hz) - logMinFrequency) / (logMaxFrequency - logMinFrequency));
}

float EQDisplay::gainToY (float db) const noexcept
{
    // A band left beyond a range that has since narrowed is drawn on the range's edge.
    const auto inRange = juce::jlimit (gainRange.start, gainRange.end, db);
    return topMargin + plotHeight() * (1.0f - gainRange.convertTo0to1 (inRange));
}

juce::Rectangle<int> EQDisplay::getPlotRegion() const
{
    return juce::Rectangle<int> (0, (int) (topMargin - handleRadius), (int) (leftEdgeX + plotArea.getWidth()),
                                 (int) (plotHeight() + handleSize))
        .getIntersection (getLocalBounds());
}

void EQDisplay::resized()
{
    const int width = getWidth();
    totalPath.preallocateSpace (5 * width);
    bandPath.preallocateSpace (5 * width);

    displayWidth = width;
    displayHeight = getHeight();
    leftEdgeX = frequencyToX (20.0);
    rightEdgeX = frequencyToX (20000.0);
    // Curves read only points that were computed, and a display filter computes at most 4096.
    numResponsePoints = juce::jlimit (1, EQBandFilter::responseCapacity, width / 2);
    responses.setNumPoints (numResponsePoints);
    plotArea = { leftEdgeX, topMargin, rightEdgeX - leftEdgeX + handleRadius, (float) displayHeight - (2.0f * topMargin + 10.0f) };
    gainRangeBox.setBounds ((int) rightEdgeX, 0, (int) (((float) width - rightEdgeX) - 20.0f), 30);

    for (int k = 0; k < numGridLines; ++k)
        gridX[k] = frequencyToX (gridFrequencies[k]);

    updateEdgeFades();
    invalidatePaintCaches();
    needsUpdate = true;
}

void EQDisplay::updateEdgeFades()
{
    // Built from the present background and geometry whenever either changes, so the fades never
    // hold an empty colour list (which the renderer cannot fill with).
    const auto b = backgroundColour;
    const auto t = b.withAlpha ((juce::uint8) 0);
    const auto h = (float) displayHeight;
    topFade = juce::ColourGradient (b, 0.0f, topMargin - 20.0f, t, 0.0f, topMargin + 20.0f, false);
    bottomFade = juce::ColourGradient (t, 0.0f, h - topMargin - 20.0f, b, 0.0f, h - topMargin, false);
    leftFade = juce::ColourGradient (b, 20.0f, 0.0f, t, leftEdgeX, 0.0f, false);
    rightFade = juce::ColourGradient (t, rightEdgeX - 20.0f, 0.0f, b, rightEdgeX, 0.0f, false);
}

juce::Colour EQDisplay::colourOrBlack (int colourId) const
{
    // An id set neither here nor in the look-and-feel reads as black, as JUCE answers it, without
    // the lookup that asserts on a missing id.
    if (isColourSpecified (colourId) || getLookAndFeel().isColourSpecified (colourId))
        return findColour (colourId);
    return juce::Colours::black;
}

void EQDisplay::colourChanged()
{
    backgroundColour = colourOrBlack (backgroundColourId);
    lineColour = colourOrBlack (lineColourId);
    gridColour = colourOrBlack (gridColourId);
    firstBandColour = colourOrBlack (firstBandColourId);
    analyserColour = colourOrBlack (analyserColourId);
    textColour = colourOrBlack (textColourId);
    updateEdgeFades();
    invalidatePaintCaches();

    auto c = firstBandColour;
    for (int b = 0; b < bands.size(); ++b)
    {
        auto& entry = *bands[b];
        entry.colour = c;
        entry.panel.bandColour = c;
        c = c.withRotatedHue (bandHueStep);
        applyPanelColours (b);
    }

    repaint();
}

//==============================================================================
void EQDisplay::updateResponses()
{
    if (multiEQ == nullptr)
        return;

    if (! responses.update (*multiEQ))
        return;

    const auto* sum = responses.getSummedResponse();
    std::copy (sum, sum + responses.getNumPoints(), response);
    ++sumVersion;
}

void EQDisplay::timerCallback()
{
    // Every tick compares what each curve depends on; only what changed is recomputed, so a
    // change made anywhere (host, state load, text field) is never missed.
    updateResponses();

    // The user's own actions repaint; otherwise only a picture that would differ from the one on
    // screen does: an open editor with nothing playing and nobody at it draws nothing.
    const bool interacted = std::exchange (needsUpdate, false);
    captureInputs (paintInputs);
    if (! interacted && shownValid && paintInputs == shownInputs)
        return;

    const auto region = getPlotRegion();
    if (! region.isEmpty())
        repaint (region);
}

void EQDisplay::captureInputs (DisplayPictureInputs& in) const
{
    in.generation = scaleGeneration;
    in.sumVersion = sumVersion;
    in.hoveredBand = hoveredBand;
    in.colours = { backgroundColour.getARGB(), lineColour.getARGB(), gridColour.getARGB(),
                   textColour.getARGB(), analyserColour.getARGB() };
    in.gainScale = { gainRange.start, gainRange.end,
                     multiEQ != nullptr ? (float) multiEQ->gainRangeMin.load (std::memory_order_relaxed) : 0.0f,
                     multiEQ != nullptr ? (float) multiEQ->gainRangeMax.load (std::memory_order_relaxed) : 0.0f };

    for (size_t k = 0; k < in.bands.size(); ++k)
    {
        auto& b = in.bands[k];
        b = {};
        if (multiEQ == nullptr || (int) k >= bands.size())
            continue;

        b.inUse = multiEQ->bandInUse[k].load (std::memory_order_relaxed);
        b.enabled = multiEQ->bandEnabled[k].load (std::memory_order_relaxed);
        b.handle = bands[(int) k]->handle;
        b.colour = bands[(int) k]->colour.getARGB();
        b.curveVersion = responses.getBandVersion ((int) k);
    }

    in.hasSpectrum = analyser != nullptr;
    in.numSpectrumPoints = in.hasSpectrum ? computeSpectrumPoints (in.spectrum) : 0;
}

//==============================================================================
void EQDisplay::paint (juce::Graphics& g)
{
    captureInputs (paintInputs);

    // The picture is kept while a band panel is shown, whose meter repaints the area beneath it
    // between ticks; otherwise only the ticks repaint, and copying the picture would cost more
    // than it saves. It is kept at the display's own pixels only: copied at another scale, it
    // would be resampled rather than the same.
    const bool paintsPlot = g.getClipBounds().contains (getPlotRegion());
    const bool panelShown = std::any_of (bands.begin(), bands.end(), [] (auto* b) { return b->panel.isVisible(); });
    if (! panelShown || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawPicture (g);
        ++pictureDrawCount;
        // What the screen shows now is no longer the kept picture.
        pictureValid = false;
    }
    else
    {
        const int w = getWidth(), h = getHeight();
        if (w <= 0 || h <= 0)
            return;

        if (picture.getWidth() != w || picture.getHeight() != h)
        {
            // Opaque like the display, and like a window's back buffer, into which it is then
            // copied line by line.
            picture = juce::Image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
            pictureValid = false;
        }

        // A paint of less than the plot region (a meter's area) shows the picture that the rest
        // of the screen shows, even if the spectrum has moved on since: the next tick repaints all.
        if (! pictureValid || pictureInputs.generation != paintInputs.generation
            || (paintsPlot && paintInputs != pictureInputs))
        {
            juce::Graphics pg (picture);
            drawPicture (pg);
            pictureInputs = paintInputs;
            pictureValid = true;
            ++pictureDrawCount;
        }

        // Images are drawn with the context's current opacity, which the last colour set.
        g.setOpacity (1.0f);
        g.drawImageAt (picture, 0, 0);
    }

    // Only a paint of the whole plot region puts the whole picture on screen; after a smaller one
    // (a meter's area) the next tick still repaints if the picture changed.
    if (paintsPlot)
    {
        shownInputs = paintInputs;
        shownValid = true;
    }
}

void EQDisplay::drawPicture (juce::Graphics& g)
{
    paintBackgroundAndGrid (g);
    paintSpectrum (g);

    if (multiEQ != nullptr)
    {
        paintBandCurves (g);
        paintSummedCurve (g);
    }

    paintEdgeFades (g);

    if (multiEQ != nullptr)
        paintHandles (g);

    paintLabels (g);
}

void EQDisplay::invalidatePaintCaches()
{
    backgroundLayer.image = {};
    labelLayer.image = {};
    ++scaleGeneration;
}

void EQDisplay::drawLayer (juce::Graphics& g, Layer& layer, bool opaque, void (EQDisplay::*draw) (juce::Graphics&))
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (layer.image.isNull() || layer.scale != scale)
    {
        const int w = juce::roundToInt ((float) getWidth() * scale), h = juce::roundToInt ((float) getHeight() * scale);
        if (w <= 0 || h <= 0)
            return;

        layer.image = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        layer.scale = scale;
        juce::Graphics lg (layer.image);
        lg.addTransform (juce::AffineTransform::scale (scale));
        (this->*draw) (lg);
    }

    // Images are drawn with the context's current opacity, which the last colour set.
    g.setOpacity (1.0f);
    if (scale == 1.0f)
        g.drawImageAt (layer.image, 0, 0);
    else
        g.drawImageTransformed (layer.image, juce::AffineTransform::scale (1.0f / scale));
}

void EQDisplay::paintBackgroundAndGrid (juce::Graphics& g)
{
    drawLayer (g, backgroundLayer, true, &EQDisplay::paintGrid);
}

void EQDisplay::paintGrid (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (gridColour);
    g.drawRect (juce::Rectangle<float> (0.0f, topMargin, rightEdgeX, 1.0f), 1.0f);

    const float step = plotHeight() / (float) (2 * gridRows);
    float y = topMargin;
    for (int k = 1; k <= 2 * gridRows; ++k)
    {
        y += step;
        g.drawRect (juce::Rectangle<float> (0.0f, y, rightEdgeX, 1.0f), 1.0f);
    }

    for (auto x : gridX)
        g.drawRect (juce::Rectangle<float> (x, topMargin - 20.0f, 1.0f, (float) getHeight() - topMargin), 1.0f);
}

int EQDisplay::computeSpectrumPoints (std::array<juce::Point<float>, Analyser<float>::maxBins>& points) const
{
    const auto rate = analyser->sampleRate.load (std::memory_order_relaxed);
    const auto height = (float) getHeight();
    const float pw = rightEdgeX - leftEdgeX;
    const double minFrequency = multiEQ != nullptr ? multiEQ->minFrequency : 15.0;

    float lastX = -10.0f;
    int lastBin = 0, count = 0;

    for (int i = 0; i < juce::jmin (analyser->numBins, (int) points.size()); ++i)
    {
        const double f = (double) i * (double) rate * (double) analyser->inverseFftSize;
        const double u = f > 0.01 ? std::log2 (f / minFrequency) : 0.0;
        const auto x = (float) (u * (double) pw / 10.0);
        if (std::abs (x - lastX) <= 2.0f)
            continue;

        float m = analyser->getSpectrum (i);
        if (std::abs (i - lastBin) >= 2)
            for (int k = lastBin; k <= i; ++k)
                m = juce::jmax (m, analyser->getSpectrum (k));

        const float db = m > 0.0f ? juce::jlimit (-96.0f, 0.0f, 20.0f * std::log10 (m)) : -96.0f;
        const float y = height - analyser->levelRange.convertTo0to1 (db) * (height - topMargin);
        points[(size_t) count++] = { x, y };
        lastX = x;
        lastBin = i;
    }

    return count;
}

void EQDisplay::paintSpectrum (juce::Graphics& g)
{
    if (analyser == nullptr || ! paintInputs.hasSpectrum)
        return;

    const float ph = (float) getHeight() - topMargin;
    auto& path = analyser->spectrumPath;
    path.clear();
    path.startNewSubPath (-10.0f, ph + 4.0f);
    float lastX = -10.0f, prevY = ph;

    for (int i = 0; i < paintInputs.numSpectrumPoints; ++i)
    {
        const auto [x, y] = paintInputs.spectrum[(size_t) i];
        const float dx = x - lastX;
        const float c = y - 0.6f * (y - prevY);
        path.cubicTo (x - 0.25f * dx, c, x - 0.75f * dx, c, x, y);
        prevY = y;
        lastX = x;
    }

    path.lineTo (lastX, ph + 4.0f);
    path.closeSubPath();

    g.setColour (analyserColour);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setGradientFill (juce::ColourGradient (analyserColour.withAlpha ((juce::uint8) 0x4c), 0.0f, 50.0f,
                                             analyserColour.withAlpha ((juce::uint8) 0x03), 0.0f, ph, false));
    g.fillPath (path);
}

void EQDisplay::traceCurve (juce::Path& path, const float* curve)
{
    const auto lo = (float) multiEQ->gainRangeMin.load (std::memory_order_relaxed);
    const auto hi = (float) multiEQ->gainRangeMax.load (std::memory_order_relaxed);
    const int last = responses.getNumPoints() - 1;

    // A twentieth of a pixel: the picture stays, its filling gets much cheaper.
    CurveTracer tracer (path, 0.05f);
    for (int x = 0; (float) x < rightEdgeX; x += 2)
        tracer.add ((float) x, gainToY (juce::jlimit (lo, hi, curve[juce::jmin (x / 2, last)])));
    tracer.finish();
}

const juce::Path& EQDisplay::bandOutline (int k)
{
    // A band's own curve changes only when the band does: its stroke is made once per change.
    auto& o = outlines[(size_t) k];
    const auto version = responses.getBandVersion (k);
    if (o.version != version || o.generation != scaleGeneration)
    {
        bandPath.clear();
        bandPath.startNewSubPath (-2.0f, zeroLineY());
        traceCurve (bandPath, responses.getBandResponse (k));
        o.path.clear();
        juce::PathStrokeType (1.0f).createStrokedPath (o.path, bandPath);
        o.version = version;
        o.generation = scaleGeneration;
    }
    return o.path;
}

void EQDisplay::paintBandCurves (juce::Graphics& g)
{
    const float mid = zeroLineY();

    for (int k = 0; k < bands.size(); ++k)
    {
        if (! multiEQ->bandInUse[(size_t) k].load (std::memory_order_relaxed))
            continue;

        const bool enabled = multiEQ->bandEnabled[(size_t) k].load (std::memory_order_relaxed);
        const auto colour = bands[k]->colour;

        g.setColour (enabled ? colour : colour.withAlpha ((juce::uint8) 0x80));
        g.fillPath (bandOutline (k));

        if (k == hoveredBand)
        {
            bandPath.clear();
            bandPath.startNewSubPath (-2.0f, mid);
            traceCurve (bandPath, responses.getBandResponse (k));
            bandPath.lineTo ((float) getWidth() + 2.0f, mid);
            bandPath.closeSubPath();
            g.setColour (colour.withAlpha ((juce::uint8) (enabled ? 0x4c : 0x1a)));
            g.fillPath (bandPath);
        }
    }
}

void EQDisplay::paintSummedCurve (juce::Graphics& g)
{
    const float mid = zeroLineY();
    const auto lo = (float) multiEQ->gainRangeMin.load (std::memory_order_relaxed);
    const auto hi = (float) multiEQ->gainRangeMax.load (std::memory_order_relaxed);
    const int last = responses.getNumPoints() - 1;

    totalPath.clear();
    totalPath.startNewSubPath (-2.0f, mid);
    float lastY = 0.0f;
    for (int x = 0; (float) x < rightEdgeX; x += 2)
    {
        lastY = gainToY (juce::jlimit (lo, hi, response[juce::jmin (x / 2, last)]));
        totalPath.lineTo ((float) x, lastY);
    }
    totalPath.lineTo ((float) displayWidth, lastY);

    g.setColour (lineColour);
    g.strokePath (totalPath, juce::PathStrokeType (2.0f));

    if (hoveredBand == -1)
    {
        totalPath.lineTo ((float) displayWidth + 2.0f, mid);
        totalPath.closeSubPath();
        g.setColour (lineColour.withAlpha ((juce::uint8) 0x4c));
        g.fillPath (totalPath);
    }
}

void EQDisplay::paintEdgeFades (juce::Graphics& g)
{
    // Each fade is the background up to its ramp and transparent after it. Above the top ramp
    // nothing but the background is ever drawn, so only the ramps and the solid parts that cover
    // something are filled; the picture is the one of filling the whole fade rectangles.
    const auto w = (float) displayWidth, h = (float) displayHeight;
    const float topRampStart = topMargin - 20.0f, bottomRampEnd = h - topMargin;
    const float leftRampStart = 20.0f, rightRampEnd = rightEdgeX;

    g.setGradientFill (topFade);
    g.fillRect (0.0f, topRampStart, w, topMargin + 20.0f - topRampStart);
    g.setGradientFill (leftFade);
    g.fillRect (leftRampStart, 0.0f, leftEdgeX - leftRampStart, h);
    g.setGradientFill (bottomFade);
    g.fillRect (0.0f, h - 20.0f - topMargin, w, bottomRampEnd - (h - 20.0f - topMargin));
    g.setGradientFill (rightFade);
    g.fillRect (rightEdgeX - 30.0f, 0.0f, rightRampEnd - (rightEdgeX - 30.0f), h);

    g.setColour (backgroundColour);
    g.fillRect (0.0f, 0.0f, leftRampStart, h);
    g.fillRect (0.0f, bottomRampEnd, w, h - bottomRampEnd);
    g.fillRect (rightRampEnd, 0.0f, w - rightRampEnd, h);
}

void EQDisplay::paintHandles (juce::Graphics& g)
{
    for (int k = 0; k < bands.size(); ++k)
    {
        if (! multiEQ->bandInUse[(size_t) k].load (std::memory_order_relaxed))
            continue;

        auto& entry = *bands[k];
        entry.enabled = multiEQ->bandEnabled[(size_t) k].load (std::memory_order_relaxed);
        const auto& h = entry.handle;

        if (entry.enabled)
        {
            const auto corner = h.getTopLeft().toInt().toFloat();
            const auto centre = h.getCentre().toInt().toFloat();
            g.setGradientFill (juce::ColourGradient (entry.colour.brighter (0.4f), corner,
                                                     entry.colour.darker (0.4f), centre, true));
            g.fillEllipse (h);
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (entry.colour.withAlpha ((juce::uint8) 0x80));
            g.fillEllipse (h);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        }

        g.drawEllipse (h, 2.0f);
    }
}

juce::RectangleList<int> EQDisplay::getLabelAreas() const
{
    juce::RectangleList<int> areas;
    areas.add ({ displayWidth - 88, (int) (topMargin - 13.0f), 60, (int) plotHeight() + 25 });
    areas.add ({ 0, displayHeight - 45, displayWidth, 30 });
    return areas;
}

void EQDisplay::paintLabels (juce::Graphics& g)
{
    {
        // The layer is transparent outside its texts: only their areas are blended.
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (getLabelAreas()))
            drawLayer (g, labelLayer, false, &EQDisplay::paintLabelTexts);
    }

    paintHint (g);
}

void EQDisplay::paintLabelTexts (juce::Graphics& g)
{
    g.setFont (16.0f);
    g.setColour (lineColour.darker (0.1f));
    const int labelX = displayWidth - 88;
    for (int r = 0; r < dbLabels.size(); ++r)
    {
        if (r == gridRows && r != 0)
            continue; // the "0" line needs no label

        const int y = (int) (topMargin - 13.0f + (float) r * plotHeight() / (float) (2 * gridRows));
        g.drawText (dbLabels[r], labelX, y, 60, 24, juce::Justification::centredRight, true);
    }

    g.setColour (textColour);
    const int labelY = displayHeight - 45;
    const auto drawFrequency = [&] (const char* text, float x)
    {
        g.drawText (text, (int) x - 10, labelY, 200, 30, juce::Justification::centredLeft, true);
    };
    drawFrequency ("20", leftEdgeX);
    for (const auto& l : frequencyLabels)
        drawFrequency (l.text, gridX[l.gridIndex]);
    drawFrequency ("20k", rightEdgeX);
}

void EQDisplay::paintHint (juce::Graphics& g)
{
    if (multiEQ != nullptr)
        for (auto& used : multiEQ->bandInUse)
            if (used.load (std::memory_order_relaxed))
                return;

    g.setColour (textColour);
    g.setFont (16.0f);
    g.drawFittedText (hintText, 0, getHeight() / 2 - 34, getWidth(), 30, juce::Justification::centred, 1, 1.0f);
}

//==============================================================================
int EQDisplay::hitTestBand (juce::Point<float> p) const
{
    if (multiEQ == nullptr)
        return -1;

    for (int b = 0; b < bands.size(); ++b)
    {
        const auto& h = bands[b]->handle;
        if (multiEQ->bandInUse[(size_t) b].load (std::memory_order_relaxed)
            && p.x >= h.getX() && p.y >= h.getY() && p.x < h.getRight() && p.y < h.getBottom())
            return b;
    }

    return -1;
}

juce::Point<float> EQDisplay::limitToPlot (const juce::MouseEvent& e, float bottom) const
{
    return { (float) juce::jlimit ((int) leftEdgeX, (int) rightEdgeX, e.x),
             (float) juce::jlimit ((int) topMargin, (int) bottom, e.y) };
}

void EQDisplay::showOnlyPanel (int band)
{
    for (int b = 0; b < bands.size(); ++b)
        bands[b]->panel.setVisible (b == band);
}

void EQDisplay::placeHandle (int b)
{
    // From the frequency parameter and the gain the engine holds now, so the handle follows
    // whoever changed the band.
    const auto& ids = *multiEQ->bandParameterIDs[b];
    const auto x = juce::jmax ((float) (displayWidth - 1) * parameter (ids.frequencyID)->getDenormalisedValue(), leftEdgeX);
    const auto y = multiEQ->isCutType (b) ? zeroLineY() : gainToY (multiEQ->bandGain[(size_t) b].load (std::memory_order_relaxed));
    bands[b]->handle = { x - handleRadius, y - handleRadius, handleSize, handleSize };
}

void EQDisplay::refreshPanel (int band)
{
    auto& panel = bands[band]->panel;
    const auto& settings = multiEQ->getBandSettings (band);
    // + 0 turns a -0 threshold into 0, shown as "0.00" rather than "-0.00".
    const auto threshold = multiEQ->bandThreshold[(size_t) band].load (std::memory_order_relaxed) + 0.0f;

    panel.frequencyField.setText (juce::String (settings.frequency.load (std::memory_order_relaxed), 2), juce::dontSendNotification);
    panel.gainField.setText (juce::String (multiEQ->bandGain[(size_t) band].load (std::memory_order_relaxed), 2), juce::dontSendNotification);
    panel.qField.setText (juce::String (settings.q.load (std::memory_order_relaxed), 3), juce::dontSendNotification);
    panel.thresholdField.setText (juce::String (threshold, 2), juce::dontSendNotification);
    panel.ratioField.setText (juce::String (settings.ratio.load (std::memory_order_relaxed), 2), juce::dontSendNotification);
    panel.meter.updateThresholdFader (threshold);
}

void EQDisplay::mouseMove (const juce::MouseEvent& e)
{
    const juce::Point<float> p ((float) juce::jlimit (0, getWidth(), e.x), (float) juce::jlimit (0, getHeight(), e.y));
    const int b = hitTestBand (p);

    if (b < 0)
    {
        hoveredBand = lastHoveredBand = -1;
        return;
    }

    hoveredBand = b;
    if (b == lastHoveredBand)
        return;

    refreshPanel (b);
    configureBandPanel (b, multiEQ->getBandSettings (b).type.load());
    placeBandPanel (b);
    showOnlyPanel (b);
    selectedBand = b;
    needsUpdate = true;
    lastHoveredBand = b;
}

void EQDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (multiEQ == nullptr)
        return;

    // A drag whose release never arrived (the pointer grabbed elsewhere) ends with the next press.
    endDragGestures();

    const auto p = limitToPlot (e, (float) getHeight() - (float) (int) topMargin);
    dragPosition = p;

    if (const int b = hitTestBand (p); b >= 0)
    {
        selectedBand = b;
        showOnlyPanel (b);
        needsUpdate = true;
        return;
    }

    selectedBand = -1;
    showOnlyPanel (-1);

    if (e.getNumberOfClicks() == 2 && pluginState != nullptr)
        for (int b = 0; b < MultiEQ::numBands; ++b)
            if (! multiEQ->bandInUse[(size_t) b].load())
            {
                createBandAt (b, p);
                break;
            }

    needsUpdate = true;
}

void EQDisplay::createBandAt (int b, juce::Point<float> p)
{
    auto& entry = *bands[b];
    const auto& ids = *multiEQ->bandParameterIDs[b];
    const GestureGroup gestures (*pluginState, { &ids.typeID, &ids.gainID, &ids.qID, &ids.frequencyID,
                                                 &ids.thresholdID, &ids.inUseID, &ids.enabledID });

    // A new band is a Peak at the click, Q 1, threshold 0 dB, set through its parameters so that
    // host, state and engine all agree.
    orvane::setParameterValueAndNotify (*parameter (ids.typeID), 3.0f);
    entry.handle = { p.x - handleRadius, p.y - handleRadius, handleSize, handleSize };
    entry.gainSlider.setValue (juce::jlimit (0.0, 1.0, 1.0 - (double) ((p.y - topMargin) / plotHeight())), juce::sendNotificationSync);
    entry.panel.qKnob.setValue (1.0, juce::sendNotificationSync);
    entry.frequencySlider.setValue ((double) p.x / (double) (displayWidth - 1), juce::sendNotificationSync);
    entry.panel.thresholdKnob.setValue (1.0, juce::sendNotificationSync);

    // A value equal to the one before changes no parameter: the engine takes them all anew.
    multiEQ->startBand (b);
    orvane::setParameterValueAndNotify (*parameter (ids.inUseID), 1.0f);
    orvane::setParameterValueAndNotify (*parameter (ids.enabledID), 1.0f);

    entry.panel.meter.clearLevels();

    selectedBand = b;
    showOnlyPanel (-1);
    refreshPanel (b);
    placeBandPanel (b);
    configureBandPanel (b, EQBandFilter::peak);
    applyPanelColours (b);
    entry.panel.setVisible (true);
}

void EQDisplay::mouseDrag (const juce::MouseEvent& e)
{
    const int b = selectedBand;
    if (multiEQ == nullptr || ! juce::isPositiveAndBelow (b, bands.size()))
        return;

    auto& entry = *bands[b];
    const auto& ids = *multiEQ->bandParameterIDs[b];
    const auto p = limitToPlot (e, (float) (int) (topMargin + plotHeight()));

    entry.handle.setX (entry.handle.getX() + p.x - dragPosition.x);
    const double frequencyValue = (double) (entry.handle.getX() + handleRadius) / (double) (getWidth() - 1);

    // The values go to the parameters now, not on a later message: each must reach the host
    // before the gesture that holds it ends at mouse up.
    if (! multiEQ->isCutType (b))
    {
        if (! gainGesture)
            gainGesture.emplace (*parameter (ids.gainID));

        entry.handle.setY (entry.handle.getY() + p.y - dragPosition.y);
        const auto gain = juce::jlimit (0.0f, 1.0f, 1.0f - (handleRadius + entry.handle.getY() - topMargin) / plotHeight());
        entry.gainSlider.setValue (gain, juce::sendNotificationSync);
    }

    if (! frequencyGesture)
        frequencyGesture.emplace (*parameter (ids.frequencyID));
    entry.frequencySlider.setValue (frequencyValue, juce::sendNotificationSync);

    refreshPanel (b);
    configureBandPanel (b, multiEQ->getBandSettings (b).type.load());
    placeBandPanel (b);
    dragPosition = p;
    needsUpdate = true;
}

void EQDisplay::mouseUp (const juce::MouseEvent&)
{
    endDragGestures();
    needsUpdate = true;
}

void EQDisplay::endDragGestures()
{
    gainGesture.reset();
    frequencyGesture.reset();
}

void EQDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (multiEQ == nullptr || bands.isEmpty())
        return;

    const int b = hitTestBand (limitToPlot (e, (float) getHeight() - (float) (int) topMargin));
    if (b < 0)
        return;

    if (! multiEQ->isCutType (b))
    {
        auto& knob = bands[b]->panel.qKnob;
        knob.mouseWheelMove (e.getEventRelativeTo (&knob), wheel);
    }

    needsUpdate = true;
}

//==============================================================================
void EQDisplay::placeBandPanel (int b)
{
    const auto& h = bands[b]->handle;
    const int H = getHeight(), W = getWidth(), PW = panelWidth, PH = panelHeight;

    const int maxY = H - PH - 34;
    const int below = juce::jmin ((int) (h.getY() + h.getHeight()) + 15, maxY);
    const int above = juce::jmin ((int) h.getY() - PH - 15, maxY);

    int y = multiEQ->bandGain[(size_t) b].load() > 0.0f ? above : below;
    if (y < 30)
        y = juce::jmax (below, 0);
    else if (y + 1 >= maxY)
        y = above < 30 ? 29 : above;

    const int x = juce::jmax (0, juce::jmin ((int) (h.getX() - (float) (PW / 2 - 9)), W - PW - 60));
    bands[b]->panel.setBounds (x, y, PW, PH);
}

void EQDisplay::configureBandPanel (int b, int selector)
{
    auto& entry = *bands[b];
    auto& panel = entry.panel;
    const bool cut = selector == 0 || selector == 1;

    panel.qLabel = cut ? juce::String() : juce::String ("Q:");
    panel.gainLabel = cut ? juce::String() : juce::String ("Gain:");
    panel.thresholdLabel = cut ? juce::String() : juce::String ("Thresh:");
    panel.ratioLabel = cut ? juce::String() : juce::String ("Ratio:");

    // The expand switch shows what its parameter holds: showing a panel changes no sound.
    panel.expandButton.setVisible (! cut);
    for (juce::Component* c : { (juce::Component*) &panel.qKnob, (juce::Component*) &panel.thresholdKnob,
                                (juce::Component*) &panel.gainKnob, (juce::Component*) &panel.ratioKnob,
                                (juce::Component*) &panel.meter, (juce::Component*) &panel.gainField,
                                (juce::Component*) &panel.qField, (juce::Component*) &panel.thresholdField,
                                (juce::Component*) &panel.ratioField })
        c->setVisible (! cut);
    panel.steepnessBox.setVisible (cut);

    if (cut)
        entry.handle.setY (zeroLineY() - handleRadius);

    panel.repaint();
}

void EQDisplay::sliderValueChanged (juce::Slider* slider)
{
    for (int b = 0; b < bands.size(); ++b)
    {
        auto& entry = *bands[b];
        // The knob's own value, not the engine's: the engine hears of the turn only afterwards.
        if (slider == &entry.panel.gainKnob)
        {
            entry.handle.setY ((float) (int) ((1.0 - slider->getValue()) * (double) plotHeight() + (double) topMargin) - handleRadius);
            entry.panel.gainField.setText (juce::String (gainRange.convertFrom0to1 ((float) slider->getValue()), 2),
                                           juce::dontSendNotification);
            entry.panel.repaint();
        }
        else if (slider == &entry.panel.frequencyKnob)
        {
            entry.handle.setX (juce::jmax ((float) (displayWidth - 1) * (float) slider->getValue(), leftEdgeX) - handleRadius);
            const auto hz = std::pow (10.0, logMinFrequency + slider->getValue() * (logMaxFrequency - logMinFrequency));
            entry.panel.frequencyField.setText (juce::String (juce::jlimit (20.0, 20000.0, hz), 2), juce::dontSendNotification);
            entry.panel.repaint();
        }
    }

    needsUpdate = true;
}

int EQDisplay::bandOfParameter (const orvane::RynAudioParameter* p) const
{
    const auto& id = p->paramID;
    for (int b = 0; b < multiEQ->bandParameterIDs.size(); ++b)
    {
        const auto& ids = *multiEQ->bandParameterIDs[b];
        for (auto* bandId : { &ids.frequencyID, &ids.thresholdID, &ids.gainID, &ids.qID, &ids.expandID,
                              &ids.typeID, &ids.steepnessID, &ids.enabledID, &ids.inUseID, &ids.ratioID })
            if (id == *bandId)
                return b;
    }
    return -1;
}

void EQDisplay::applyGainRange()
{
    gainRange = juce::NormalisableRange<float> ((float) multiEQ->gainRangeMin.load(), (float) multiEQ->gainRangeMax.load());

    const int r = (int) multiEQ->gainRangeMax.load();
    switch (r)
    {
        case 3: case 6: gridRows = 3; break;
        case 12:        gridRows = 4; break;
        case 18: case 36: gridRows = 6; break;
        case 24:        gridRows = 8; break;
        default:        gridRows = r > 12 ? 6 : (r >= 7 ? 4 : 3); break;
    }
    dbStep = juce::jmax (1, r / gridRows);

    dbLabels.clear();
    for (int k = 0; k <= 2 * gridRows; ++k)
    {
        const int value = r - k * dbStep;
        dbLabels.add (k < gridRows ? "+" + juce::String (value) : juce::String (value));
    }

    for (int b = 0; b < bands.size(); ++b)
    {
        const auto y = juce::jlimit (topMargin, (float) getHeight() - topMargin - handleRadius,
                                     gainToY (multiEQ->bandGain[(size_t) b].load()) - handleRadius);
        bands[b]->handle.setY ((float) (int) y);

        // Every band's gain in dB scales with the range: a shown panel says so at once.
        if (bands[b]->panel.isVisible())
            refreshPanel (b);
    }

    invalidatePaintCaches();
    needsUpdate = true;
    repaint();
}

void EQDisplay::parameterValueChanged (orvane::RynAudioParameter* p)
{
    if (multiEQ == nullptr || p == nullptr)
        return;

    if (p->paramID == multiEQ->gainRangeParameterID)
    {
        applyGainRange();
        return;
    }

    const int b = bandOfParameter (p);
    if (b >= 0 && b < bands.size())
    {
        const auto& ids = *multiEQ->bandParameterIDs[b];

        // A band that a host or a load takes out of use leaves the screen as a deleted one does.
        if (p->paramID == ids.inUseID && ! multiEQ->bandInUse[(size_t) b].load())
            closeBandPanel (b);

        if (p->paramID == ids.typeID)
        {
            const int selector = juce::roundToInt (p->getDenormalisedValue()) - 1;
            configureBandPanel (b, selector);

            // A cut's handle drops to the 0 dB line: the shown panel moves with it, not over it.
            placeHandle (b);
            if (bands[b]->panel.isVisible())
                placeBandPanel (b);

            // The expand parameter stays as the host, a state or the user set it: a shelf expands
            // in the engine and its switch shows that, a cut hides the switch and ignores it.
        }

        // Handles follow every change of frequency, gain or type, whoever made it.
        if (p->paramID == ids.frequencyID || p->paramID == ids.gainID || p->paramID == ids.typeID)
            placeHandle (b);

        if (b == selectedBand)
            refreshPanel (b);
    }

    needsUpdate = true;
}

//==============================================================================
void EQDisplay::stateLoadFinished()
{
    // A load may run on a host thread: the display is touched only on the message thread.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        replaceHandlesAfterLoad();
    else
        triggerAsyncUpdate();
}

void EQDisplay::handleAsyncUpdate()
{
    replaceHandlesAfterLoad();
}

void EQDisplay::replaceHandlesAfterLoad()
{
    if (multiEQ == nullptr)
        return;

    for (int b = 0; b < bands.size(); ++b)
    {
        const auto& s = multiEQ->getBandSettings (b);
        const auto x = juce::jmax (frequencyToX (s.frequency.load()), leftEdgeX);
        const auto y = gainToY (multiEQ->bandGain[(size_t) b].load());
        bands[b]->handle = { x - handleRadius, y - handleRadius, handleSize, handleSize };
        hidePanel (b);
        bands[b]->panel.meter.clearLevels();
    }

    updateResponses();
    const auto region = getPlotRegion();
    if (! region.isEmpty())
        repaint (region);
}

void EQDisplay::hidePanel (int b)
{
    auto& panel = bands[b]->panel;
    panel.releaseHeldControls();
    panel.setVisible (false);
}

void EQDisplay::closeBandPanel (int b)
{
    // Nothing is written: the band's values are the host's or the load's, and the user asked for
    // nothing. A drag of the band's handle ends here, the rest of it moves nothing.
    hidePanel (b);

    if (selectedBand == b)
    {
        endDragGestures();
        selectedBand = -1;
    }
    if (hoveredBand == b || lastHoveredBand == b)
        hoveredBand = lastHoveredBand = -1;
    needsUpdate = true;
}

void EQDisplay::deleteBand (EQBandInfoComponent* panel)
{
    if (panel != nullptr)
        deleteBand (panel->band);
}

void EQDisplay::deleteBand (int b)
{
    if (multiEQ == nullptr || pluginState == nullptr || ! juce::isPositiveAndBelow (b, bands.size()))
        return;

    const auto& ids = *multiEQ->bandParameterIDs[b];
    const GestureGroup gestures (*pluginState, { &ids.typeID, &ids.steepnessID, &ids.expandID,
                                                 &ids.inUseID, &ids.enabledID });
    orvane::setParameterValueAndNotify (*parameter (ids.typeID), 3.0f);      // "Peak"
    orvane::setParameterValueAndNotify (*parameter (ids.steepnessID), 2.0f); // "24dB"
    // The expand switch shows only what its parameter holds: the parameter goes off with it.
    orvane::setParameterValueAndNotify (*parameter (ids.expandID), 0.0f);
    auto& panel = bands[b]->panel;
    panel.deleteButton.setToggleState (false, juce::dontSendNotification);
    panel.setVisible (false);
    panel.meter.clearLevels();
    multiEQ->resetBand (b);

    if (selectedBand == b)
        selectedBand = -1;
    if (hoveredBand == b)
        hoveredBand = lastHoveredBand = -1;
    needsUpdate = true;
}
