// Side-by-side cost of the plug-in's LV2 build and two peer equalisers, all hosted through JUCE's LV2
// hosting in one run: nanoseconds per stereo frame at 48 kHz in blocks of 512 on pink noise, and the
// ratios against the peers with their targets.
//
// Usage: PeerBench [--engine-json FILE] [--peer-folder DIR] [--quick] [--list-parameters]
//   --engine-json      EngineBench's JSON output; its medians are set against the same peers too
//   --peer-folder      where the peers' bundles are (default /usr/lib/lv2)
//   --quick            fewer and shorter repetitions, to try things out
//   --list-parameters  print every hosted parameter of the three plug-ins and stop
#include "BenchScenario.h"
#include "FrameTimer.h"
#include "Lv2Catalogue.h"
#include "PluginPaths.h"
#include "PluginChain.h"
#include "TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace
{
constexpr const char* lspName = "Parametric Equalizer x16 Stereo";
constexpr const char* zamName = "ZamDynamicEQ";
constexpr double ratioTargetDynamic = 0.35;
constexpr double ratioTargetStatic = 10.0;

struct SetupError
{
    juce::String message;
};

juce::AudioProcessorParameter* findNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}

juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    if (auto* p = findNamed (plugin, name))
        return *p;

    juce::String known;
    for (auto* p : plugin.getParameters())
        known << "\n    " << p->getName (1024);
    throw SetupError { plugin.getName() + " has no parameter \"" + name + "\"; its parameters are:" + known };
}

/** A real value written as the host would show it: a number, or an item's label for a list. */
void setText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto& p = parameterNamed (plugin, name);
    p.setValue (p.getValueForText (text));
}

void setNumber (juce::AudioPluginInstance& plugin, const juce::String& name, double value)
{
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
    std::vector<float> l ((size_t) bench::blockSize), r ((size_t) bench::blockSize);
    chain.process (l.data(), r.data(), bench::blockSize);
}

//==============================================================================
/** Writes parameter values (by ID, normalised) into the plug-in's own state chunk, which JUCE's LV2
    wrapper carries as a base64 string property, and restores it. The way in for parameters the host
    cannot address by name. */
