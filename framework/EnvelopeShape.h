#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** A drawn envelope as the state carries it in a child named after the shape: its points (time,
    amplitude, curve type and curvature), loop and mode settings, and optionally a rendered table
    of tableSize values. */
class EnvelopeShape
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void envelopeShapeChanged (const juce::String& shapeName) = 0;
    };

    /** Points read from one state never exceed this; the surplus is dropped. */
    static constexpr int maxPoints = 4096;

    explicit EnvelopeShape (const juce::String& shapeName, int tableSizeToRender = 0, bool renderTableOnLoad = false);

    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Replaces the points and settings from the shape's element, tells the listeners and renders
        the table when renderTable is set. */
    void readFromXml (const juce::XmlElement& element);

    /** Rebuilds table from the points: tableSize values, one curved segment between each two
        points, continuing the last segment past its end. Only points present in all of times, amps
        and (for the segment they start) curves take part. */
    void renderTableFromPoints();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;
    bool modeFlag1 = false;
    bool modeFlag2 = false;
    int mode = 0;
    int polarity = 0;
    int grid = 0;
    int trigger = 0;
    int source = 0;
    juce::String presetName;
    int tableSize = 0;
    int loopStart = 0;
    int loopEnd = 0;
    juce::Array<float> table;
    bool renderTable = false;
    bool sustainOn = false;
    juce::Array<float> times;
    juce::Array<float> amps;
    juce::Array<int> curveTypes;
    juce::Array<float> curves;

private:
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
