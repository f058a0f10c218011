#include "Lv2MessageHost.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

namespace lv2_patch_message_test
{
namespace
{
using orvane::host::Lv2MessageHost;
using P = orvane::host::ParameterTable;

std::string propertyOf (int index) { return Lv2MessageHost::propertyOf (P::stateIDOf (index).toStdString()); }

/** Values away from every default, of each kind of parameter, as a host's controls or a preset set
    them. */
Lv2MessageHost::Values settings()
{
    return { { propertyOf (P::gainRange), P::gainRangeItem (2) },
             { propertyOf (P::indexOf (1, P::gain)), 0.8125f },
             { propertyOf (P::indexOf (3, P::freq)), 0.4375f },
             { propertyOf (P::indexOf (3, P::inUse)), 1.0f },
             { propertyOf (P::indexOf (5, P::type)), P::typeItem (P::lowShelf) },
             { propertyOf (P::indexOf (16, P::threshold)), 0.25f } };
}

/** The built plug-in as an LV2 host that asks for values sees it: each instance of a test is the
    built bundle, loaded through lilv with the messages of its control ports in view. */
class Lv2PatchMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (host.isRunning()) << host.problem();
        ASSERT_TRUE (loaded.isRunning()) << loaded.problem();
    }

    /** The state of an instance whose values the host set, restored into the second instance. */
    Lv2MessageHost::Values loadSettings()
    {
        host.runSetting (settings());
        const auto state = host.save();
        EXPECT_FALSE (state.empty()) << "the plug-in stored no state";
        EXPECT_TRUE (loaded.restore (state)) << "the plug-in refused its own state";
        return loaded.run();
    }

    Lv2MessageHost host, loaded;
};

TEST_F (Lv2PatchMessages, AStateLoadTellsTheHostEveryValueItChanged)
{
    const auto reported = loadSettings();
    for (const auto& [property, value] : settings())
    {
        const auto found = reported.find (property);
        if (found == reported.end())
            ADD_FAILURE() << property << " was not reported after the load";
        else
            EXPECT_EQ (found->second, value) << property;
    }
    EXPECT_EQ (loaded.unexpectedMessages(), 0);
}

TEST_F (Lv2PatchMessages, AHostThatAsksGetsEveryValue)
{
    loadSettings();

    // patch:Get without a property: the host asks for all of them, as Ardour's and jalv's generic
    // controls do when they open.
    const auto answer = loaded.runAsking();
    std::vector<std::string> missing;
    for (int k = 0; k < P::count; ++k)
        if (answer.count (propertyOf (k)) == 0)
            missing.push_back (P::stateIDOf (k).toStdString());
    EXPECT_TRUE (missing.empty()) << missing.size() << " of " << P::count << " values not answered, the first "
                                  << (missing.empty() ? std::string() : missing.front());
    EXPECT_EQ (answer.size(), (size_t) P::count) << "answers for properties that are not the plug-in's";

    for (const auto& [property, value] : settings())
        if (const auto found = answer.find (property); found != answer.end())
            EXPECT_EQ (found->second, value) << property;

    // Asking again gets the same again: an answer is not used up.
    EXPECT_EQ (loaded.runAsking(), answer);
    EXPECT_EQ (loaded.unexpectedMessages(), 0);
}

TEST_F (Lv2PatchMessages, AHostThatAsksForOneValueGetsThatValue)
{
    loadSettings();
    const auto gain = propertyOf (P::indexOf (1, P::gain));
    const auto answer = loaded.runAsking (gain);

    ASSERT_EQ (answer.count (gain), 1u) << "no answer for " << gain;
    EXPECT_EQ (answer.at (gain), 0.8125f);
    // Nothing else of the band was asked for, nor sent.
    for (const auto k : { P::gain, P::freq, P::inUse })
        EXPECT_EQ (answer.count (propertyOf (P::indexOf (2, k))), 0u) << P::stateIDOf (P::indexOf (2, k));
}
} // namespace
} // namespace lv2_patch_message_test
