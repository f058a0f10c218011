#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orvane
{

/** A modulation matrix of a fixed number of rows as the state carries it in its "Matrix" child.
    A reload runs under the owner processor's callback lock, so no audio block sees half a matrix. */
class ModMatrix
{
public:
    struct Row
    {
        bool enabled = false;
        juce::String sourceName;
        juce::String destName { "---" };
        int source = 0;
        int dest = 0;
        int index = 0;
        float modAmt = 1.0f;
        int destCopy = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void matrixReloadStarting() {}
        virtual void matrixRowChanged (int /*row*/, int /*detail*/) {}
    };

    /** ownerCallbackLock is the owning processor's juce::AudioProcessor::getCallbackLock(). */
    ModMatrix (int numRows, const juce::CriticalSection& ownerCallbackLock);

    int getNumRows() const noexcept { return rows.size(); }
    Row& getRow (int row) { return rows.getReference (row); }
    const Row& getRow (int row) const { return rows.getReference (row); }

    /** The "Matrix" child: seven attributes per row, "Row" + row number + field. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Reloads every row from a "Matrix" element; without one, every destination is reset. */
    void readFromXml (const juce::XmlElement* element);

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    juce::Array<Row> rows;
    const juce::CriticalSection& callbackLock;
    juce::ListenerList<Listener> listeners;
};

} // namespace orvane
