#include "OrvaneEqAudioProcessor.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 256;

/** Three bands in use, one of each family: a dynamic peak, a steep cut and a shelf. */
std::unique_ptr<OrvaneEqAudioProcessor> makeProcessor()
{
    auto p = std::make_unique<OrvaneEqAudioProcessor>();
    p->setRateAndBufferSizeDetails (hostRate, blockSize);
    p->prepareToPlay (hostRate, blockSize);

    auto set = [&p] (const juce::String& id, float value) { p->pluginState.findParameter ("EQ-" + id)->setValue (value); };
    for (const char* band : { "1", "2", "3" })
        set (juce::String ("used") + band, 1.0f);
    set ("filterType1", 3.0f / 24.0f);
    set ("gain1", 0.8f);
    set ("thresh1", 0.5f);
    set ("freq1", 0.3f);
    set ("filterType2", 1.0f / 24.0f);
    set ("filterSteep2", 3.0f / 24.0f);
    set ("filterType3", 5.0f / 24.0f);
    set ("gain3", 0.2f);
    return p;
}

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

// Every parameter of every kind (plain, percent, on/off, item list) is given NaN, +inf and -inf by
// value and by text, as a host can. Each must keep its value, and the sound must stay bit for bit
// that of an instance that was never sent them.
TEST (NonFiniteHostValues, LeaveEveryParameterAndTheSoundAsTheyWere)
{
    auto reference = makeProcessor();
    auto tested = makeProcessor();
    const auto& params = tested->getParameters();
    ASSERT_EQ (params.size(), reference->getParameters().size());

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct { float value; const char* text; } cases[] = { { nan, "nan" }, { inf, "inf" }, { -inf, "-inf" } };

    const auto input = orvane::test::pinkNoise (blockSize, 3);
    juce::AudioBuffer<float> expected (2, blockSize), actual (2, blockSize);
    juce::MidiBuffer midi;
    double outputEnergy = 0.0;

    for (int index = 0; index < params.size(); ++index)
    {
        auto* parameter = params[index];
        for (const auto& c : cases)
        {
            const auto before = parameter->getValue();
            parameter->setValue (c.value);
            EXPECT_EQ (parameter->getValue(), before) << parameter->getName (100) << " given " << c.text;
            parameter->setValue (parameter->getValueForText (c.text));
            EXPECT_EQ (parameter->getValue(), before) << parameter->getName (100) << " given the text " << c.text;

            for (int ch = 0; ch < 2; ++ch)
            {
                expected.copyFrom (ch, 0, input.data(), blockSize);
                actual.copyFrom (ch, 0, input.data(), blockSize);
            }
            reference->processBlock (expected, midi);
            tested->processBlock (actual, midi);
            ASSERT_TRUE (sameBits (expected, actual)) << parameter->getName (100) << " given " << c.text;
            outputEnergy += orvane::test::rms (actual.getReadPointer (0), blockSize);
        }
    }
    EXPECT_GT (outputEnergy, 0.0); // the comparison was of sound, not of silence
}
} // namespace
