#include "StateTestProcessor.h"

#include <gtest/gtest.h>

namespace state_records_in_state_test
{
using namespace orvane;
using orvane::test::StateTestProcessor;

namespace
{
int attributeIndex (const juce::XmlElement& e, const juce::String& name)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        if (e.getAttributeName (i) == name)
            return i;
    return -1;
}

// The records registered with a plug-in's state travel in its host chunk, at their place among the
// parameters and properties.
TEST (StateRecordsInState, TravelThroughTheHostChunk)
{
    StateTestProcessor source;
    auto& list = source.pluginState.records.addIntList (std::make_unique<IntListProperty> ("Steps", 4));
    list.setValue (0, 7);
    list.setValue (3, 2);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasAttribute ("Steps"));
    EXPECT_NE (xml->getChildByName ("SeqPreset"), nullptr);
    // Int lists follow the parameters: their attribute comes after the last parameter's.
    EXPECT_GT (attributeIndex (*xml, "Steps"), attributeIndex (*xml, "skewed"))
        << xml->toString (juce::XmlElement::TextFormat().singleLine());

    StateTestProcessor restored;
    auto& copy = restored.pluginState.records.addIntList (std::make_unique<IntListProperty> ("Steps", 4));
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (copy.getValues(), list.getValues());
}
} // namespace
} // namespace state_records_in_state_test
