#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

namespace orvane
{

/** One audio sample carried by the plug-in state: its audio (encoded as FLAC or WAV inside the
    state element), loop and key data, and optional slices. A sample marked fromLibrary lives in a
    file beside the preset instead and is loaded in the background on the sample's own pool thread.
    Fields are guarded by getLock(); the audio is replaced whole under it. */
class SampleData : public juce::AsyncUpdater
{
public:
    /** One slice: eight items in "SliceData", the last of which is a constant 0. */
    struct Slice
    {
        float start = 0.0f;
        float end = 0.0f;
        bool flagA = false;
        bool flagB = false;
        double valueA = 0.0;
        double valueB = 0.0;
        int number = 0;
    };

    /** The part a product shares with its players: a status word and a busy flag with its lock. */
    struct SharedStatus
    {
        std::atomic<int> status { 0 };
        juce::CriticalSection lock;
        bool busy = false;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** On the message thread, after new audio was read from the state or a library file. */
        virtual void sampleLoaded (SampleData&) {}
        virtual void sampleReloadStarting (SampleData&) {}
        virtual void sampleCleared (SampleData&) {}
        virtual void sampleCleared() {}
    };

    /** numSlices fixes how many slice records the sample keeps; "SliceData" fills at most these. */
    explicit SampleData (const juce::String& sampleName, int numSlices = 0);
    ~SampleData() override;

    // Limits on what a state may make a sample allocate.
    static constexpr size_t maxEncodedBytes = (size_t) 512 << 20;
    static constexpr int maxLength = 1 << 25;
    static constexpr int maxSlicePoints = 4096;

    /** The file beside a preset that holds its library sample: the preset's name with the extension
        ".sliceLoop", always in the preset's own folder; none for a preset without a path. */
    static juce::File libraryFileFor (const juce::File& presetFile);

    /** The sample's element, or null without audio. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Takes audio and fields from the sample's element. key and scale return to "---" in any case;
        the rest changes only when the audio decodes and opens. Returns whether it did. */
    bool readFromXml (const juce::XmlElement& element);

    /** Remembers libraryFile as the pending file and, when it exists, drops the audio and queues the
        loader on the sample's pool thread. */
    void startLibraryLoad (const juce::File& libraryFile);

    /** Drops the audio, the slice points and the pool, then tells the listeners. */
    void clear();

    void setAudio (juce::AudioBuffer<float> newAudio, double newSampleRate);
    bool hasAudio() const;
    /** Null without audio; hold getLock() while using it. */
    const juce::AudioBuffer<float>* getAudio() const noexcept { return audio.get(); }

    juce::Array<double> getSlicePoints() const;
    void setSlicePoints (const juce::Array<double>& points);
    int getNumSlices() const noexcept { return slices.size(); }
    Slice getSlice (int index) const;
    void setSlice (int index, const Slice& slice);

    juce::CriticalSection& getLock() const noexcept { return lock; }
    SharedStatus& getSharedStatus() noexcept { return *shared; }
    std::shared_ptr<SharedStatus> getSharedStatusPointer() const noexcept { return shared; }
    bool isReady() const noexcept { return ready.load(); }
    /** Whether a loader job is queued or running. */
    bool isLoading() const;

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    const juce::String name;
    juce::String fileName;
    int loopStart = 0;
    int loopEnd = 0;
    int length = 0;
    double keyNote = 60.0;
    double bpm = 120.0;
    juce::String key { "---" };
    juce::String scale { "---" };
    double sampleRate = 44100.0;
    bool storeAsWav = false;
    bool sliced = false;
    int sliceStartIndex = 0;
    int sliceEndIndex = 0;
    bool fromLibrary = false;
    juce::String pendingFile;

protected:
    /** Runs on the pool thread: reads the pending file as the library writer made it (the sample's
        element alone, as an XML file). Products with another library layout override it. */
    virtual void loadPendingFile();

private:
    class LoaderJob;

    void handleAsyncUpdate() override;
    void readSlices (const juce::XmlElement& element);

    mutable juce::CriticalSection lock;
    std::shared_ptr<SharedStatus> shared;
    std::unique_ptr<juce::AudioBuffer<float>> audio;
    juce::Array<double> slicePoints;
    juce::Array<Slice> slices;
    std::atomic<bool> ready { true };
    std::unique_ptr<LoaderJob> loaderJob;
    std::unique_ptr<juce::ThreadPool> pool;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleData)
};

} // namespace orvane