void applyThroughState (juce::AudioPluginInstance& plugin, const std::vector<std::pair<juce::String, float>>& values)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    auto text = saved.toString();

    const juce::String key (ORVANE_LV2_URI ":StateString");
    const int keyAt = text.indexOf (key);
    int start = keyAt < 0 ? -1 : text.indexOfChar (keyAt + key.length(), '"');
    while (start >= 0 && text[start] == '"')
        ++start;
    const int end = start < 0 ? -1 : text.indexOfChar (start, '"');
    if (end < 0)
        throw SetupError { "the hosted state of " + plugin.getName() + " carries no state string" };

    juce::MemoryBlock chunk;
    chunk.fromBase64Encoding (text.substring (start, end));
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    if (xml == nullptr)
        throw SetupError { "the state string of " + plugin.getName() + " holds no XML" };

    for (const auto& [id, value] : values)
        xml->setAttribute (id, value);

    chunk.reset();
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    text = text.substring (0, start) + chunk.toBase64Encoding() + text.substring (end);
    plugin.setStateInformation (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

/** Our LV2 with the bands set through its hosted parameters, by name; a block runs after each band,
    so that no parameter message waits behind too many others. Where the host does not see every
    band parameter by name, the values go in through the plug-in's state instead, and the returned
    note says so. */
std::unique_ptr<PluginChain> makeOurs (Lv2Catalogue& catalogue, const juce::PluginDescription& d, bench::Scenario scenario,
                                       juce::String& note)
{
    auto chain = std::make_unique<PluginChain>();
    chain->addStereo (instantiate (catalogue, d));
    chain->prepare (bench::sampleRate, bench::blockSize);
    auto& plugin = *chain->getStages().front().instance;

    int missing = 0;
    std::vector<std::pair<juce::String, float>> byId;
    for (int band = 0; band < bench::numBands; ++band)
        for (const auto& v : bench::bandValues (scenario, band))
        {
            missing += findNamed (plugin, bench::parameterName (v, band)) == nullptr ? 1 : 0;
            byId.emplace_back (bench::parameterId (v, band), v.normalised);
        }

    if (missing == 0)
    {
        for (int band = 0; band < bench::numBands; ++band)
        {
            for (const auto& v : bench::bandValues (scenario, band))
                findNamed (plugin, bench::parameterName (v, band))->setValue (v.normalised);
            processSilence (*chain);
        }
    }
    else
    {
        applyThroughState (plugin, byId);
        processSilence (*chain);
        note = juce::String (missing) + " of the " + juce::String ((int) byId.size()) + " band parameters this setting needs are not"
               " visible to the host by name (the LV2 build shows " + juce::String (plugin.getParameters().size())
               + " parameters); they were set through the plug-in's state instead";
    }
    return chain;
}

/** LSP's sixteen filters as bells at our bands' frequencies, Q 1 and +3 dB (its gains are linear). */
std::unique_ptr<PluginChain> makeLsp (Lv2Catalogue& catalogue, const juce::PluginDescription& d)
{
    auto chain = std::make_unique<PluginChain>();
    chain->addStereo (instantiate (catalogue, d));
    chain->prepare (bench::sampleRate, bench::blockSize);
    auto& plugin = *chain->getStages().front().instance;

    for (int band = 0; band < bench::numBands; ++band)
    {
        const juce::String n (band);
        setText (plugin, "Filter type " + n, "Bell");
        setNumber (plugin, "Frequency " + n, bench::bandFrequency (band));
        setNumber (plugin, "Quality factor " + n, 1.0);
        setNumber (plugin, "Gain " + n, std::pow (10.0, 3.0 / 20.0));
        setNumber (plugin, "Filter mute " + n, 0.0);
    }
    processSilence (*chain);
    return chain;
}

/** ZamDynamicEQ is mono: sixteen instances in a row on each channel, each a dynamic peak at one of
    our bands' frequencies, detecting at the same frequency, threshold -30 dB, ratio 4. */
std::unique_ptr<PluginChain> makeZamChain (Lv2Catalogue& catalogue, const juce::PluginDescription& d)
{
    auto chain = std::make_unique<PluginChain>();
    for (int channel = 0; channel < 2; ++channel)
        for (int band = 0; band < bench::numBands; ++band)
            chain->addMono (instantiate (catalogue, d), channel);
    chain->prepare (bench::sampleRate, bench::blockSize);

    int index = 0;
    for (auto& stage : chain->getStages())
    {
        auto& plugin = *stage.instance;
        const auto hz = juce::jlimit (20.0, 16000.0, bench::bandFrequency (index++ % bench::numBands));
        setNumber (plugin, "Sidechain", 0.0);
        setNumber (plugin, "Low Shelf", 0.0);
        setNumber (plugin, "Peak", 1.0);
        setNumber (plugin, "High Shelf", 0.0);
        setNumber (plugin, "Detect Frequency", hz);
        setNumber (plugin, "Target Frequency", hz);
        setNumber (plugin, "Threshold", -30.0);
        setNumber (plugin, "Ratio", 4.0);
    }
    processSilence (*chain);
    return chain;
}

//==============================================================================
/** The medians of EngineBench's JSON output, by benchmark name. */
std::map<juce::String, double> readEngineMedians (const juce::File& file)
{
    std::map<juce::String, double> medians;
    const auto json = juce::JSON::parse (file);
    if (auto* list = json["benchmarks"].getArray())
        for (const auto& b : *list)
            if (b["aggregate_name"].toString() == "median")
                medians[b["run_name"].toString().upToFirstOccurrenceOf ("/", false, false)] = (double) b["ns_per_frame"];
    return medians;
}

void listParameters (juce::AudioPluginInstance& plugin)
{
    std::printf ("== %s: %d parameters\n", plugin.getName().toRawUTF8(), plugin.getParameters().size());
    for (auto* p : plugin.getParameters())
        std::printf ("  %3d  %-36s default %s  steps %d\n", p->getParameterIndex(), p->getName (1024).toRawUTF8(),
                     p->getText (p->getDefaultValue(), 64).toRawUTF8(), p->getNumSteps());
}

void printRatio (const char* what, double ours, double peer, double target)
{
    const double ratio = ours / peer;
    std::printf ("  %-66s %7.3f   target <= %-5g %s\n", what, ratio, target, ratio <= target ? "MET" : "NOT MET");
}

struct Arguments
{
    juce::File engineJson;
    juce::File peerFolder { "/usr/lib/lv2" };
    bool quick = false;
    bool listOnly = false;
};

Arguments parseArguments (int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--engine-json" && i + 1 < argc)
            a.engineJson = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--peer-folder" && i + 1 < argc)
            a.peerFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--quick")
            a.quick = true;
        else if (arg == "--list-parameters")
            a.listOnly = true;
        else
            throw SetupError { "unknown argument " + arg };
    }
    return a;
}

