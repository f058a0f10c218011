/*
 * Holds a wavetable's floats and moves them to and from a state child. The child carries the raw
 * float bytes in base64, with a "size" count and a "name" attribute. Reading decodes the text,
 * bounds the count, copies the floats out, hands them to takeTableData and then tells the
 * listeners. resolveFile turns stored relative text into a file only when that file stays inside a
 * base folder.
 */
#include "WavetableEntry.h"

#include "StateRecordText.h"

namespace orvane
{

WavetableEntry::WavetableEntry (const juce::String& entryName, bool asChild, bool inExpansion)
    : name (entryName), isChild (asChild), isExpansion (inExpansion)
{
}

void WavetableEntry::loadFromFile (const juce::File&, bool)
{
}

void WavetableEntry::takeTableData (const void* newData, int numFloats)
{
    // clearQuick keeps the allocated storage. A null pointer or a count of zero or less leaves the
    // data empty.
    data.clearQuick();

    if (newData != nullptr && numFloats > 0)
        data.addArray (static_cast<const float*> (newData), numFloats);
}

std::unique_ptr<juce::XmlElement> WavetableEntry::toXml() const
{
    if (! isChild)
        return nullptr;

    // Never more floats than the entry holds, whatever size claims.
    const int numFloats = juce::jlimit (0, data.size(), size);
    auto element = std::make_unique<juce::XmlElement> (name);
    element->setAttribute ("size", numFloats);
    element->setAttribute ("name", tableName);
    element->setAttribute ("wavetable", juce::MemoryBlock (data.begin(), (size_t) numFloats * sizeof (float)).toBase64Encoding());
    return element;
}

bool WavetableEntry::readFromXml (const juce::XmlElement& element)
{
    juce::MemoryBlock decoded;

    // Decoding is bounded by maxFloats * 4 bytes. On failure the method returns before touching
    // size, name or data, and no listener is called.
    if (! StateRecordText::decodeBase64 (element.getStringAttribute ("wavetable"), (size_t) maxFloats * sizeof (float), decoded))
        return false;

    const int available = (int) (decoded.getSize() / sizeof (float));
    // Example: 10 floats decoded and size "12" gives 10. A negative size gives 0.
    size = juce::jlimit (0, available, StateRecordText::parseInt (element.getStringAttribute ("size")));
    tableName = element.getStringAttribute ("name");

    // Copied out, as the block's storage need not be aligned for floats.
    juce::HeapBlock<float> floats ((size_t) juce::jmax (1, size), true);
    decoded.copyTo (floats.get(), 0, (size_t) size * sizeof (float));
    takeTableData (floats.get(), size);

    listeners.call ([this] (Listener& l) { l.wavetableChanged (*this); });
    return true;
}

juce::File WavetableEntry::resolveFile (const juce::File& baseFolder, const juce::String& storedText)
{
    const auto relative = storedText.replaceCharacter ('\\', '/');

    // Absolute paths and home-relative paths are refused outright.
    if (relative.startsWithChar ('/') || relative.startsWithChar ('~'))
        return {};

    const auto file = baseFolder.getChildFile (relative);

    // Example: "../x" resolves outside baseFolder and yields an empty File. baseFolder itself is
    // accepted.
    if (file != baseFolder && ! file.isAChildOf (baseFolder))
        return {};

    return file;
}

} // namespace orvane
