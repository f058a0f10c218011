#pragma once

#include "CostProbe.h"

/** What an instance costs while it sits in a project, ours against LSP's x16 Stereo, both hosted
    through JUCE's LV2 hosting: idle instances (prepared, editor closed, no audio) at 1, 10 and 50
    in one process, and one instance processing audio with no band in use and with four. Each
    setting is measured in a child process of its own (CostProbe); the repetitions go round the
    settings in turn, so that a change of machine load falls on all alike. Prints the table with the
    median and range of each figure, the ratios, and the targets met or not. */
class CostComparison
{
public:
    struct Options
    {
        juce::File peerFolder;
        int repetitions = 3;
        double seconds = 3.0;
    };

    /** 0 when every child measured; the targets' outcome does not change it. */
    static int run (const Options& options);

    /** The memory figure of the comparison for our plug-in alone (50 idle instances in one process,
        per instance), options.repetitions times: a quick look at what an engine change does to it,
        with no peer installed. Returns as run() does. */
    static int runMemoryOnly (const Options& options);
};