int run (int argc, char** argv)
{
    const auto args = parseArguments (argc, argv);

    Lv2Catalogue ourCatalogue, peerCatalogue;
    ourCatalogue.scan (juce::File (ORVANE_LV2_BUNDLE).getParentDirectory());
    peerCatalogue.scan (args.peerFolder);

    const auto ours = ourCatalogue.findByUri (ORVANE_LV2_URI);
    const auto lsp = peerCatalogue.findByName (lspName);
    const auto zam = peerCatalogue.findByName (zamName);
    if (ours == nullptr)
        throw SetupError { "the built LV2 bundle was not found: " ORVANE_LV2_BUNDLE };
    if (lsp == nullptr || zam == nullptr)
        throw SetupError { juce::String ("peer plug-in not found in ") + args.peerFolder.getFullPathName()
                           + ": " + (lsp == nullptr ? lspName : zamName) + " (scripts/install-deps.sh bench installs the peers)" };

    if (args.listOnly)
    {
        for (const auto* d : { ours.get(), lsp.get(), zam.get() })
        {
            std::printf ("%s\n  %s\n", d->name.toRawUTF8(), d->fileOrIdentifier.toRawUTF8());
            auto instance = d == ours.get() ? instantiate (ourCatalogue, *d) : instantiate (peerCatalogue, *d);
            listParameters (*instance);
        }
        return 0;
    }

    FrameTimer::Options options;
    options.blockSize = bench::blockSize;
    if (args.quick)
    {
        options.warmUpBlocks = 50;
        options.blocksPerRepetition = 100;
        options.repetitions = 3;
    }

    struct Entry
    {
        juce::String label;
        std::unique_ptr<PluginChain> chain;
        int index = -1;
    };
    std::vector<Entry> entries;
    juce::String note;
    entries.push_back ({ "Orvane Dynamic EQ (LV2): " + juce::String (bench::scenarioLabel (bench::Scenario::staticPeaks)),
                         makeOurs (ourCatalogue, *ours, bench::Scenario::staticPeaks, note) });
    entries.push_back ({ "Orvane Dynamic EQ (LV2): " + juce::String (bench::scenarioLabel (bench::Scenario::dynamicPeaks)),
                         makeOurs (ourCatalogue, *ours, bench::Scenario::dynamicPeaks, note) });
    entries.push_back ({ lsp->name + ": 16 bells (+3 dB)", makeLsp (peerCatalogue, *lsp) });
    entries.push_back ({ zam->name + " x 32 (16 per channel), dynamic peak", makeZamChain (peerCatalogue, *zam) });

    FrameTimer timer (options);
    for (auto& e : entries)
    {
        auto* chain = e.chain.get();
        e.index = timer.add ([chain] (float* l, float* r, int n, long) { chain->process (l, r, n); });
    }

    std::printf ("Peer comparison through JUCE's LV2 hosting: 48 kHz, blocks of %d, pink noise.\n", bench::blockSize);
    std::printf ("Method: %d warm-up blocks, then %d repetitions of %d blocks taken in turn over the plug-ins,\n"
                 "only the processing call timed (steady clock); median and range of ns per stereo frame.\n"
                 "Level: output over input during the timed blocks, which shows that the settings took effect.\n\n",
                 options.warmUpBlocks, options.repetitions, options.blocksPerRepetition);

    if (note.isNotEmpty())
        std::printf ("WARNING: %s.\n\n", note.toRawUTF8());

    const auto results = timer.measure();

    std::printf ("  %-64s %10s %21s %9s\n", "plug-in and setting", "ns/frame", "range", "level");
    for (const auto& e : entries)
    {
        const auto& r = results[(size_t) e.index];
        std::printf ("  %-64s %10.1f %10.1f .. %7.1f %+7.2f dB\n", e.label.toRawUTF8(), r.medianNs, r.minNs, r.maxNs, r.levelChangeDb);
    }

    const double oursStatic = results[(size_t) entries[0].index].medianNs;
    const double oursDynamic = results[(size_t) entries[1].index].medianNs;
    const double lspBells = results[(size_t) entries[2].index].medianNs;
    const double zamChain = results[(size_t) entries[3].index].medianNs;

    std::printf ("\nRatios (our LV2 build, hosted like the peers):\n");
    printRatio ("ours 16 dynamic bands / ZamDynamicEQ chain", oursDynamic, zamChain, ratioTargetDynamic);
    printRatio ("ours 16 static peak bands / LSP 16 bells", oursStatic, lspBells, ratioTargetStatic);

    if (args.engineJson != juce::File())
    {
        const auto medians = readEngineMedians (args.engineJson);
        const auto find = [&] (const char* name) -> std::optional<double>
        {
            const auto it = medians.find (name);
            return it != medians.end() && it->second > 0.0 ? std::optional<double> (it->second) : std::nullopt;
        };
        const auto engineStatic = find ("StaticPeaks");
        const auto engineDynamic = find ("DynamicPeaks");

        std::printf ("\nIn-process engine (EngineBench medians, ns per stereo frame, no hosting):\n");
        for (const auto scenario : { bench::Scenario::staticPeaks, bench::Scenario::dynamicPeaks,
                                     bench::Scenario::steepestCuts, bench::Scenario::movingDynamic })
        {
            const char* names[] = { "StaticPeaks", "DynamicPeaks", "SteepestCuts", "DynamicMovingFrequency" };
            if (const auto ns = find (names[(int) scenario]))
                std::printf ("  %-64s %10.1f\n", bench::scenarioLabel (scenario), *ns);
        }

        std::printf ("\nRatios with the in-process engine against the same peers:\n");
        if (engineDynamic)
            printRatio (("in-process 16 dynamic bands (" + juce::String (*engineDynamic, 1) + " ns) / ZamDynamicEQ chain").toRawUTF8(),
                        *engineDynamic, zamChain, ratioTargetDynamic);
        if (engineStatic)
            printRatio (("in-process 16 static peaks (" + juce::String (*engineStatic, 1) + " ns) / LSP 16 bells").toRawUTF8(),
                        *engineStatic, lspBells, ratioTargetStatic);
        if (! engineStatic || ! engineDynamic)
            std::printf ("  (EngineBench figures missing from %s)\n", args.engineJson.getFullPathName().toRawUTF8());
    }

    for (auto& e : entries)
        e.chain->release();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto home = makeTemporaryHome();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        try
        {
            result = run (argc, argv);
        }
        catch (const SetupError& e)
        {
            std::fprintf (stderr, "PeerBench: %s\n", e.message.toRawUTF8());
            result = 1;
        }
    }
    if (! home.empty())
        juce::File (home).deleteRecursively();
    return result;
}
