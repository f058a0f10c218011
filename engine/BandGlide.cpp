/*
 * Computes where each of a band's gliding parameters stands between `from` and `target`. Each
 * parameter has its own length and count of samples done, and its position is done over length.
 * aim rebuilds `from` out of where the band stands now, at reads a setup at any offset ahead, and
 * pieceLength cuts a block at step boundaries and arrivals. advance then moves every count
 * forward.
 */
#include "BandGlide.h"

#include <algorithm>
#include <cmath>

namespace
{
bool logarithmic (BandGlide::Parameter p) noexcept
{
    return p == BandGlide::frequency || p == BandGlide::q || p == BandGlide::ratio;
}
} // namespace

double BandGlide::get (const BandSetup& s, Parameter p) noexcept
{
    switch (p)
    {
        case frequency: return s.frequency;
        case q: return s.q;
        case gain: return s.gainDb;
        case threshold: return s.thresholdDb;
        case ratio: return s.ratio;
        case numParameters: break;
    }
    return 0.0;
}

void BandGlide::set (BandSetup& s, Parameter p, double value) noexcept
{
    switch (p)
    {
        case frequency: s.frequency = value; break;
        case q: s.q = value; break;
        case gain: s.gainDb = (float) value; break;
        case threshold: s.thresholdDb = (float) value; break;
        case ratio: s.ratio = (float) value; break;
        case numParameters: break;
    }
}

BandGlide::Moved BandGlide::moved (const BandSetup& a, const BandSetup& b) noexcept
{
    Moved m {};
    for (int p = 0; p < numParameters; ++p)
        m[(size_t) p] = get (a, (Parameter) p) != get (b, (Parameter) p);
    return m;
}

void BandGlide::settle (const BandSetup& setup) noexcept
{
    from = target = setup;
    length.fill (0);
    done.fill (0);
    stepsFrom = 0;
}

void BandGlide::aim (const BandSetup& to, const std::array<int, numParameters>& lengths) noexcept
{
    // Read before `from` and `target` change, so each new glide starts from the point already
    // reached, not from the old origin.
    const auto here = at (0);
    // The step count restarts only when nothing glides, so steps stay aligned across a glide that
    // spans several blocks.
    if (! isRunning())
        stepsFrom = 0;

    // The settings that do not glide are taken at once.
    BandSetup start = to;
    for (int p = 0; p < numParameters; ++p)
    {
        const auto parameter = (Parameter) p;
        const auto i = (size_t) p;
        if (lengths[i] == keep)
        {
            // With keep, the old origin is kept and length and done are not touched, so that
            // parameter's glide goes on unchanged.
            set (start, parameter, get (from, parameter));
            continue;
        }

        set (start, parameter, get (lengths[i] == atOnce ? to : here, parameter));
        // atOnce starts from `to` with length 0, so its position is 1 at once. Any other negative
        // length is also clamped to 0.
        length[i] = std::max (lengths[i], 0);
        done[i] = 0;
    }
    from = start;
    target = to;
}

double BandGlide::positionOf (Parameter p, int ahead) const noexcept
{
    const auto i = (size_t) p;
    // With done 30, ahead 10 and length 80, the position is 0.5. A length of 0 always gives 1.
    if (done[i] + ahead >= length[i])
        return 1.0;
    return (double) (done[i] + ahead) / length[i];
}

double BandGlide::valueOf (Parameter p, int ahead) const noexcept
{
    const double b = get (target, p);
    const double position = positionOf (p, ahead);
    if (position >= 1.0)
        return b; // on its value exactly, not a product of rounding

    const double a = get (from, p);
    // A frequency going from 100 to 400 at position 0.5 gives 100 × 4^0.5 = 200. A gain going from
    // -6 to 0 dB gives -3.
    return logarithmic (p) ? a * std::pow (b / a, position) : a + (b - a) * position;
}

BandSetup BandGlide::at (int ahead) const noexcept
{
    BandSetup s = target;
    for (int p = 0; p < numParameters; ++p)
        set (s, (Parameter) p, valueOf ((Parameter) p, ahead));
    return s;
}

float BandGlide::gainAt (int ahead) const noexcept
{
    return (float) valueOf (gain, ahead);
}

int BandGlide::samplesLeft() const noexcept
{
    int left = 0;
    for (int p = 0; p < numParameters; ++p)
        left = std::max (left, samplesLeft ((Parameter) p));
    return left;
}

int BandGlide::pieceLength (int offset, int most, int step) const noexcept
{
    const int into = stepsFrom + offset;
    // With stepsFrom 10, offset 20 and step 32, into is 30, so the piece is 2 samples.
    int piece = std::min (step - into % step, most);
    for (int p = 0; p < numParameters; ++p)
    {
        // Parameters that have already arrived give zero or less here and do not shorten the
        // piece. The floor of 1 below keeps every call moving forward.
        const int untilArrival = samplesLeft ((Parameter) p) - offset;
        if (untilArrival > 0)
            piece = std::min (piece, untilArrival);
    }
    return std::max (piece, 1);
}

void BandGlide::advance (int numSamples) noexcept
{
    for (int p = 0; p < numParameters; ++p)
    {
        const auto i = (size_t) p;
        done[i] = std::min (done[i] + numSamples, length[i]);
    }
    // Only where the steps fall matters: a multiple of any step keeps it, and a glide that goes on
    // for hours never overflows the count.
    stepsFrom = (stepsFrom + numSamples) % (1 << 20);
}
