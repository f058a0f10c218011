/*
 * Drives the cost comparison from the parent process. Each setting becomes a Row holding our
 * setting and LSP's. probe() starts this same executable as a child with the setting's arguments
 * and collects the Figures it prints. run() then turns the collected figures into tables of median
 * (min-max) with ratios and checks them against the targets; runMemoryOnly() reuses probe() and
 * rangeOf() for our plug-in alone. run() reaches rows by position (rows[1], rows[3], rows[4],
 * rows[5]), so the order of the rows list is part of its logic.
 */
#include "CostComparison.h"

#include "PeerSetup.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The CPU targets are ratios of our median over LSP's; printTarget() calls a ratio at or under its
// target met.
constexpr double idleCpuTarget = 1.0;    // 50 idle instances, ours / LSP
constexpr double noBandCpuTarget = 1.0;  // one instance with audio, no band in use
constexpr double fourBandCpuTarget = 1.5;
// An absolute figure in MB, compared only with our median per-instance memory, not with LSP's.
constexpr double memoryTargetMb = 3.0;   // per instance, 50 in one process
constexpr int bandsInUse = 4;
// Used both for the 50-instance row and in runMemoryOnly(), so the two memory figures come from
// the same instance count.
constexpr int memoryInstances = 50;

// One setting measured for both plug-ins; the two settings differ only in plugin, and each figures
// vector gains one entry per repetition.
struct Row
{
    const char* label;
    CostProbe::Setting ours, lsp;
    std::vector<CostProbe::Figures> oursFigures, lspFigures;
};

// Zero-initialised, so that a row with no figures prints as 0.00 (0.00-0.00).
struct Range
{
    double median = 0.0, min = 0.0, max = 0.0;
};

// Field is any callable taking Figures and returning a number. The values are collected and
// sorted, so an even count takes the mean of the two middle values: 1.0, 2.0, 4.0 and 9.0 give
// median 3.0, min 1.0 and max 9.0.
template <typename Field>
Range rangeOf (const std::vector<CostProbe::Figures>& figures, Field field)
{
    std::vector<double> v;
    for (const auto& f : figures)
        v.push_back (field (f));
    // Empty input gives all zeros, which the ratio code below reads as no LSP median and prints as
    // 0.
    if (v.empty())
        return {};
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return { n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]), v.front(), v.back() };
}

juce::String describe (const Range& r, int decimals)
{
    return juce::String (r.median, decimals) + " (" + juce::String (r.min, decimals) + "-" + juce::String (r.max, decimals) + ")";
}

// Runs this executable again with --peer-folder and the setting's arguments, which
// CostProbe::toArguments() begins with the child marker. It reads all the child's output and
// appends the parsed figures. Any failure prints to stderr and returns false, leaving into
// unchanged.
bool probe (const CostProbe::Setting& setting, const juce::File& peerFolder, std::vector<CostProbe::Figures>& into)
{
    juce::StringArray arguments { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                  "--peer-folder", peerFolder.getFullPathName() };
    arguments.addArray (CostProbe::toArguments (setting));

    juce::ChildProcess child;
    if (! child.start (arguments))
    {
        std::fprintf (stderr, "cost: cannot start %s\n", arguments.joinIntoString (" ").toRawUTF8());
        return false;
    }
    const auto output = child.readAllProcessOutput();
    const auto figures = CostProbe::parse (output);
    // Both the exit code and the tagged line must be good: a child that printed its figures but
    // exited non-zero still counts as failed.
    if (child.getExitCode() != 0 || ! figures)
    {
        std::fprintf (stderr, "cost: %s failed:\n%s\n", arguments.joinIntoString (" ").toRawUTF8(), output.toRawUTF8());
        return false;
    }
    into.push_back (*figures);
    return true;
}

void printTarget (const char* what, double value, double target, const char* unit)
{
    // Prints MET when value is at or below target, with the unit after both numbers, e.g. 1.20x
    // against target <= 1.5x.
    std::printf ("  %-60s %7.2f%s  target <= %g%s  %s\n", what, value, unit, target, unit, value <= target ? "MET" : "NOT MET");
}
} // namespace

