#include "HostTest.h"
#include "Signals.h"

namespace host_state_compatibility_test
{
namespace
{
using namespace orvane::host;
using P = ParameterTable;

/** A host state saved by the plug-in as it was before its switches and lists were shown to hosts as
    such (and before VST3's bypass became the plug-in's own), for each format, with what that build
    showed after loading it: the 162 host values and the levels of a rendering. A project saved then
    must open now with the same values and the same sound. */
class SavedBeforeSwitches : public HostTest
{
protected:
    static constexpr int length = 48000;
    static constexpr int window = 2400; // 50 ms

    static juce::File folder() { return juce::File (ORVANE_HOST_FIXTURES).getChildFile ("saved-before-switches"); }
    juce::File file (const char* extension) const { return folder().getChildFile (GetParam() + extension); }

    /** Every kind of parameter away from its default, each switch and list among them; "bypass" off
        so that the bands are heard. */
    static Settings settings()
    {
        return { { P::gainRange, P::gainRangeItem (2) },
                 { P::indexOf (1, P::inUse), 1.0f }, { P::indexOf (1, P::freq), P::frequencyValueFor (700.0) },
                 { P::indexOf (1, P::gain), 0.85f }, { P::indexOf (1, P::q), 0.4f },
                 { P::indexOf (2, P::inUse), 1.0f }, { P::indexOf (2, P::type), P::typeItem (P::lowShelf) },
                 { P::indexOf (2, P::freq), P::frequencyValueFor (150.0) }, { P::indexOf (2, P::gain), 0.3f },
                 { P::indexOf (2, P::threshold), 0.35f }, { P::indexOf (2, P::ratio), 0.7f }, { P::indexOf (2, P::expand), 1.0f },
                 { P::indexOf (5, P::inUse), 1.0f }, { P::indexOf (5, P::type), P::typeItem (P::lowCut) },
                 { P::indexOf (5, P::steepness), P::steepnessItem (6) }, { P::indexOf (5, P::freq), P::frequencyValueFor (60.0) },
                 { P::indexOf (9, P::inUse), 1.0f }, { P::indexOf (9, P::freq), P::frequencyValueFor (3000.0) },
                 { P::indexOf (9, P::gain), 0.2f }, { P::indexOf (9, P::threshold), 0.3f }, { P::indexOf (9, P::ratio), 0.9f },
                 { P::indexOf (13, P::inUse), 1.0f }, { P::indexOf (13, P::type), P::typeItem (P::highCut) },
                 { P::indexOf (13, P::steepness), P::steepnessItem (3) }, { P::indexOf (13, P::freq), P::frequencyValueFor (12000.0) },
                 { P::indexOf (16, P::inUse), 1.0f }, { P::indexOf (16, P::enabled), 0.0f },
                 { P::indexOf (16, P::type), P::typeItem (P::highShelf) }, { P::indexOf (16, P::gain), 1.0f } };
    }

    /** The root mean square of each 50 ms of each channel. */
    static std::vector<double> levelsOf (const juce::AudioBuffer<float>& out)
    {
        std::vector<double> levels;
        for (int c = 0; c < 2; ++c)
            for (int start = 0; start + window <= out.getNumSamples(); start += window)
                levels.push_back (orvane::test::rms (out.getReadPointer (c, start), window));
        return levels;
    }

    juce::AudioBuffer<float> renderNoise (juce::AudioPluginInstance& plugin) const
    {
        return render (plugin, orvane::test::pinkNoise (length, 11), orvane::test::pinkNoise (length, 12));
    }

    static juce::String join (const std::vector<double>& values)
    {
        juce::StringArray lines;
        for (const auto v : values)
            lines.add (juce::String (v, 12));
        return lines.joinIntoString ("\n") + "\n";
    }

    static std::vector<double> read (const juce::File& f)
    {
        juce::StringArray lines;
        lines.addLines (f.loadFileAsString());
        lines.removeEmptyStrings();
        std::vector<double> values;
        for (const auto& line : lines)
            values.push_back (line.getDoubleValue());
        return values;
    }

    /** A fresh instance that opens the saved state as a project would: state first, then prepared. */
    std::unique_ptr<juce::AudioPluginInstance> openSavedState (const juce::MemoryBlock& state)
    {
        auto plugin = newInstance (false);
        if (plugin != nullptr)
        {
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            plugin->prepareToPlay (sampleRate, blockSize);
            // An LV2 plug-in tells its host the loaded values only from within a block.
            deliverParameterChanges (*plugin);
        }
        return plugin;
    }
};

TEST_P (SavedBeforeSwitches, OpensWithTheSameValuesAndTheSameSound)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (file (".state").loadFileAsData (state)) << file (".state").getFullPathName();
    const auto expectedValues = read (file (".values"));
    const auto expectedLevels = read (file (".levels"));
    ASSERT_EQ (expectedValues.size(), (size_t) P::count);
    ASSERT_EQ (expectedLevels.size(), (size_t) (2 * length / window));

    auto plugin = openSavedState (state);
    ASSERT_NE (plugin, nullptr);
    const auto own = ownParameters (*plugin);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);

    const auto values = hostValues (own);
    for (int k = 0; k < P::count; ++k)
        EXPECT_EQ (values[(size_t) k], (float) expectedValues[(size_t) k]) << k << " " << P::nameOf (k);

    // The same values and the same arithmetic give the same output; the allowance is only for the
    // twelve digits the levels were written with.
    const auto out = renderNoise (*plugin);
    const auto levels = levelsOf (out);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR (levels[i], expectedLevels[i], 1.0e-9 * expectedLevels[i]) << "window " << i;

    // The state shapes the noise: otherwise the comparison would say nothing.
    auto plain = newInstance();
    ASSERT_NE (plain, nullptr);
    EXPECT_GT (largestDifference (out, renderNoise (*plain)).largest, 0.05);
}

/** Writes the fixture from the build at hand; run by hand only, with a build from before a change
    whose compatibility the test above is to watch. */
TEST_P (SavedBeforeSwitches, DISABLED_Record)
{
    auto original = newInstance();
    ASSERT_NE (original, nullptr);
    const auto own = ownParameters (*original);
    ORVANE_REQUIRE_OWN_PARAMETERS (own);
    apply (*original, own, settings());

    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto reopened = openSavedState (state);
    ASSERT_NE (reopened, nullptr);
    const auto shown = hostValues (ownParameters (*reopened));

    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (file (".state").replaceWithData (state.getData(), state.getSize()));
    ASSERT_TRUE (file (".values").replaceWithText (join ({ shown.begin(), shown.end() })));
    ASSERT_TRUE (file (".levels").replaceWithText (join (levelsOf (renderNoise (*reopened)))));
}

INSTANTIATE_TEST_SUITE_P (Formats, SavedBeforeSwitches, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
} // namespace host_state_compatibility_test
