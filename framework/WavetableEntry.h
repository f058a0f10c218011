#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** A wavetable reference carried by the state: either an attribute naming a file under the maker
    folder, or a child holding the table's floats themselves. Products override the file load and,
    if they keep the table elsewhere, the take of decoded data. */
class WavetableEntry
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void wavetableChanged (WavetableEntry& entry) = 0;
    };

    /** A table read from one state never holds more floats than this. */
    static constexpr int maxFloats = 1 << 24;

    /** asChild: element form (the floats travel in the state); otherwise attribute form, whose file
        lies under "Expansions" when inExpansion is set. */
    WavetableEntry (const juce::String& entryName, bool asChild, bool inExpansion = false);
    virtual ~WavetableEntry() = default;

    /** Attribute form: load the table from file, which always lies inside its base folder. */
    virtual void loadFromFile (const juce::File& file, bool isExpansion);

    /** Element form: take numFloats floats from data (at least numFloats * 4 bytes). */
    virtual void takeTableData (const void* data, int numFloats);

    /** The entry's child in element form; null in attribute form. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Element form: decodes "wavetable" and takes the floats, bounded by "size" and by the data;
        tells the listeners. Returns whether it did. */
    bool readFromXml (const juce::XmlElement& element);

    /** Attribute form: the file the stored text names under baseFolder, or none when the text
        would leave that folder. Backslashes count as folder separators. */
    static juce::File resolveFile (const juce::File& baseFolder, const juce::String& storedText);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;
    const bool isChild;
    const bool isExpansion;
    juce::Array<float> data;
    int size = 0;
    juce::String tableName;
    juce::String fileValue;

private:
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
