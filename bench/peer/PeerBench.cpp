// Side-by-side cost of the plug-in's LV2 build and two peer equalisers, all hosted through JUCE's LV2
// hosting in one run: nanoseconds per stereo frame at 48 kHz in blocks of 512 on pink noise, and the
// ratios against the peers with their targets.
//
// With --cost it compares instead what an instance costs while it sits in a project (CostComparison).
//
// Usage: PeerBench [--engine-json FILE] [--peer-folder DIR] [--quick] [--list-parameters] [--cost] [--memory]
//   --engine-json      EngineBench's JSON output; its medians are set against the same peers too
//   --peer-folder      where the peers' bundles are (default /usr/lib/lv2)
//   --quick            fewer and shorter repetitions, to try things out
//   --list-parameters  print every hosted parameter of the three plug-ins and stop
//   --cost             the cost comparison of idle instances and of one instance with audio
//   --memory           only our plug-in's memory per instance from the cost comparison, three times
//                      (once with --quick); needs no peer
#include "BenchScenario.h"
#include "CostComparison.h"
#include "FrameTimer.h"
#include "Lv2Catalogue.h"
#include "PluginPaths.h"
#include "PluginChain.h"
#include "PeerSetup.h"
#include "TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace
{
using namespace peer;

// Found by findByName, so the first scanned plug-in whose name contains this text, ignoring case,
// is taken.
constexpr const char* zamName = "ZamDynamicEQ";
// Each target is an upper limit on our median divided by the peer's median. At 0.35, our dynamic
// bands must cost at most 35 % of the mono peer's 32-instance chain. At 10.0, our static peaks may
// cost up to ten times the sixteen-bell peer.
constexpr double ratioTargetDynamic = 0.35;
constexpr double ratioTargetStatic = 10.0;

/** ZamDynamicEQ is mono: sixteen instances in a row on each channel, each a dynamic peak at one of
    our bands' frequencies, detecting at the same frequency, threshold -30 dB, ratio 4. */
std::unique_ptr<PluginChain> makeZamChain (Lv2Catalogue& catalogue, const juce::PluginDescription& d)
{
    // Stages are added channel by channel: with 16 bands, stages 0 to 15 run on the left channel
    // and stages 16 to 31 on the right. The settings loop below relies on that order.
    auto chain = std::make_unique<PluginChain>();
    for (int channel = 0; channel < 2; ++channel)
        for (int band = 0; band < bench::numBands; ++band)
            chain->addMono (instantiate (catalogue, d), channel);
    chain->prepare (bench::sampleRate, bench::blockSize);

    int index = 0;
    for (auto& stage : chain->getStages())
    {
        auto& plugin = *stage.instance;
        // index % numBands gives stage k band k's frequency on both channels, so stages 0 and 16
        // share band 0. The value is clamped to 20 Hz .. 16 kHz before it is written.
        const auto hz = juce::jlimit (20.0, 16000.0, bench::bandFrequency (index++ % bench::numBands));
        // Only the peak section is switched on, with the side-chain off. A name the plug-in does
        // not have throws SetupError, which lists the names it does have.
        setNumber (plugin, "Sidechain", 0.0);
        setNumber (plugin, "Low Shelf", 0.0);
        setNumber (plugin, "Peak", 1.0);
        setNumber (plugin, "High Shelf", 0.0);
        setNumber (plugin, "Detect Frequency", hz);
        setNumber (plugin, "Target Frequency", hz);
        setNumber (plugin, "Threshold", -30.0);
        setNumber (plugin, "Ratio", 4.0);
    }
    // One silent block lets the written values take effect before any timing starts.
    processSilence (*chain);
    return chain;
}

//==============================================================================
/** The medians of EngineBench's JSON output, by benchmark name. */
std::map<juce::String, double> readEngineMedians (const juce::File& file)
{
    // Only entries whose aggregate_name is "median" are kept. The run name is cut at its first
    // '/', so "DynamicPeaks/x" is stored as "DynamicPeaks", and a later entry with the same cut
    // name overwrites an earlier one. A file without a benchmarks array gives an empty map.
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
    // Each line shows the parameter's index, its name of up to 1024 characters, its default value
    // in the plug-in's own text, and its step count.
    std::printf ("== %s: %d parameters\n", plugin.getName().toRawUTF8(), plugin.getParameters().size());
    for (auto* p : plugin.getParameters())
        std::printf ("  %3d  %-36s default %s  steps %d\n", p->getParameterIndex(), p->getName (1024).toRawUTF8(),
                     p->getText (p->getDefaultValue(), 64).toRawUTF8(), p->getNumSteps());
}

void printRatio (const char* what, double ours, double peer, double target)
{
    // The ratio is at or under the target when met. Example: 70 ns against 250 ns gives 0.28,
    // which meets a target of 0.35.
    const double ratio = ours / peer;
    std::printf ("  %-66s %7.3f   target <= %-5g %s\n", what, ratio, target, ratio <= target ? "MET" : "NOT MET");
}

// all keeps every argument, including those after CostProbe::argument where the parser stops. run
// searches it for the probe mode and hands it over unparsed.
struct Arguments
{
    juce::File engineJson;
    juce::File peerFolder { "/usr/lib/lv2" };
    bool quick = false;
    bool listOnly = false;
    bool cost = false;
    bool memory = false;
    juce::StringArray all;
};

Arguments parseArguments (int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i)
        a.all.add (argv[i]);

    // Paths are resolved against the working directory. A flag that needs a value but comes last
    // matches no branch and ends in the unknown-argument error.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == CostProbe::argument)
            break; // the child's own arguments follow
        if (arg == "--engine-json" && i + 1 < argc)
            a.engineJson = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--peer-folder" && i + 1 < argc)
            a.peerFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--quick")
            a.quick = true;
        else if (arg == "--list-parameters")
            a.listOnly = true;
        else if (arg == "--cost")
            a.cost = true;
        else if (arg == "--memory")
            a.memory = true;
        else
            throw SetupError { "unknown argument " + arg };
    }
    return a;
}

