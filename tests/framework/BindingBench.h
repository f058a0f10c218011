#pragma once

#include "MessagePump.h"
#include "OrvaneEqAudioProcessor.h"
#include "PeerMouse.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace orvane::test
{
/** What the host hears from the processor, in order: 'B' gesture begin, 'V' value, 'E' gesture end. */
class HostLog : public juce::AudioProcessorListener
{
public:
    struct Event
    {
        char kind;
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { add ({ 'V', index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ({ 'B', index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ({ 'E', index, 0.0f }); }

    /** The kinds heard for one parameter, or for all with index -1, as a string such as "BVVE". */
    std::string kinds (int index = -1) const
    {
        const std::scoped_lock sl (lock);
        std::string result;
        for (auto& e : events)
            if (index < 0 || e.index == index)
                result += e.kind;
        return result;
    }

    int count (char kind, int index = -1) const
    {
        const auto k = kinds (index);
        return (int) std::count (k.begin(), k.end(), kind);
    }

    float lastValue (int index) const
    {
        const std::scoped_lock sl (lock);
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == 'V' && it->index == index)
                return it->value;
        return -1.0f;
    }

    void clear()
    {
        const std::scoped_lock sl (lock);
        events.clear();
    }

private:
    void add (Event e)
    {
        const std::scoped_lock sl (lock);
        events.push_back (e);
    }

    mutable std::mutex lock;
    std::vector<Event> events;
};

/** Counts what a parameter's own listener hears (message thread). */
class ParameterLog : public RynAudioParameter::Listener
{
public:
    void parameterValueChanged (RynAudioParameter*) override { ++valueChanged; }
    void parameterChangedFromControl (RynAudioParameter*) override { ++fromControl; }
    void parameterGestureStarted (RynAudioParameter*) override { ++started; }
    void parameterGestureEnded (RynAudioParameter*) override { ++ended; }

    void clear() { valueChanged = fromControl = started = ended = 0; }

    int valueChanged = 0, fromControl = 0, started = 0, ended = 0;
};

/** The product's processor with an editor-like window on the desktop for the controls, and the host's
    ear on the processor. Controls made by a test are added to the window and must be detached (the
    bench does so at its end, as the editor does) before the processor goes. */
class BindingBench
{
public:
    BindingBench()
    {
        processor.addListener (&host);
        // Away from where editor tests put their windows: JUCE asks the display what lies under the
        // pointer, and another test process may run at the same time.
        window.setBounds (1450, 750, 420, 300);
        window.setVisible (true);
        window.addToDesktop (0);
    }

    ~BindingBench()
    {
        state.detachAllControls();
        processor.removeListener (&host);
        window.removeFromDesktop();
    }

    /** Every parameter update, the control changes it causes and their consequences have run. */
    void settle() { pumpAndSettle (state); }

    RynAudioParameter& parameter (const juce::String& id) { return *state.findParameter (id); }
    int indexOf (const juce::String& id) { return parameter (id).getParameterIndex(); }

    template <typename Control>
    Control& place (Control& control, juce::Rectangle<int> bounds)
    {
        control.setBounds (bounds);
        window.addAndMakeVisible (control);
        return control;
    }

    OrvaneEqAudioProcessor processor;
    PluginState& state = processor.pluginState;
    HostLog host;
    juce::Component window;
    PeerMouse mouse;
};

/** A knob as the band panels use it: rotary, dragged vertically, no text box. */
inline void makeKnob (juce::Slider& s)
{
    s.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}
} // namespace orvane::test
