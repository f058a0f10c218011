#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** Something outside the state's own records that keeps part of its settings in the state element,
    as a child named getStateXmlName(). The state does not own its providers. */
class StateXmlProvider
{
public:
    virtual ~StateXmlProvider() = default;

    /** The tag of the provider's child, by which a load finds it again (ignoring letter case). */
    virtual juce::String getStateXmlName() const = 0;

    /** The provider's child for a state being written, or null to write none. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml() = 0;

    /** Restores from the provider's child, or from null when the loaded state has none. */
    virtual void restoreFromStateXml (const juce::XmlElement* element) = 0;
};

} // namespace orvane
