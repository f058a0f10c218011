/*
 * Runs inside the child process. fromArguments() reads the setting back from the command line.
 * measure() makes the instances, reading memory before the first, after the first and after all of
 * them. It then runs the JUCE message loop while a second thread waits a settling second, times
 * the process's CPU over the set seconds and stops the loop. With audio, a RealTimeStream feeds
 * the first chain from a thread of its own the whole time. format() writes the figures as one
 * tagged line, which parse() finds again in the output the parent reads.
 */
#include "CostProbe.h"

#include "PeerSetup.h"
#include "PinkNoise.h"
#include "PluginPaths.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <sys/resource.h>

namespace
{
// Waited out before timing starts, so the first second of the loop is not counted.
constexpr double settleSeconds = 1.0;
// Marks the figures line so that parse() can pick it out among anything else the child prints.
constexpr const char* figuresTag = "COST";

// User plus system time of the whole process with all its threads, so the stream thread and the
// message thread both count.
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** The process's proportional set size in kB; the resident set where the kernel has no rollup. */
double memoryKb()
{
    juce::StringArray lines;
    // The Pss line of smaps_rollup is in kB: "Pss:   12345 kB" yields 12345, because
    // getDoubleValue stops at the unit.
    juce::File ("/proc/self/smaps_rollup").readLines (lines);
    for (const auto& line : lines)
        if (line.startsWith ("Pss:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue();

    juce::StringArray statm;
    statm.addTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", {});
    // The second statm field is resident pages; times the page size over 1024 gives kB, e.g. 3000
    // pages of 4096 bytes give 12000. With fewer than two fields the result is 0.
    return statm.size() > 1 ? statm[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) / 1024.0 : 0.0;
}

std::unique_ptr<PluginChain> makeInstance (const CostProbe::Setting& setting, Lv2Catalogue& catalogue,
                                           const juce::PluginDescription& d)
{
    // With bands in use the peer helpers build the chain with the scenario's static peaks on the
    // first bands; the note they fill is not used here.
    if (setting.bandsInUse > 0)
    {
        juce::String note;
        return setting.plugin == CostProbe::Plugin::ours
                 ? peer::makeOurs (catalogue, d, bench::Scenario::staticPeaks, setting.bandsInUse, note)
                 : peer::makeLsp (catalogue, d, setting.bandsInUse);
    }

    // As a host leaves it when the project loads: made and prepared, nothing processed.
    auto chain = std::make_unique<PluginChain>();
    chain->addStereo (peer::instantiate (catalogue, d));
    chain->prepare (bench::sampleRate, bench::blockSize);
    return chain;
}

/** Processes looped pink noise through the chain in blocks, each started when a real-time stream
    would deliver it, until stopped. */
class RealTimeStream
{
public:
    // The whole input loop is generated before the thread starts, so run() only reads it. Seeds 1
    // and 2 give two different channels that repeat from run to run.
    explicit RealTimeStream (PluginChain& c) : chain (c)
    {
        PinkNoise noiseLeft (1), noiseRight (2);
        for (int k = 0; k < loopLength; ++k)
        {
            inputLeft[(size_t) k] = noiseLeft.next();
            inputRight[(size_t) k] = noiseRight.next();
        }
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeStream() { stop(); }

    // Clearing running lets run() finish its current block and sleep before join returns; a second
    // call finds the thread not joinable and returns at once.
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Ratio of summed energies in dB, e.g. output energy half the input gives about -3.01; 0 when
    // either sum is zero. Read it after stop() has joined the thread, as measure() does, because
    // run() updates both sums.
    double levelChangeDb() const
    {
        return inputEnergy > 0.0 && outputEnergy > 0.0 ? 10.0 * std::log10 (outputEnergy / inputEnergy) : 0.0;
    }

private:
    // 48 blocks long, a whole number of blocks, so every offset in run() falls on a block
    // boundary.
    static constexpr int loopLength = 48 * bench::blockSize;

    void run()
    {
        using clock = std::chrono::steady_clock;
        // One block's duration at the bench sample rate. The deadline advances by it each block,
        // so a late block is followed by shorter sleeps instead of a drift.
        const auto period = std::chrono::duration_cast<clock::duration> (
            std::chrono::duration<double> (bench::blockSize / bench::sampleRate));
        std::vector<float> left ((size_t) bench::blockSize), right ((size_t) bench::blockSize);
        auto due = clock::now();

        // offset wraps at loopLength, which is a multiple of blockSize, so copy_n never reads past
        // the end of the input.
        for (int offset = 0; running; offset = (offset + bench::blockSize) % loopLength)
        {
            std::copy_n (inputLeft.begin() + offset, bench::blockSize, left.begin());
            std::copy_n (inputRight.begin() + offset, bench::blockSize, right.begin());
            for (int k = 0; k < bench::blockSize; ++k)
                inputEnergy += (double) left[(size_t) k] * left[(size_t) k] + (double) right[(size_t) k] * right[(size_t) k];

            // Processes in place, so the energy summed after this call is the output's.
            chain.process (left.data(), right.data(), bench::blockSize);

            for (int k = 0; k < bench::blockSize; ++k)
                outputEnergy += (double) left[(size_t) k] * left[(size_t) k] + (double) right[(size_t) k] * right[(size_t) k];

            due += period;
            std::this_thread::sleep_until (due);
        }
    }

    PluginChain& chain;
    std::vector<float> inputLeft = std::vector<float> ((size_t) loopLength);
    std::vector<float> inputRight = std::vector<float> ((size_t) loopLength);
    double inputEnergy = 0.0, outputEnergy = 0.0;
    // Atomic because stop() writes it from another thread while run() checks it every block.
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace

// Six tokens in a fixed order: the marker, then plugin, instances, idle or audio, bands and
// seconds. fromArguments() reads them back by position after the marker.
juce::StringArray CostProbe::toArguments (const Setting& s)
{
    return { argument, s.plugin == Plugin::ours ? "ours" : "lsp", juce::String (s.instances),
             s.audio ? "audio" : "idle", juce::String (s.bandsInUse), juce::String (s.seconds) };
}

CostProbe::Setting CostProbe::fromArguments (const juce::StringArray& a)
{
    const int at = a.indexOf (argument);
    // The marker must be followed by five tokens. Anything other than lsp reads as ours and
    // anything other than audio as idle; bands are clamped to 0..numBands and seconds to at least
    // 0.5.
    if (at < 0 || at + 5 >= a.size())
        throw peer::SetupError { juce::String (argument) + " needs: ours|lsp instances idle|audio bands seconds" };

    Setting s;
    s.plugin = a[at + 1] == "lsp" ? Plugin::lsp : Plugin::ours;
    s.instances = juce::jmax (0, a[at + 2].getIntValue());
    s.audio = a[at + 3] == "audio";
    s.bandsInUse = juce::jlimit (0, bench::numBands, a[at + 4].getIntValue());
    s.seconds = juce::jmax (0.5, a[at + 5].getDoubleValue());
    return s;
}

CostProbe::Figures CostProbe::measure (const Setting& setting, const juce::File& peerFolder)
{
    Lv2Catalogue catalogue;
    std::unique_ptr<juce::PluginDescription> description;
    // Our plug-in is found by URI in the bundle's parent folder, LSP's by name in the peer folder.
    if (setting.plugin == Plugin::ours)
    {
        catalogue.scan (juce::File (ORVANE_LV2_BUNDLE).getParentDirectory());
        description = catalogue.findByUri (ORVANE_LV2_URI);
    }
    else
    {
        catalogue.scan (peerFolder);
        description = catalogue.findByName (peer::lspName);
    }
    if (description == nullptr)
        throw peer::SetupError { "plug-in not found for the cost probe" };

    Figures figures;
    std::vector<std::unique_ptr<PluginChain>> chains;
    // With 50 instances the per-instance figure is the growth after the first divided by 49; with
    // one it stays 0, and with none all memory figures stay 0.
    if (setting.instances > 0)
    {
        const auto before = memoryKb();
        chains.push_back (makeInstance (setting, catalogue, *description));
        const auto afterFirst = memoryKb();
        while ((int) chains.size() < setting.instances)
            chains.push_back (makeInstance (setting, catalogue, *description));
        figures.firstInstanceKb = afterFirst - before;
        if (setting.instances > 1)
            figures.perInstanceKb = (memoryKb() - afterFirst) / (setting.instances - 1);
    }

    std::unique_ptr<RealTimeStream> stream;
    // Only the first chain gets audio, whatever the instance count.
    if (setting.audio && ! chains.empty())
        stream = std::make_unique<RealTimeStream> (*chains.front());

    // The loop runs on this thread; another times it and ends it.
    std::thread timing ([&]
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (settleSeconds));
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::duration<double> (setting.seconds));
        const auto cpu = processCpuSeconds() - cpuStart;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
        // CPU over wall time, e.g. 0.06 s of CPU over 3.0 s of wall time gives 2; above 100 means
        // more than one core was busy.
        figures.cpuPercent = 100.0 * cpu / wall.count();
        // Stopping the dispatch loop lets runDispatchLoop() return on the message thread, which
        // then joins this thread.
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    timing.join();

    // The stream ran through the whole timed span; stopping it first makes its energy sums final.
    if (stream != nullptr)
    {
        stream->stop();
        figures.levelChangeDb = stream->levelChangeDb();
    }

    // Each chain is released before the chains are destroyed on return.
    for (auto& c : chains)
        c->release();
    return figures;
}

juce::String CostProbe::format (const Figures& f)
{
    // Space-separated: the tag, CPU with 4 decimals, first-instance and per-instance kB with 1,
    // and the level with 3.
    return juce::String (figuresTag) + " " + juce::String (f.cpuPercent, 4) + " " + juce::String (f.firstInstanceKb, 1)
           + " " + juce::String (f.perInstanceKb, 1) + " " + juce::String (f.levelChangeDb, 3);
}

std::optional<CostProbe::Figures> CostProbe::parse (const juce::String& output)
{
    juce::StringArray lines;
    lines.addLines (output);
    for (const auto& line : lines)
    {
        // The first tagged line decides: a tagged line with fewer than five tokens gives nullopt
        // without looking further.
        if (! line.startsWith (juce::String (figuresTag) + " "))
            continue;
        juce::StringArray t;
        t.addTokens (line, " ", {});
        if (t.size() < 5)
            return std::nullopt;
        return Figures { t[1].getDoubleValue(), t[2].getDoubleValue(), t[3].getDoubleValue(), t[4].getDoubleValue() };
    }
    return std::nullopt;
}
