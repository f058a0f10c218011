#pragma once

#include <juce_core/juce_core.h>

namespace orvane
{

/** The text forms shared by the state records: numbers as the XML attributes carry them, comma lists,
    JUCE's base-64 blocks and child lookup by tag. Every reader here is total: text that is not a
    usable number reads as 0, lists and blocks are bounded, so hostile state text cannot make a
    record read or allocate past its limits. */
class StateRecordText
{
public:
    /** Leading blanks, an optional sign, then digits up to the first other character, as C atoi
        reads them; no digits give 0, and values beyond int saturate instead of overflowing. */
    static int parseInt (const juce::String& text);

    /** juce::String::getDoubleValue, except that a value that is not finite reads as 0. */
    static double parseDouble (const juce::String& text);

    /** parseDouble narrowed to float; a value outside float's range reads as 0. */
    static float parseFloat (const juce::String& text);

    /** v * 100 in single precision, truncated toward zero; saturates, and NaN gives 0. */
    static int toHundredths (float value);

    /** Splits at "," as juce::StringArray::addTokens does with no quote characters: empty text has
        no item, an empty item between commas is an item. Stops after maxItems items. */
    static juce::StringArray splitList (const juce::String& text, int maxItems);

    /** Sets the attribute in XmlElement's double form; a value that is not finite is written as 0. */
    static void setDoubleAttribute (juce::XmlElement& element, const juce::Identifier& name, double value);

    /** The first child whose tag equals tag ignoring letter case, or null. */
    static juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag);

    /** Decodes a block of juce::MemoryBlock::toBase64Encoding. Unlike MemoryBlock::fromBase64Encoding
        it refuses a byte count that is not plain decimal digits, one above maxBytes, and text whose
        characters do not encode exactly that many bytes in JUCE's alphabet; on refusal out is left
        empty and false is returned. */
    static bool decodeBase64 (const juce::String& text, size_t maxBytes, juce::MemoryBlock& out);

private:
    StateRecordText() = delete;
};

} // namespace orvane
