/*
 * Owns a variable set of FloatListProperty lists named by the group name plus an index. The group
 * listens to each list and forwards its changes to the group's own listeners. readFromXml discards
 * every list and builds the element's count of new ones, clamped to maxLists.
 */
#include "FloatListGroup.h"

#include "StateRecordText.h"

namespace orvane
{

FloatListGroup::FloatListGroup (const juce::String& groupName, int numValuesPerList)
    : name (groupName), valuesPerList (juce::jmax (0, numValuesPerList))
{
}

FloatListGroup::~FloatListGroup()
{
    deleteLists();
}

void FloatListGroup::deleteLists()
{
    for (auto* list : lists)
        list->removeListener (this);

    lists.clear();
}

FloatListProperty& FloatListGroup::addList()
{
    // The number in the name is lists.size() taken before the add, so lists are numbered 0, 1, 2
    // and match the attributes readFromXml looks up.
    auto* list = lists.add (std::make_unique<FloatListProperty> (name + juce::String (lists.size()), valuesPerList, true));
    list->addListener (this);
    return *list;
}

std::unique_ptr<juce::XmlElement> FloatListGroup::toXml() const
{
    auto element = std::make_unique<juce::XmlElement> (name);
    element->setAttribute ("size", lists.size());

    for (auto* list : lists)
        element->setAttribute (list->name, list->toText());

    return element;
}

void FloatListGroup::readFromXml (const juce::XmlElement& element)
{
    deleteLists();

    const int count = juce::jlimit (0, maxLists, StateRecordText::parseInt (element.getStringAttribute ("size")));

    for (int i = 0; i < count; ++i)
    {
        auto list = std::make_unique<FloatListProperty> (name + juce::String (i), valuesPerList, true);
        // The list is filled before the group listens to it, so anything this read reports never
        // reaches the group's listeners.
        list->readFromText (element.getStringAttribute (list->name));
        list->addListener (this);
        lists.add (std::move (list));
    }
}

void FloatListGroup::floatListChanged (FloatListProperty& list)
{
    listeners.call ([this, &list] (Listener& l) { l.floatListGroupChanged (*this, list); });
}

} // namespace orvane
