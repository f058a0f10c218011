/*
 * Turns attribute text from a state into numbers, lists and byte blocks without overflowing or
 * allocating past a caller's bound, and writes doubles so that no infinity or NaN reaches an
 * element. The functions share no state, and each one can be called on its own from any record's
 * reader or writer, as StepSequencer does for every attribute it reads.
 */
#include "StateRecordText.h"

#include <cmath>
#include <limits>

namespace orvane
{

int StateRecordText::parseInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    // The bound depends on the sign: 2147483648 for a negative number and 2147483647 otherwise, so
    // "-2147483648" reads as int's minimum and "99999999999" saturates to 2147483647.
    const juce::int64 limit = negative ? -(juce::int64) std::numeric_limits<int>::min()
                                       : (juce::int64) std::numeric_limits<int>::max();
    juce::int64 value = 0;

    // Clamping at every digit keeps value at or below 2^31, so value * 10 never overflows the
    // 64-bit sum. Reading stops at the first non-digit, so "12ab" reads as 12.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = juce::jmin (limit, value * 10 + (c - '0'));

    return (int) (negative ? -value : value);
}

double StateRecordText::parseDouble (const juce::String& text)
{
    const auto value = text.getDoubleValue();
    return std::isfinite (value) ? value : 0.0;
}

float StateRecordText::parseFloat (const juce::String& text)
{
    const auto value = parseDouble (text);
    // A finite double beyond float's range, such as 1e300, would become infinity when narrowed, so
    // it reads as 0 instead.
    return std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : 0.0f;
}

int StateRecordText::toHundredths (float value)
{
    // The product is formed in float and truncated, so 0.015f scales to about 1.5 and gives 1, and
    // -0.015f gives -1.
    const float scaled = value * 100.0f;

    if (std::isnan (scaled))
        return 0;
    if (scaled >= 2147483520.0f) // the largest float below 2^31
        return std::numeric_limits<int>::max();
    // Values at or below -2^31 give int's minimum; between the two bounds the cast below cannot
    // overflow.
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int>::min();

    return (int) scaled;
}

juce::StringArray StateRecordText::splitList (const juce::String& text, int maxItems)
{
    juce::StringArray items;

    // A zero or negative cap gives no items, even for text that is not empty.
    if (text.isEmpty() || maxItems <= 0)
        return items;

    for (auto start = text.getCharPointer();;)
    {
        auto end = start;

        while (! end.isEmpty() && *end != ',')
            ++end;

        // For "a,,b" this yields "a", "", "b". A trailing comma, as in "a,", adds a final empty
        // item, because start then points at the terminator.
        items.add (juce::String (start, end));

        // Reaching maxItems stops before the rest of the text is split, so a huge list yields at
        // most maxItems items.
        if (end.isEmpty() || items.size() >= maxItems)
            break;

        start = end + 1;
    }

    return items;
}

void StateRecordText::setDoubleAttribute (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    element.setAttribute (name, std::isfinite (value) ? value : 0.0);
}

juce::XmlElement* StateRecordText::findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    // Only direct children are searched, and when tags repeat the first one in document order
    // wins.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

bool StateRecordText::decodeBase64 (const juce::String& text, size_t maxBytes, juce::MemoryBlock& out)
{
    // out is emptied first, so every refusal below leaves it empty.
    out.reset();

    const int dot = text.indexOfChar ('.');

    // The byte count before the dot must have one to nineteen digits; nineteen digits stay below
    // 2^64, so numBytes cannot wrap.
    if (dot <= 0 || dot > 19)
        return false;

    juce::uint64 numBytes = 0;

    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];

        if (c < '0' || c > '9')
            return false;

        numBytes = numBytes * 10 + (juce::uint64) (c - '0');
    }

    if (numBytes > (juce::uint64) maxBytes)
        return false;

    // JUCE's alphabet is ".A-Za-z0-9+"; each character carries six bits.
    const auto isCode = [] (juce::juce_wchar c)
    {
        return c == '.' || c == '+' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };

    juce::uint64 numChars = 0;

    for (auto p = text.getCharPointer() + (dot + 1); ! p.isEmpty(); ++p)
    {
        if (! isCode (*p))
            return false;

        ++numChars;
    }

    // Six bits per character means n bytes need (8n + 5) / 6 characters, so 10 bytes need 14. Any
    // other count is refused before decoding.
    if (numChars != (numBytes * 8 + 5) / 6)
        return false;

    // The count is now known to match the data, so JUCE's decoder allocates only what the text holds.
    return out.fromBase64Encoding (text) && out.getSize() == (size_t) numBytes;
}

} // namespace orvane