int run (int argc, char** argv)
{
    // Modes are tried in order: the cost probe, --memory, --cost, then the peer comparison. The
    // first that applies returns, so --memory wins over --cost.
    const auto args = parseArguments (argc, argv);

    // The probe argument may sit anywhere, so all is searched instead of the parsed flags. This
    // mode prints one formatted measurement to standard output and returns.
    if (args.all.contains (CostProbe::argument))
    {
        std::printf ("%s\n", CostProbe::format (CostProbe::measure (CostProbe::fromArguments (args.all), args.peerFolder)).toRawUTF8());
        return 0;
    }

    if (args.memory)
    {
        CostComparison::Options options;
        options.peerFolder = args.peerFolder;
        // Here --quick cuts only the number of repetitions.
        if (args.quick)
            options.repetitions = 1;
        return CostComparison::runMemoryOnly (options);
    }

    if (args.cost)
    {
        CostComparison::Options options;
        options.peerFolder = args.peerFolder;
        if (args.quick)
        {
            options.repetitions = 1;
            options.seconds = 2.0;
        }
        return CostComparison::run (options);
    }

    Lv2Catalogue ourCatalogue, peerCatalogue;
    // The parent folder is scanned because scan loads the bundles directly inside a folder. Our
    // build and the peers use separate catalogues, since a catalogue only instantiates what it
    // scanned itself.
    ourCatalogue.scan (juce::File (ORVANE_LV2_BUNDLE).getParentDirectory());
    peerCatalogue.scan (args.peerFolder);

    const auto ours = ourCatalogue.findByUri (ORVANE_LV2_URI);
    const auto lsp = peerCatalogue.findByName (lspName);
    const auto zam = peerCatalogue.findByName (zamName);
    // Both peer lookups run before either is checked, and the message names only the first peer
    // that is missing.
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
            // Each description is instantiated through the catalogue that scanned it.
            auto instance = d == ours.get() ? instantiate (ourCatalogue, *d) : instantiate (peerCatalogue, *d);
            listParameters (*instance);
        }
        return 0;
    }

    FrameTimer::Options options;
    options.blockSize = bench::blockSize;
    // Without --quick, FrameTimer's own defaults for warm-up, block count and repetitions apply.
    if (args.quick)
    {
        options.warmUpBlocks = 50;
        options.blocksPerRepetition = 100;
        options.repetitions = 3;
    }

    // index is the slot that FrameTimer::add returned; it finds this chain's result in the
    // measured list.
    struct Entry
    {
        juce::String label;
        std::unique_ptr<PluginChain> chain;
        int index = -1;
    };
    std::vector<Entry> entries;
    // makeOurs writes note only when values had to go through the plug-in's state. Both calls
    // share it, so a note from the second call replaces one from the first.
    juce::String note;
    entries.push_back ({ "Orvane Dynamic EQ (LV2): " + juce::String (bench::scenarioLabel (bench::Scenario::staticPeaks)),
                         makeOurs (ourCatalogue, *ours, bench::Scenario::staticPeaks, bench::numBands, note) });
    entries.push_back ({ "Orvane Dynamic EQ (LV2): " + juce::String (bench::scenarioLabel (bench::Scenario::dynamicPeaks)),
                         makeOurs (ourCatalogue, *ours, bench::Scenario::dynamicPeaks, bench::numBands, note) });
    entries.push_back ({ lsp->name + ": 16 bells (+3 dB)", makeLsp (peerCatalogue, *lsp, bench::numBands) });
    entries.push_back ({ zam->name + " x 32 (16 per channel), dynamic peak", makeZamChain (peerCatalogue, *zam) });

    FrameTimer timer (options);
    for (auto& e : entries)
    {
        auto* chain = e.chain.get();
        // The lambda holds a raw pointer to the chain. entries owns the chains and is declared
        // before timer, so it outlives every call the timer makes. The block index argument is
        // ignored.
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

    // Results are read by position: 0 is our static setting, 1 our dynamic one, 2 the sixteen-bell
    // peer and 3 the mono chain. Reordering the push_back calls above changes which figures these
    // ratios use.
    const double oursStatic = results[(size_t) entries[0].index].medianNs;
    const double oursDynamic = results[(size_t) entries[1].index].medianNs;
    const double lspBells = results[(size_t) entries[2].index].medianNs;
    const double zamChain = results[(size_t) entries[3].index].medianNs;

    std::printf ("\nRatios (our LV2 build, hosted like the peers):\n");
    printRatio ("ours 16 dynamic bands / ZamDynamicEQ chain", oursDynamic, zamChain, ratioTargetDynamic);
    printRatio ("ours 16 static peak bands / LSP 16 bells", oursStatic, lspBells, ratioTargetStatic);

    // A default-constructed File means --engine-json was not given.
    if (args.engineJson != juce::File())
    {
        const auto medians = readEngineMedians (args.engineJson);
        const auto find = [&] (const char* name) -> std::optional<double>
        {
            const auto it = medians.find (name);
            // A missing name, or a median of zero or less, gives no value. The matching row or
            // ratio is then skipped, and no division by zero happens.
            return it != medians.end() && it->second > 0.0 ? std::optional<double> (it->second) : std::nullopt;
        };
        const auto engineStatic = find ("StaticPeaks");
        const auto engineDynamic = find ("DynamicPeaks");

        std::printf ("\nIn-process engine (EngineBench medians, ns per stereo frame, no hosting):\n");
        for (const auto scenario : { bench::Scenario::staticPeaks, bench::Scenario::dynamicPeaks,
                                     bench::Scenario::steepestCuts, bench::Scenario::movingDynamic })
        {
            // names is indexed by the scenario's integer value, so its order has to follow the
            // enumeration's.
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

    // Each chain releases its instances' resources before entries destroys the chains.
    for (auto& e : entries)
        e.chain->release();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The temporary home exists before JUCE starts and is removed only after the initialiser's
    // scope has closed. An empty path means none was made, and nothing is deleted.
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
