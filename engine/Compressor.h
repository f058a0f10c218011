#pragma once

#include "AudioComponent.h"
#include "GainComputer.h"

#include <type_traits>

namespace orvane
{
/** The gain computer of a dynamic band as an audio component of the framework: prepared with the
    sample rate like every other block, with the curve, timing and state of GainComputer. The
    arithmetic is single precision throughout, whatever the sample type. */
template <typename SampleType>
class Compressor : public AudioComponent, public GainComputer
{
    static_assert (std::is_same_v<SampleType, float>, "the detector buffers are float");

public:
    Compressor() = default;

    /** Stores the sample rate and derives the timing constants from it. A rate that is not a positive
        finite number is ignored. */
    void prepare (double newSampleRate) override;

    /** The gain computer alone, as a band that fades out runs it. */
    GainComputer& computer() noexcept { return *this; }
    const GainComputer& computer() const noexcept { return *this; }
};

extern template class Compressor<float>;
} // namespace orvane
