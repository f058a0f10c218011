#pragma once

#include "EQDisplay.h"
#include "MessagePump.h"
#include "OrvaneEqAudioProcessor.h"
#include "PeerMouse.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace orvane::test
{
/** What the main panel will do around the display: a prepared processor, the display at
    1202 x 702 on the desktop (so mouse events arrive through its peer) with the engine and the
    running analyser. */
class DisplayFixture : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        processor = std::make_unique<OrvaneEqAudioProcessor>();
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        openDisplay();
    }

    void TearDown() override
    {
        closeDisplay();
        processor.reset();
    }

    void openDisplay()
    {
        display = std::make_unique<EQDisplay>();
        display->setBounds (0, 0, 1202, 702);
        display->setMultiEQ (&processor->multiEQ);
        display->analyser = &processor->analyser;
        processor->analyser.startThread (juce::Thread::Priority::low);
        display->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        display->setVisible (true);
        tick();
    }

    void closeDisplay()
    {
        // As the main panel does: no parameter reaches the display's controls once it starts going.
        if (display != nullptr)
            state().detachAllControls();
        display.reset();
    }

    MultiEQ& engine() { return processor->multiEQ; }
    orvane::PluginState& state() { return processor->pluginState; }
    const MultiEQ::BandParameterIDs& ids (int band) { return *engine().bandParameterIDs[band]; }
    orvane::RynAudioParameter& param (const juce::String& id) { return *state().findParameter (id); }

    /** A real value, as the user's control would set it, then the listeners' update delivered. */
    void set (const juce::String& id, float realValue)
    {
        orvane::setParameterValueAndNotify (param (id), realValue);
        pumpAndSettle (state());
    }

    /** A band in use as a peak at a frequency parameter value and gain parameter value. */
    void useBand (int band, float frequencyValue, float gainValue, float type = 3.0f)
    {
        set (ids (band).typeID, type);
        set (ids (band).frequencyID, frequencyValue);
        set (ids (band).gainID, gainValue);
        set (ids (band).inUseID, 1.0f);
    }

    void tick() { display->timerCallback(); }

    /** The ways a band leaves use without the editor: the host's automation on its audio thread,
        the host's own controls on the message thread, a state loaded on a host thread. */
    enum class Leave { automation, hostControl, stateLoad };

    static const char* describe (Leave how)
    {
        switch (how)
        {
            case Leave::automation:  return "host automation on another thread";
            case Leave::hostControl: return "the host's control on the message thread";
            case Leave::stateLoad:   return "a state loaded on a host thread";
        }
        return "";
    }

    /** As JUCE's wrappers pass a host's value on: set, then the processor's listeners told. */
    static void hostSets (orvane::RynAudioParameter& p, float normalised)
    {
        p.setValue (normalised);
        p.sendValueChangedMessageToListeners (normalised);
    }

    /** Takes the band out of use; returns once the change is made, before the message thread has
        heard of it. The state loaded is a new processor's, in which no band is in use. */
    void takeOutOfUse (int band, Leave how)
    {
        auto& inUse = param (ids (band).inUseID);
        if (how == Leave::automation)
        {
            std::thread ([&inUse] { hostSets (inUse, 0.0f); }).join();
        }
        else if (how == Leave::hostControl)
        {
            hostSets (inUse, 0.0f);
        }
        else
        {
            juce::MemoryBlock chunk;
            OrvaneEqAudioProcessor().getStateInformation (chunk);
            std::thread ([&] { processor->setStateInformation (chunk.getData(), (int) chunk.getSize()); }).join();
        }
    }

    std::vector<float> parameterValues() const
    {
        std::vector<float> values;
        for (auto* p : processor->getParameters())
            values.push_back (p->getValue());
        return values;
    }

    void process (int blocks, int seed = 1)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            const auto left = pinkNoise (blockSize, seed + 2 * b);
            const auto right = pinkNoise (blockSize, seed + 2 * b + 1);
            buffer.copyFrom (0, 0, left.data(), blockSize);
            buffer.copyFrom (1, 0, right.data(), blockSize);
            processor->processBlock (buffer, midi);
        }
    }

    //==============================================================================
    juce::ComponentPeer& peer() { return *display->getPeer(); }

    /** Gestures on the display; those that change parameters settle before they return. */
    void move (juce::Point<float> p) { mouse.move (*display, p); }
    void click (juce::Point<float> p) { mouse.click (*display, p); }

    void doubleClick (juce::Point<float> p)
    {
        mouse.doubleClick (*display, p);
        pumpAndSettle (state());
    }

    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        mouse.drag (*display, from, to, steps);
        pumpAndSettle (state());
    }

    void wheel (juce::Point<float> p, float deltaY)
    {
        mouse.wheel (*display, p, deltaY);
        pumpAndSettle (state());
    }

    juce::Point<float> handleCentre (int band) { return display->bands[band]->handle.getCentre(); }

    std::unique_ptr<OrvaneEqAudioProcessor> processor;
    std::unique_ptr<EQDisplay> display;
    PeerMouse mouse;
};
} // namespace orvane::test
