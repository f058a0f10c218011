#include "HostTest.h"
#include "Signals.h"

namespace
{
using namespace orvane::host;
using P = ParameterTable;

class HostAudio : public HostTest
{
protected:
    static constexpr double frequency = 1000.0;
    static constexpr int settle = 12000;  // a quarter second for the band to settle
    static constexpr int measured = 24000;

    void SetUp() override
    {
        HostTest::SetUp();
        left = orvane::test::sine (frequency, sampleRate, settle + measured, 0.25f);
        right = orvane::test::sine (frequency, sampleRate, settle + measured, 0.125f);
    }

    /** The level change of each channel over the measured stretch, in dB. */
    std::pair<double, double> gainOf (juce::AudioPluginInstance& plugin) const
    {
        const auto out = render (plugin, left, right);
        auto gain = [&] (int c, const std::vector<float>& in)
        {
            return orvane::test::decibels (orvane::test::rms (out.getReadPointer (c, settle), measured)
                                           / orvane::test::rms (in.data() + settle, measured));
        };
        return { gain (0, left), gain (1, right) };
    }

    /** Whether the instance hands the signal back exactly as it came in. */
    ::testing::AssertionResult passesUnchanged (juce::AudioPluginInstance& plugin) const
    {
        const auto out = render (plugin, left, right);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                if (out.getSample (c, i) != (c == 0 ? left : right)[(size_t) i])
                    return ::testing::AssertionFailure() << "channel " << c << " sample " << i << " changed from "
                                                         << (c == 0 ? left : right)[(size_t) i] << " to " << out.getSample (c, i);
        return ::testing::AssertionSuccess();
    }

    std::vector<float> left, right;
};

TEST_P (HostAudio, APeakBandLiftsASineBySixDecibelsAndEitherBypassLeavesItUnchanged)
{
    // The first and the last band: their parameters sit at opposite ends of the host's list.
    for (const int band : { 1, 16 })
    {
        SCOPED_TRACE ("band " + std::to_string (band));
        auto plugin = newInstance();
        ASSERT_NE (plugin, nullptr);
        const auto own = ownParameters (*plugin);
        ORVANE_REQUIRE_OWN_PARAMETERS (own);

        // With the default gain range of +-18 dB, +6 dB is the value 24/36.
        apply (*plugin, own, { { P::indexOf (band, P::inUse), 1.0f },
                               { P::indexOf (band, P::type), P::typeItem (P::peak) },
                               { P::indexOf (band, P::freq), P::frequencyValueFor (frequency) },
                               { P::indexOf (band, P::gain), 24.0f / 36.0f } });

        const auto [leftDb, rightDb] = gainOf (*plugin);
        EXPECT_NEAR (leftDb, 6.0, 0.1);
        EXPECT_NEAR (rightDb, 6.0, 0.1);

        own[P::bypass]->setValue (1.0f);
        EXPECT_TRUE (passesUnchanged (*plugin)) << "with the own Bypass on";

        own[P::bypass]->setValue (0.0f);
        EXPECT_NEAR (gainOf (*plugin).first, 6.0, 0.1) << "with the own Bypass off again";

        plugin->getBypassParameter()->setValue (1.0f);
        EXPECT_TRUE (passesUnchanged (*plugin)) << "with the " << GetParam() << " host's bypass on";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostAudio, testing::Values ("VST3", "LV2"), formatNameOf);
} // namespace
