/*
 * Turns a two-state parameter's value into "On" or "Off" text and back.
 */
#include "OnOffParameter.h"

namespace orvane
{

juce::String OnOffParameter::getText (float normalisedValue, int) const
{
    // Any nonzero value, even 0.01, shows as "On".
    return normalisedValue == 0.0f ? "Off" : "On";
}

float OnOffParameter::getValueForText (const juce::String& text) const
{
    const auto t = text.trim();
    if (t.equalsIgnoreCase ("On"))
        return 1.0f;
    if (t.equalsIgnoreCase ("Off"))
        return 0.0f;
    return RynAudioParameter::getValueForText (t);
}

} // namespace orvane
