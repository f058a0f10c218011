/*
 * Holds a fixed number of modulation rows and copies them into and out of a "Matrix" XML element
 * whose attributes are named by row number and field. readFromXml keeps the owner's callback lock
 * for the whole reload and calls the listeners inside it, once before the first row and then once
 * after each row is set.
 */
#include "ModMatrix.h"

#include "StateRecordText.h"

namespace orvane
{

ModMatrix::ModMatrix (int numRows, const juce::CriticalSection& ownerCallbackLock)
    : callbackLock (ownerCallbackLock)
{
    // A negative count gives an empty matrix; each row's index starts as its position.
    rows.resize (juce::jmax (0, numRows));

    for (int r = 0; r < rows.size(); ++r)
        rows.getReference (r).index = r;
}

std::unique_ptr<juce::XmlElement> ModMatrix::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> ("Matrix");

    for (int r = 0; r < rows.size(); ++r)
    {
        const auto& row = rows.getReference (r);
        const auto prefix = "Row" + juce::String (r);
        element->setAttribute (prefix + "source", row.source);
        element->setAttribute (prefix + "sourceName", row.sourceName);
        element->setAttribute (prefix + "dest", row.dest);
        element->setAttribute (prefix + "destName", row.destName);
        // destCopy is not written; every read derives it again from dest.
        element->setAttribute (prefix + "enabled", row.enabled ? 1 : 0);
        StateRecordText::setDoubleAttribute (*element, prefix + "modAmt", (double) row.modAmt);
        element->setAttribute (prefix + "index", row.index);
    }

    return element;
}

void ModMatrix::readFromXml (const juce::XmlElement* element)
{
    const juce::ScopedLock sl (callbackLock);
    listeners.call ([] (Listener& l) { l.matrixReloadStarting(); });

    // Only the rows this matrix holds are read; attributes of further rows are ignored.
    for (int r = 0; r < rows.size(); ++r)
    {
        auto& row = rows.getReference (r);

        if (element != nullptr)
        {
            const auto prefix = "Row" + juce::String (r);
            const auto has = [element, &prefix] (const char* field) { return element->hasAttribute (prefix + field); };
            const auto text = [element, &prefix] (const char* field) { return element->getStringAttribute (prefix + field); };

            // A missing attribute leaves the row's current value, so a partial element changes
            // only the fields it names.
            if (has ("source"))     row.source = StateRecordText::parseInt (text ("source"));
            if (has ("sourceName")) row.sourceName = text ("sourceName");
            if (has ("dest"))       row.dest = StateRecordText::parseInt (text ("dest"));
            if (has ("destName"))   row.destName = text ("destName");
            row.enabled = element->getBoolAttribute (prefix + "enabled", row.enabled);
            if (has ("modAmt"))     row.modAmt = StateRecordText::parseFloat (text ("modAmt"));
        }
        else
        {
            // source and sourceName are kept; only the destination, the switch and the amount
            // return to their defaults.
            row.dest = 0;
            row.destName = "---";
            row.enabled = false;
            row.modAmt = 1.0f;
        }

        row.index = r;
        // Set in both branches, so after any reload the copy matches dest.
        row.destCopy = row.dest;
        listeners.call ([r] (Listener& l) { l.matrixRowChanged (r, 0); });
    }
}

} // namespace orvane