int CostComparison::run (const Options& options)
{
    // Every setting shares options.seconds, so all children time a stretch of the same length.
    const auto setting = [&] (CostProbe::Plugin plugin, int instances, bool audio, int bands)
    {
        CostProbe::Setting s;
        s.plugin = plugin;
        s.instances = instances;
        s.audio = audio;
        s.bandsInUse = bands;
        s.seconds = options.seconds;
        return s;
    };
    const auto both = [&] (const char* label, int instances, bool audio, int bands)
    {
        return Row { label, setting (CostProbe::Plugin::ours, instances, audio, bands),
                     setting (CostProbe::Plugin::lsp, instances, audio, bands), {}, {} };
    };

    // These positions are relied on below: rows[1] gives the first-instance memory, rows[3] the 50
    // idle instances, and rows[4] and rows[5] the two audio rows.
    std::vector<Row> rows {
        both ("host alone, no instance", 0, false, 0),
        both ("1 instance, idle", 1, false, 0),
        both ("10 instances, idle", 10, false, 0),
        both ("50 instances, idle", memoryInstances, false, 0),
        both ("1 instance, audio, no band in use", 1, true, 0),
        both ("1 instance, audio, 4 bands", 1, true, bandsInUse),
    };

    std::printf ("Cost while sitting in a project, through JUCE's LV2 hosting: ours against %s.\n", peer::lspName);
    std::printf ("Method: each setting in a child process of its own; instances made and prepared, editor closed;\n"
                 "the message loop runs %.1f s after a settling second, and the process's CPU time over it is the\n"
                 "figure (%% of one core). \"idle\": no audio. \"audio\": one instance processes pink noise in real time\n"
                 "(48 kHz, blocks of %d); its bands static peaks at +3 dB. Memory: PSS growth per instance after the\n"
                 "first. The host alone shows the hosting's own floor, which every figure includes.\n"
                 "%d repetitions taken in turn: median (min-max).\n\n",
                 options.seconds, bench::blockSize, options.repetitions);

    // Repetitions on the outside and rows on the inside, ours before LSP within each row. The
    // first failing child ends the run with 1 before any table is printed.
    for (int r = 0; r < options.repetitions; ++r)
        for (auto& row : rows)
            if (! probe (row.ours, options.peerFolder, row.oursFigures) || ! probe (row.lsp, options.peerFolder, row.lspFigures))
                return 1;

    const auto cpu = [] (const CostProbe::Figures& f) { return f.cpuPercent; };
    const auto perInstanceMb = [] (const CostProbe::Figures& f) { return f.perInstanceKb / 1024.0; };
    const auto firstMb = [] (const CostProbe::Figures& f) { return f.firstInstanceKb / 1024.0; };
    const auto level = [] (const CostProbe::Figures& f) { return f.levelChangeDb; };

    std::printf ("  %-36s %-24s %-24s %7s\n", "CPU, % of one core", "ours", "LSP x16 Stereo", "ratio");
    for (const auto& row : rows)
    {
        const auto o = rangeOf (row.oursFigures, cpu), l = rangeOf (row.lspFigures, cpu);
        // Ratio of medians, ours over LSP, e.g. 0.30 over 0.20 prints 1.50; it is 0 when LSP's
        // median is not positive.
        std::printf ("  %-36s %-24s %-24s %7.2f\n", row.label, describe (o, 2).toRawUTF8(), describe (l, 2).toRawUTF8(),
                     l.median > 0.0 ? o.median / l.median : 0.0);
    }

    std::printf ("\n  %-36s %-24s %-24s %7s\n", "memory, MB", "ours", "LSP x16 Stereo", "ratio");
    for (const auto& row : rows)
    {
        // Per-instance memory exists only with more than one instance (the probe leaves it 0
        // otherwise), so only the 10 and 50 instance rows appear here.
        if (row.ours.instances < 2)
            continue;
        const auto o = rangeOf (row.oursFigures, perInstanceMb), l = rangeOf (row.lspFigures, perInstanceMb);
        std::printf ("  %-36s %-24s %-24s %7.2f\n", (juce::String ("per instance, ") + juce::String (row.ours.instances) + " in one process").toRawUTF8(),
                     describe (o, 2).toRawUTF8(), describe (l, 2).toRawUTF8(), l.median > 0.0 ? o.median / l.median : 0.0);
    }
    // The one idle instance row, where the first-instance figure carries the one-time cost of
    // loading the library.
    const auto oursFirst = rangeOf (rows[1].oursFigures, firstMb), lspFirst = rangeOf (rows[1].lspFigures, firstMb);
    std::printf ("  %-36s %-24s %-24s\n", "first instance, with the library", describe (oursFirst, 2).toRawUTF8(),
                 describe (lspFirst, 2).toRawUTF8());

    std::printf ("\n  level, output over input (dB):");
    // Only the two audio rows carry a level figure; the idle rows stay at 0.
    for (const auto& row : rows)
        if (row.ours.audio)
            std::printf ("  %s: ours %+.2f, LSP %+.2f;", row.label, rangeOf (row.oursFigures, level).median,
                         rangeOf (row.lspFigures, level).median);
    std::printf ("\n\nTargets (ours / LSP x16 Stereo, medians):\n");

    // The same ratio as in the CPU table, computed again from the medians.
    const auto ratio = [&] (const Row& row)
    {
        const auto l = rangeOf (row.lspFigures, cpu).median;
        return l > 0.0 ? rangeOf (row.oursFigures, cpu).median / l : 0.0;
    };
    printTarget ("CPU, 50 idle instances", ratio (rows[3]), idleCpuTarget, "x");
    printTarget ("CPU, 1 instance with audio, no band in use", ratio (rows[4]), noBandCpuTarget, "x");
    printTarget ("CPU, 1 instance with audio, 4 bands", ratio (rows[5]), fourBandCpuTarget, "x");
    // Memory is judged on our absolute median in MB rather than on a ratio.
    printTarget ("memory per instance, 50 in one process", rangeOf (rows[3].oursFigures, perInstanceMb).median, memoryTargetMb, " MB");
    return 0;
}

