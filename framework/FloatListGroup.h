#pragma once

#include "FloatListProperty.h"

#include <memory>

namespace orvane
{

/** A named, variable number of decimal float lists of equal length, carried by the state as one
    child with a "size" attribute and one attribute per list (the group's name followed by the
    list's number). A load rebuilds the lists from the child. */
class FloatListGroup : private FloatListProperty::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void floatListGroupChanged (FloatListGroup& group, FloatListProperty& list) = 0;
    };

    /** A group read from one state never holds more lists than this. */
    static constexpr int maxLists = 4096;

    FloatListGroup (const juce::String& groupName, int valuesPerList);
    ~FloatListGroup() override;

    /** Appends a list named name + its number, of valuesPerList decimal values, that the group follows. */
    FloatListProperty& addList();
    int getNumLists() const noexcept { return lists.size(); }
    FloatListProperty* getList (int index) const noexcept { return lists[index]; }

    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Rebuilds the lists from the group's element: "size" lists (none when absent), each filled from
        its attribute. */
    void readFromXml (const juce::XmlElement& element);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;
    const int valuesPerList;

private:
    void floatListChanged (FloatListProperty& list) override;
    void deleteLists();

    juce::OwnedArray<FloatListProperty> lists;
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
