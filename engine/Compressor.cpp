/*
 * Prepares the float compressor for a sample rate, ignoring rates that are not positive and
 * finite.
 */
#include "Compressor.h"

#include <cmath>

namespace orvane
{
template <typename SampleType>
void Compressor<SampleType>::prepare (double newSampleRate)
{
    // Written as a negation so that NaN, which fails every comparison, is also rejected.
    if (! (std::isfinite (newSampleRate) && newSampleRate > 0.0))
        return;

    AudioComponent::prepare (newSampleRate);
    setTiming (sampleRate);
}

template class Compressor<float>;
} // namespace orvane
