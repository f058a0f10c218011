/*
 * Builds prepared PluginChains of hosted plug-ins and writes their settings the way a host would,
 * by parameter name and display text. setText and setNumber look up a parameter by exact name and
 * let the plug-in turn the text into a normalised value; a name it lacks throws SetupError, which
 * lists the names that exist. makeOurs and makeLsp each instantiate through the catalogue and
 * prepare the chain before writing values. They then finish with a silent block so the changes
 * take effect. When our build does not show every band parameter by name, makeOurs writes the
 * values into the plug-in's saved state instead.
 */
#include "PeerSetup.h"

#include "PluginPaths.h"

#include <cmath>
#include <vector>

namespace peer
{
// Names of up to 1024 characters are compared exactly, case included. The first match is returned,
// or null when none matches.
juce::AudioProcessorParameter* findNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}

namespace
{
juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    if (auto* p = findNamed (plugin, name))
        return *p;

    juce::String known;
    for (auto* p : plugin.getParameters())
        known << "\n    " << p->getName (1024);
    throw SetupError { plugin.getName() + " has no parameter \"" + name + "\"; its parameters are:" + known };
}
} // namespace

void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto& p = parameterNamed (plugin, name);
    // getValueForText leaves parsing to the plug-in, so "Bell" selects a list item and "1.000000"
    // is read in the parameter's own units.
    p.setValue (p.getValueForText (text));
}

void setNumber (juce::AudioPluginInstance& plugin, const juce::String& name, double value)
{
    // Six decimals are written: 1.41253754 becomes "1.412538".
    setText (plugin, name, juce::String (value, 6));
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (Lv2Catalogue& catalogue, const juce::PluginDescription& d)
{
    juce::String error;
    auto instance = catalogue.instantiate (d, bench::sampleRate, bench::blockSize, error);
    if (instance == nullptr)
        throw SetupError { "cannot instantiate " + d.name + ": " + error };
    return instance;
}

void processSilence (PluginChain& chain)
{
    // Zero-initialised vectors make the block silent. They are allocated on each call, so this
    // belongs to setup and not to timed processing.
    std::vector<float> l ((size_t) bench::blockSize), r ((size_t) bench::blockSize);
    chain.process (l.data(), r.data(), bench::blockSize);
}

//==============================================================================
namespace
{
/** Writes parameter values (by ID, normalised) into the plug-in's own state chunk, which JUCE's LV2
    wrapper carries as a base64 string property, and restores it. The way in for parameters the host
    cannot address by name. */
void applyThroughState (juce::AudioPluginInstance& plugin, const std::vector<std::pair<juce::String, float>>& values)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    auto text = saved.toString();

    const juce::String key (ORVANE_LV2_URI ":StateString");
    // The value is taken from just after the first run of quotes following the key, up to the next
    // quote. For key "abc" the base64 text abc is taken.
    const int keyAt = text.indexOf (key);
    int start = keyAt < 0 ? -1 : text.indexOfChar (keyAt + key.length(), '"');
    while (start >= 0 && text[start] == '"')
        ++start;
    const int end = start < 0 ? -1 : text.indexOfChar (start, '"');
    if (end < 0)
        throw SetupError { "the hosted state of " + plugin.getName() + " carries no state string" };

    juce::MemoryBlock chunk;
    chunk.fromBase64Encoding (text.substring (start, end));
    // The decoded bytes are read as JUCE's binary XML wrapper; null means they hold something
    // else.
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (xml == nullptr)
        throw SetupError { "the state string of " + plugin.getName() + " holds no XML" };

    // Each ID becomes an attribute carrying its normalised value, replacing any attribute of the
    // same name.
    for (const auto& [id, value] : values)
        xml->setAttribute (id, value);

    chunk.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    // The re-encoded chunk replaces only the old base64 text; everything before and after it is
    // kept.
    text = text.substring (0, start) + chunk.toBase64Encoding() + text.substring (end);
    // The byte count passed is the UTF-8 length, without a terminator.
    plugin.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

} // namespace

// A block runs after each band, so that no parameter message waits behind too many others.
std::unique_ptr<PluginChain> makeOurs (Lv2Catalogue& catalogue, const juce::PluginDescription& d, bench::Scenario scenario,
                                       int numBandsUsed, juce::String& note)
{
    auto chain = std::make_unique<PluginChain>();
    chain->addStereo (instantiate (catalogue, d));
    chain->prepare (bench::sampleRate, bench::blockSize);
    auto& plugin = *chain->getStages().front().instance;

    // This first pass only counts band parameters the host cannot find by name. Meanwhile every
    // value is gathered by ID for the state route.
    int missing = 0;
    std::vector<std::pair<juce::String, float>> byId;
    for (int band = 0; band < numBandsUsed; ++band)
        for (const auto& v : bench::bandValues (scenario, band))
        {
            missing += findNamed (plugin, bench::parameterName (v, band)) == nullptr ? 1 : 0;
            byId.emplace_back (bench::parameterId (v, band), v.normalised);
        }

    if (missing == 0)
    {
        // missing is zero here, so findNamed cannot return null in the loop below.
        for (int band = 0; band < numBandsUsed; ++band)
        {
            for (const auto& v : bench::bandValues (scenario, band))
                findNamed (plugin, bench::parameterName (v, band))->setValue (v.normalised);
            processSilence (*chain);
        }
    }
    else
    {
        // The state route writes every value in one restore, so a single silent block follows.
        applyThroughState (plugin, byId);
        processSilence (*chain);
        note = juce::String (missing) + " of the " + juce::String ((int) byId.size()) + " band parameters this setting needs are not"
               " visible to the host by name (the LV2 build shows " + juce::String (plugin.getParameters().size())
               + " parameters); they were set through the plug-in's state instead";
    }
    return chain;
}

// LSP's gains are linear.
std::unique_ptr<PluginChain> makeLsp (Lv2Catalogue& catalogue, const juce::PluginDescription& d, int numBandsUsed)
{
    auto chain = std::make_unique<PluginChain>();
    chain->addStereo (instantiate (catalogue, d));
    chain->prepare (bench::sampleRate, bench::blockSize);
    auto& plugin = *chain->getStages().front().instance;

    for (int band = 0; band < numBandsUsed; ++band)
    {
        const juce::String n (band);
        // Parameter names number the filters from 0, as band does.
        setText (plugin, "Filter type " + n, "Bell");
        setNumber (plugin, "Frequency " + n, bench::bandFrequency (band));
        setNumber (plugin, "Quality factor " + n, 1.0);
        // +3 dB as a linear factor: 10^(3/20) ≈ 1.4125.
        setNumber (plugin, "Gain " + n, std::pow (10.0, 3.0 / 20.0));
        setNumber (plugin, "Filter mute " + n, 0.0);
    }
    processSilence (*chain);
    return chain;
}

} // namespace peer