int CostComparison::runMemoryOnly (const Options& options)
{
    // 50 instances, with the other fields at their defaults: no audio and no bands.
    CostProbe::Setting setting;
    setting.plugin = CostProbe::Plugin::ours;
    setting.instances = memoryInstances;
    // The memory is taken before the message loop runs; the loop's time only serves the CPU figure.
    setting.seconds = 0.5;

    std::printf ("Memory per instance of our plug-in, through JUCE's LV2 hosting: %d idle instances in one process\n"
                 "(made and prepared at 48 kHz, blocks of %d, nothing processed); PSS growth per instance after the\n"
                 "first. Each repetition in a child process of its own.\n\n",
                 memoryInstances, bench::blockSize);

    std::vector<CostProbe::Figures> figures;
    // Each repetition prints its own line as soon as its child returns; the median is taken over
    // all of them afterwards.
    for (int r = 0; r < options.repetitions; ++r)
    {
        if (! probe (setting, options.peerFolder, figures))
            return 1;
        std::printf ("  repetition %d: %.3f MB per instance (first instance, with the library: %.2f MB)\n", r + 1,
                     figures.back().perInstanceKb / 1024.0, figures.back().firstInstanceKb / 1024.0);
    }

    const auto perInstance = rangeOf (figures, [] (const CostProbe::Figures& f) { return f.perInstanceKb / 1024.0; });
    std::printf ("\n");
    printTarget ((juce::String ("memory per instance, ") + juce::String (memoryInstances) + " in one process, median").toRawUTF8(),
                 perInstance.median, memoryTargetMb, " MB");
    return 0;
}
