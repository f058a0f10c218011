#pragma once

// Deterministic pink noise for the benchmarks: the same seed gives the same samples on every run and
// in every benchmark executable, so the in-process and the hosted figures see the same input.
// Header-only, because the peer host must not link the project's library.

#include <cmath>
#include <cstdint>
#include <vector>

class PinkNoise
{
public:
    explicit PinkNoise (std::uint32_t seed) noexcept : state (seed != 0 ? seed : 0x9e3779b9u) {}

    /** The next sample; the level is about -14 dBFS RMS, peaks stay well inside +-1. */
    float next() noexcept
    {
        // Paul Kellet's refined filter over uniform white noise: -3 dB per octave within 0.05 dB
        // from 10 Hz up, which is all a level detector or an equaliser cares about.
        const double white = whiteSample();
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        return (float) (pink * 0.11);
    }

    /** numFrames of stereo noise, the two channels from independent generators. */
    static void makeStereo (std::vector<float>& left, std::vector<float>& right, int numFrames)
    {
        PinkNoise l (0x1234567u), r (0x7654321u);
        left.resize ((size_t) numFrames);
        right.resize ((size_t) numFrames);
        for (int i = 0; i < numFrames; ++i)
        {
            left[(size_t) i] = l.next();
            right[(size_t) i] = r.next();
        }
    }

private:
    double whiteSample() noexcept
    {
        // xorshift32, mapped to -1 .. 1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (double) state / 2147483648.0 - 1.0;
    }

    std::uint32_t state;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, b3 = 0.0, b4 = 0.0, b5 = 0.0, b6 = 0.0;
};
