#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane::host
{
/** A small LV2 host of the tests' own, through lilv (the copy JUCE's LV2 hosting compiles in),
    that sees the messages the built plug-in exchanges on its control ports. JUCE's own LV2 host
    turns them into parameter values and never asks the plug-in for any: this one sends what a host
    sends (patch:Set, patch:Get) and lists what comes back, and saves and restores the plug-in's
    state through the LV2 state interface, as a host saving and opening a project does.

    One instance of the built bundle, 48 kHz, blocks of silence of blockLength samples. */
class Lv2MessageHost
{
public:
    static constexpr int blockLength = 512;

    /** Loads and starts an instance of the built bundle; problem() says why when there is none. */
    Lv2MessageHost();
    ~Lv2MessageHost();

    bool isRunning() const;
    const std::string& problem() const { return why; }

    /** A parameter's property IRI as the plug-in's manifest names it: the plug-in's URI, a colon
        and the parameter's ID. */
    static std::string propertyOf (const std::string& parameterID);

    /** The patch:Set messages of one block: each property's IRI and its value. */
    using Values = std::map<std::string, float>;

    /** Runs one block whose control input holds a patch:Set for each value given (they reach the
        plug-in as a host's automation does) and returns what the plug-in's output held. */
    Values runSetting (const Values& values);

    /** Runs one block whose control input holds a patch:Get, for one property or, when empty, for
        all, and returns what the plug-in's output held. */
    Values runAsking (const std::string& property = {});

    /** Runs one block with nothing in the control input. */
    Values run();

    /** The plug-in's state as it stores it through the state interface: each key's bytes and type. */
    struct StoredValue
    {
        std::vector<char> bytes;
        std::uint32_t type = 0, flags = 0;
    };
    using State = std::map<std::uint32_t, StoredValue>;

    State save();
    /** Restores a state saved by save() of any instance of this process; false when the plug-in
        refuses it. */
    bool restore (const State& state);

    /** How many patch messages of other kinds, or with values that are not floats, came out. */
    int unexpectedMessages() const { return unexpected; }

private:
    struct Impl;

    Values runWith (const std::vector<std::uint8_t>& input);

    std::unique_ptr<Impl> impl;
    std::string why;
    int unexpected = 0;
};
} // namespace orvane::host
