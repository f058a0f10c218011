#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** One measurement of what hosted instances cost while they sit in a project, taken in a process of
    its own so that nothing else is counted: the instances are made and prepared, the message loop
    runs for a fixed time (and, with audio, one instance processes pink noise in real time on a
    thread of its own), and the figures are the process's CPU time over that time and its memory
    (PSS, RSS where the kernel has no PSS) before and after the instances were made. */
class CostProbe
{
public:
    enum class Plugin { ours, lsp };

    struct Setting
    {
        Plugin plugin = Plugin::ours;
        int instances = 1; // 0: the host alone, its own floor
        bool audio = false;
        int bandsInUse = 0; // the scenario's static peaks on the first bands
        double seconds = 3.0;
    };

    struct Figures
    {
        double cpuPercent = 0.0;      // of one core, over the timed seconds
        double firstInstanceKb = 0.0; // the first instance, with what loading the plug-in costs once
        double perInstanceKb = 0.0;   // each further instance; 0 with one instance
        double levelChangeDb = 0.0;   // output over input, with audio
    };

    /** The command-line form of a setting, for the child process, and back. */
    static juce::StringArray toArguments (const Setting& setting);
    static Setting fromArguments (const juce::StringArray& arguments);

    /** Makes the instances and measures; runs the message loop, so call it on the message thread. */
    static Figures measure (const Setting& setting, const juce::File& peerFolder);

    /** The figures as the one line the child prints, and read back from a child's output. */
    static juce::String format (const Figures& figures);
    static std::optional<Figures> parse (const juce::String& output);

    static constexpr const char* argument = "--cost-child";
};
