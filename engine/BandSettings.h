#pragma once

#include <atomic>

/** What the parameter callbacks and the editor decide for one band, handed to the audio thread.
    Writers store the fields and then mark the band; the audio thread takes the marks at the start
    of a chunk and is the only one that writes the filters it runs. Every field is atomic, so no
    reader ever sees half a value. */
struct BandSettings
{
    std::atomic<int> type;
    std::atomic<double> frequency { 100.0 };
    std::atomic<double> q { 1.0 };
    std::atomic<int> sections { 1 };
    std::atomic<float> ratio { 1.0f };

    /** The gain and threshold parameters' own values, kept so that a gain-range change or the
        return from a cut type can give the band the gain its parameters ask for. */
    std::atomic<float> gainParameter { 0.5f };
    std::atomic<float> thresholdParameter { 1.0f };

    /** Settings changed: the audio thread re-applies them to the audio and detector filters. */
    std::atomic<bool> audioDirty { true };
    /** Settings changed: the message thread re-applies them to the display and threshold filters. */
    std::atomic<bool> displayDirty { true };
    /** Start from rest: clear the running state and jump to the settings without crossfade or glide. */
    std::atomic<bool> settlePending { false };

    void markChanged() noexcept
    {
        displayDirty.store (true, std::memory_order_release);
        audioDirty.store (true, std::memory_order_release);
    }
};
