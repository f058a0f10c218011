/*
 * Holds one sample's audio, with its loop, key and slice settings, behind a lock. It moves the
 * sample to and from an XML element whose audio is base-64 text of an encoded FLAC or WAV stream.
 * Library files are read on a one-thread pool by a single reused LoaderJob, which ends in
 * readFromXml. That posts an async update, so listeners hear sampleLoaded on the message thread,
 * while sampleReloadStarting and sampleCleared are called directly. Every count and index read
 * from XML is clamped to the decoded audio and the slice array before it is stored.
 */
#include "SampleData.h"

#include "SampleAudioCodec.h"
#include "StateRecordText.h"

namespace orvane
{

class SampleData::LoaderJob : public juce::ThreadPoolJob
{
public:
    explicit LoaderJob (SampleData& s) : juce::ThreadPoolJob ("Sample loader"), sample (s) {}

    JobStatus runJob() override
    {
        sample.loadPendingFile();
        // Set after every run, including when the file was missing, too large or not readable as
        // this sample.
        sample.ready = true;
        return jobHasFinished;
    }

private:
    SampleData& sample;
};

namespace
{
// Number of fields per slice in SliceData: the same eight that sliceToText writes.
constexpr int itemsPerSlice = 8;
// The base-64 text of the largest accepted audio, plus room for the element's other attributes.
constexpr juce::int64 maxLibraryFileBytes = (juce::int64) (SampleData::maxEncodedBytes / 3 * 4) + (1 << 20);

// Writes eight comma-separated fields, with doubles at 20 decimal places and valueA at 10. The
// last field is always 0, and readSlices does not read it.
juce::String sliceToText (const SampleData::Slice& s)
{
    return juce::String ((double) s.start, 20) + "," + juce::String ((double) s.end, 20) + ","
         + (s.flagA ? "1" : "0") + "," + (s.flagB ? "1" : "0") + ","
         + juce::String (s.valueA, 10) + "," + juce::String (s.valueB, 20) + ","
         + juce::String (s.number) + ",0";
}
} // namespace

SampleData::SampleData (const juce::String& sampleName, int numSlices)
    : name (sampleName),
      shared (std::make_shared<SharedStatus>()),
      loaderJob (std::make_unique<LoaderJob> (*this))
{
    // A negative count gives no slices. readSlices and setSlice only ever write within this size.
    slices.insertMultiple (0, {}, juce::jmax (0, numSlices));
}

SampleData::~SampleData()
{
    pool.reset(); // waits for a running loader, which refers to this sample
    // Stops a load that finished just before from delivering sampleLoaded to a destroyed object.
    cancelPendingUpdate();
}

juce::File SampleData::libraryFileFor (const juce::File& presetFile)
{
    // A preset without a name has no library file. Otherwise the library file has the same folder
    // and base name: Bass.preset gives Bass.sliceLoop.
    if (presetFile == juce::File() || presetFile.getFileName().isEmpty())
        return {};

    return presetFile.withFileExtension (".sliceLoop");
}

bool SampleData::hasAudio() const
{
    const juce::ScopedLock sl (lock);
    // A buffer with no channels or no samples counts as no audio.
    return audio != nullptr && audio->getNumChannels() > 0 && audio->getNumSamples() > 0;
}

void SampleData::setAudio (juce::AudioBuffer<float> newAudio, double newSampleRate)
{
    // Built before the lock is taken, so the lock is held only for the swap, and length always
    // matches the buffer.
    auto buffer = std::make_unique<juce::AudioBuffer<float>> (std::move (newAudio));
    const juce::ScopedLock sl (lock);
    length = buffer->getNumSamples();
    sampleRate = newSampleRate;
    audio = std::move (buffer);
}

juce::Array<double> SampleData::getSlicePoints() const
{
    const juce::ScopedLock sl (lock);
    return slicePoints;
}

void SampleData::setSlicePoints (const juce::Array<double>& points)
{
    const juce::ScopedLock sl (lock);
    slicePoints = points;
}

SampleData::Slice SampleData::getSlice (int index) const
{
    const juce::ScopedLock sl (lock);
    // An index out of range gives a default Slice, because juce::Array's [] checks bounds.
    return slices[index];
}

void SampleData::setSlice (int index, const Slice& slice)
{
    const juce::ScopedLock sl (lock);

    if (juce::isPositiveAndBelow (index, slices.size()))
        slices.setUnchecked (index, slice);
}

// True only while the loader job is queued or running in the pool; false before any load.
bool SampleData::isLoading() const
{
    return pool != nullptr && pool->contains (loaderJob.get());
}

std::unique_ptr<juce::XmlElement> SampleData::toXml() const
{
    const juce::ScopedLock sl (lock);

    // hasAudio takes the same lock again, which a juce::CriticalSection allows on one thread.
    // Without audio, no element is made at all.
    if (! hasAudio())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> (name);
    element->setAttribute ("FileName", fileName);
    element->setAttribute ("LoopStart", loopStart);
    element->setAttribute ("LoopEnd", loopEnd);
    element->setAttribute ("Length", length);
    StateRecordText::setDoubleAttribute (*element, "SampleKeyNote", keyNote);
    StateRecordText::setDoubleAttribute (*element, "BPM", bpm);
    element->setAttribute ("Key", key);
    element->setAttribute ("Scale", scale);

    if (sliced)
    {
        juce::StringArray points, data;

        for (int i = 0; i < slicePoints.size(); ++i)
            points.add (juce::String (slicePoints.getUnchecked (i), 20));

        for (const auto& s : slices)
            data.add (sliceToText (s));

        element->setAttribute ("SlicePoints", points.joinIntoString (","));
        element->setAttribute ("SliceData", data.joinIntoString (","));
        element->setAttribute ("SliceStartIndex", sliceStartIndex);
        element->setAttribute ("SliceEndIndex", sliceEndIndex);
    }

    juce::MemoryBlock encoded;

    // If encoding fails, the element is written without AudioBuffer, and readFromXml refuses such
    // an element.
    if (SampleAudioCodec::encode (*audio, sampleRate, storeAsWav, encoded))
        element->setAttribute ("AudioBuffer", encoded.toBase64Encoding());

    return element;
}

bool SampleData::readFromXml (const juce::XmlElement& element)
{
    shared->status.store (0);

    {
        const juce::ScopedLock sl (lock);
        // Key and scale are reset before any check, so a failed read leaves them at "---" while
        // the old audio stays.
        key = "---";
        scale = "---";
    }

    juce::MemoryBlock encoded;

    // decodeBase64 is given maxEncodedBytes as its limit. A false result keeps the previous audio
    // and every other setting apart from key and scale.
    if (! StateRecordText::decodeBase64 (element.getStringAttribute ("AudioBuffer"), maxEncodedBytes, encoded))
        return false;

    // storeAsWav decides which format is tried first.
    auto reader = SampleAudioCodec::openReader (encoded, storeAsWav);

    if (reader == nullptr)
        return false;

    // The stored length is only a claim: never more than the decoded audio holds. A WAV header's
    // own claim is bounded by the bytes that are really there.
    juce::int64 available = juce::jmin ((juce::int64) maxLength, reader->lengthInSamples);
    // For WAV, 2 channels at 32 bits make 8 bytes per frame, so 8,000,000 encoded bytes allow at
    // most 1,000,000 frames, whatever the header claims. FLAC is compressed, so its byte count
    // bounds nothing and the cap is skipped for it.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8);

    if (reader->getFormatName() != juce::FlacAudioFormat().getFormatName() && bytesPerFrame > 0)
        available = juce::jmin (available, (juce::int64) encoded.getSize() / bytesPerFrame);

    // The stored Length is clamped into [0, available]: Length 500000 with 300000 frames available
    // gives 300000, and a negative Length gives 0.
    const int newLength = (int) juce::jlimit ((juce::int64) 0, juce::jmax ((juce::int64) 0, available),
                                              (juce::int64) StateRecordText::parseInt (element.getStringAttribute ("Length")));

    // Always two channels. The buffer is cleared first, so any frames the reader does not fill
    // stay silent.
    auto newAudio = std::make_unique<juce::AudioBuffer<float>> (2, newLength);
    newAudio->clear();
    reader->read (newAudio.get(), 0, newLength, 0, true, true);

    const auto intAttribute = [&element] (const char* attribute, int fallback)
    {
        // Fallbacks apply only to missing attributes; a present one is parsed as it stands.
        return element.hasAttribute (attribute) ? StateRecordText::parseInt (element.getStringAttribute (attribute)) : fallback;
    };
    const auto doubleAttribute = [&element] (const char* attribute, double fallback)
    {
        return element.hasAttribute (attribute) ? StateRecordText::parseDouble (element.getStringAttribute (attribute)) : fallback;
    };

    {
        const juce::ScopedLock sl (lock);
        length = newLength;
        fileName = element.getStringAttribute ("FileName");
        loopStart = intAttribute ("LoopStart", 0);
        // The default end is the last frame. With length 1000, a LoopEnd of 5000 becomes 999
        // below. At length 0 neither point is clamped, and the default end is -1.
        loopEnd = intAttribute ("LoopEnd", length - 1);

        if (length > 0)
        {
            // Loop points index the audio, which may have been cut above.
            loopStart = juce::jlimit (0, length - 1, loopStart);
            loopEnd = juce::jlimit (0, length - 1, loopEnd);
        }

        keyNote = doubleAttribute ("SampleKeyNote", 60.0);
        bpm = doubleAttribute ("BPM", 120.0);
        // The rate comes from the decoded stream, not from the element.
        sampleRate = reader->sampleRate;
        key = element.getStringAttribute ("Key", "---");
        scale = element.getStringAttribute ("Scale", "---");

        // readSlices runs under this lock because it writes the slice fields directly.
        if (sliced)
            readSlices (element);

        // Swapped in last, in the same locked block as its length and settings, so no reader sees
        // the audio without them.
        audio = std::move (newAudio);
    }

    // readFromXml may run on the loader thread; listeners get sampleLoaded later, on the message
    // thread.
    triggerAsyncUpdate();
    return true;
}

void SampleData::readSlices (const juce::XmlElement& element)
{
    slicePoints.clearQuick();

    // At most maxSlicePoints points are read.
    for (const auto& item : StateRecordText::splitList (element.getStringAttribute ("SlicePoints"), maxSlicePoints))
        slicePoints.add (StateRecordText::parseDouble (item));

    // With five points, lastPoint is 4, so a SliceEndIndex of 9 becomes 4 and a SliceStartIndex of
    // -3 becomes 0. Without points, the start is 0 and the end is -1.
    const int lastPoint = slicePoints.size() - 1;
    sliceStartIndex = element.hasAttribute ("SliceStartIndex")
                          ? StateRecordText::parseInt (element.getStringAttribute ("SliceStartIndex")) : 0;
    sliceEndIndex = element.hasAttribute ("SliceEndIndex")
                        ? StateRecordText::parseInt (element.getStringAttribute ("SliceEndIndex")) : lastPoint;
    // Both index the slice points; -1 is the end index of a sample without points.
    sliceStartIndex = juce::jlimit (0, juce::jmax (0, lastPoint), sliceStartIndex);
    sliceEndIndex = juce::jlimit (-1, lastPoint, sliceEndIndex);

    const auto data = element.getStringAttribute ("SliceData");

    if (data.isEmpty())
        return;

    // Only whole groups of eight, and only for the slices this sample has.
    const auto items = StateRecordText::splitList (data, slices.size() * itemsPerSlice);

    // Four slices allow at most 32 items. Thirty items fill slices 0 to 2, because 4 * 8 = 32
    // exceeds 30, and slice 3 keeps what it held. The eighth item of each group is never read.
    for (int i = 0; (i + 1) * itemsPerSlice <= items.size(); ++i)
    {
        const auto* item = items.begin() + i * itemsPerSlice;
        Slice s;
        s.start = StateRecordText::parseFloat (item[0]);
        s.end = StateRecordText::parseFloat (item[1]);
        s.flagA = StateRecordText::parseInt (item[2]) != 0;
        s.flagB = StateRecordText::parseInt (item[3]) != 0;
        s.valueA = StateRecordText::parseDouble (item[4]);
        s.valueB = StateRecordText::parseDouble (item[5]);
        s.number = StateRecordText::parseInt (item[6]);
        slices.setUnchecked (i, s);
    }
}

void SampleData::startLibraryLoad (const juce::File& libraryFile)
{
    {
        const juce::ScopedLock sl (lock);
        // The path is recorded even when the file is missing; the loader reads it under the same
        // lock.
        pendingFile = libraryFile.getFullPathName();
    }

    // Without a file nothing else changes: the current audio stays and no listener is told.
    if (libraryFile == juce::File() || ! libraryFile.existsAsFile())
        return;

    {
        const juce::ScopedLock sl (lock);
        // Audio is dropped before listeners are told, so sampleReloadStarting sees a sample
        // without audio.
        audio.reset();
    }

    listeners.call ([this] (Listener& l) { l.sampleReloadStarting (*this); });
    ready = false;

    // One worker thread, made on first use and made again after clear drops the pool.
    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool> (1);

    // Queued jobs are removed without interrupting one that is running, and without waiting.
    pool->removeAllJobs (false, 0);

    // The same LoaderJob object is reused, so it is added only when the pool no longer holds it.
    if (! pool->contains (loaderJob.get()))
        pool->addJob (loaderJob.get(), false);
}

void SampleData::loadPendingFile()
{
    juce::File file;

    {
        const juce::ScopedLock sl (lock);
        // Copied under the lock, because startLibraryLoad may change the path while this runs.
        file = juce::File (pendingFile);
    }

    // Missing files and files above maxLibraryFileBytes are ignored; the job still sets ready
    // afterwards.
    if (! file.existsAsFile() || file.getSize() > maxLibraryFileBytes)
        return;

    // Parsed from text, so that no external entity or DTD is followed.
    juce::XmlDocument document (file.loadFileAsString());
    document.setEmptyTextElementsIgnored (true);
    const auto element = document.getDocumentElement();

    // Only an element whose tag matches the sample's name, ignoring case, is read, and whether the
    // read succeeds is not checked.
    if (element != nullptr && element->getTagName().equalsIgnoreCase (name))
        readFromXml (*element);
}

void SampleData::clear()
{
    auto& status = *shared;
    // Only the call that raised busy lowers it, so a clear made while busy was already set leaves
    // the flag to whoever set it.
    bool raisedHere = false;

    {
        const juce::ScopedLock sl (status.lock);

        if (! status.busy)
            status.busy = raisedHere = true;
    }

    // Waits for a running loader before the audio goes; the next startLibraryLoad makes a new
    // pool.
    pool.reset();

    {
        const juce::ScopedLock sl (lock);
        audio.reset();
        length = 0;
        slicePoints.clear();
    }

    if (raisedHere)
    {
        const juce::ScopedLock sl (status.lock);
        status.busy = false;
    }

    // Both listener overloads are called: once with the sample and once without.
    listeners.call ([this] (Listener& l) { l.sampleCleared (*this); });
    listeners.call ([] (Listener& l) { l.sampleCleared(); });
}

void SampleData::handleAsyncUpdate()
{
    // Runs on the message thread after readFromXml calls triggerAsyncUpdate.
    listeners.call ([this] (Listener& l) { l.sampleLoaded (*this); });
}

} // namespace orvane
