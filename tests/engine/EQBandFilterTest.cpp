/*
 * Tests EQBandFilter by building each filter through makeFilter and wrapping its biquad, cascade
 * or band-pass path as a StereoProcess. It then measures sine gains with measureGainDb. The
 * measurements are checked against closed-form bilinear Butterworth levels, against the filter's
 * own getMagnitudeResponse curve, and against a long double reference of the same cascade. Other
 * tests drive the order crossfade through setOrder and per-sample processing and read fadeActive,
 * fadeFromOrder and fadeLength to check its timing. Clamping of orders, steepness values,
 * frequencies and sample rates is covered too, as is recovery from non-finite input.
 */
#include "EQBandFilter.h"
#include "SineMeasurement.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace eq_band_filter_test
{
using namespace orvane::test;

namespace
{
// The half-power level, 10 log10(0.5), which every cutoff and band edge is expected to reach.
constexpr double minus3Db = -3.0103;
// Each parameterised gain and crossfade test runs once per rate listed here.
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };

// Every setting is written before updateCoefficients, so the coefficients come from all of them.
// The filter is returned by value, so each call yields a filter with its own running state.
EQBandFilter makeFilter (int type, double frequency, double q, double gainDb, double fs, int sections = 1)
{
    EQBandFilter f;
    f.type = type;
    f.frequency = frequency;
    f.q = q;
    f.gainDb = gainDb;
    f.setSampleRate (fs);
    f.setOrder (sections);
    f.updateCoefficients();
    return f;
}

// The lambda holds f by reference: the filter must outlive the callable, and its state carries
// over from one call to the next.
StereoProcess biquadOf (EQBandFilter& f)
{
    return [&f] (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
            f.processBiquadSample (l[i], r[i]);
    };
}

StereoProcess cascadeOf (EQBandFilter& f)
{
    return [&f] (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
            f.processCascadeSample (l[i], r[i]);
    };
}

// Picks the path the type runs on: cut types through the section cascade, band-pass through the
// block detector, and peaks and shelves through the single biquad.
StereoProcess pathOf (EQBandFilter& f)
{
    if (EQBandFilter::isCutType (f.type))
        return cascadeOf (f);
    if (f.type == EQBandFilter::bandPass)
        return [&f] (float* l, float* r, int n) { f.processBandPass (l, r, n); };
    return biquadOf (f);
}

// The bilinear Butterworth of order n: what a steepness label promises.
double butterworthDb (int type, int n, double cutoff, double f, double fs)
{
    // Bilinear prewarping maps a frequency to tan(pi f / fs). The ratio to the prewarped cutoff is
    // 1 at the cutoff for every n, which gives 10 log10(2) = 3.01 dB down.
    double x = std::tan (M_PI * f / fs) / std::tan (M_PI * cutoff / fs);
    // A high-pass is the low-pass prototype at the inverted ratio, so its stop band lies below the
    // cutoff.
    if (type == EQBandFilter::highPass)
        x = 1.0 / x;
    // Butterworth power response 1 / (1 + x^2n). At 2 kHz with a 1 kHz cutoff at 48 kHz, x is
    // about 2.01; n = 2 gives about -12.4 dB.
    return -10.0 * std::log10 (1.0 + std::pow (x, 2.0 * n));
}
} // namespace

//==============================================================================
struct GainCase
{
    const char* name;
    int type;
    double frequency, q, gainDb;
    double probe; // where the gain is reached: the centre, or the shelf's plateau
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const GainCase& c) { return os << c.name; }

class EQBandFilterGain : public testing::TestWithParam<GainCase>
{
};

TEST_P (EQBandFilterGain, ReachesItsGainAtEverySampleRate)
{
    const auto c = GetParam();
    for (double fs : sampleRates)
    {
        auto f = makeFilter (c.type, c.frequency, c.q, c.gainDb, fs);
        // A probe of 0 marks a shelf whose plateau is reached only at Nyquist.
        const double probe = c.probe > 0.0 ? c.probe : 0.5 * fs; // 0: at Nyquist
        // A sine exactly at Nyquist cannot be measured, so such probes sit at 0.4999 fs instead.
        const double measured = measureGainDb (biquadOf (f), probe == 0.5 * fs ? 0.4999 * fs : probe, fs, 0.5, 0.5);
        EXPECT_NEAR (measured, c.gainDb, 0.01) << c.name << " at " << fs;
    }
}

// Cases are named case0 to case7 by index; the name field only labels failure output.
INSTANTIATE_TEST_SUITE_P (
    PeaksAndShelves, EQBandFilterGain,
    testing::Values (GainCase { "peak +12", EQBandFilter::peak, 1000.0, 1.0, 12.0, 1000.0 },
                     GainCase { "peak -9 narrow", EQBandFilter::peak, 3000.0, 8.0, -9.0, 3000.0 },
                     GainCase { "peak +6 wide", EQBandFilter::peak, 100.0, 0.2, 6.0, 100.0 },
                     GainCase { "peak -18 high", EQBandFilter::peak, 15000.0, 2.0, -18.0, 15000.0 },
                     GainCase { "low shelf +9", EQBandFilter::lowShelf, 1000.0, 1.0, 9.0, 10.0 },
                     GainCase { "low shelf -12", EQBandFilter::lowShelf, 500.0, 3.0, -12.0, 5.0 },
                     GainCase { "high shelf +6", EQBandFilter::highShelf, 1000.0, 1.0, 6.0, 0.0 },
                     GainCase { "high shelf -15", EQBandFilter::highShelf, 2000.0, 0.5, -15.0, 0.0 }),
    [] (const auto& p) { return std::string ("case") + std::to_string (p.index); });

TEST (EQBandFilter, PeakQIsTheBandwidthBetweenItsHalfGainPoints)
{
    // Q as set, no offset: the half-gain (in dB) frequencies satisfy w2 - w1 = w0 / Q (prewarped).
    const double fs = 48000.0, f0 = 2000.0, gain = 12.0;
    for (double q : { 0.2, 1.0, 5.0 })
    {
        const double w0 = std::tan (M_PI * f0 / fs);
        // The half-gain points are geometric around w0, so w1 w2 = w0^2 and w2 - w1 = w0 / Q.
        // Solving gives this upper point, and the lower one is its inverse. For Q 1: 1.618 and
        // 0.618, which differ by 1.
        const double upper = 0.5 * (1.0 / q + std::sqrt (1.0 / (q * q) + 4.0)); // in units of w0
        for (double w : { upper, 1.0 / upper })
        {
            // Undoes the prewarp. For Q 1 the upper point is tan^-1(1.618 x 0.1317) x 48000 / pi,
            // about 3.21 kHz.
            const double freq = fs / M_PI * std::atan (w * w0);
            auto g = makeFilter (EQBandFilter::peak, f0, q, gain, fs);
            EXPECT_NEAR (measureGainDb (biquadOf (g), freq, fs), 0.5 * gain, 0.01) << "Q " << q << " at " << freq;
        }
    }
}

TEST (EQBandFilter, ShelfIsHalfwayAtItsFrequencyAndTakesQAtLeastHalf)
{
    const double fs = 44100.0;
    for (int type : { EQBandFilter::lowShelf, EQBandFilter::highShelf })
    {
        auto f = makeFilter (type, 1000.0, 2.0, 10.0, fs);
        // At its own frequency a shelf sits halfway in dB: 5 of its 10.
        EXPECT_NEAR (measureGainDb (biquadOf (f), 1000.0, fs), 5.0, 0.01);

        // Q 0.5 and below all act as 0.5; Q 0.6 does not.
        auto reference = makeFilter (type, 1000.0, 0.5, 10.0, fs);
        // 2500 Hz lies in the transition band, where Q changes the curve.
        const double atReference = measureGainDb (biquadOf (reference), 2500.0, fs);
        for (double q : { 0.2, 0.4 })
        {
            auto g = makeFilter (type, 1000.0, q, 10.0, fs);
            // The 1e-6 dB tolerance means Q 0.2 and 0.4 give the same design as 0.5, not merely a
            // close one.
            EXPECT_NEAR (measureGainDb (biquadOf (g), 2500.0, fs), atReference, 1e-6) << q;
        }
        auto other = makeFilter (type, 1000.0, 0.6, 10.0, fs);
        // The clamp stops at 0.5: 0.6 must differ by more than 0.05 dB at the same probe.
        EXPECT_GT (std::abs (measureGainDb (biquadOf (other), 2500.0, fs) - atReference), 0.05);
    }
}

//==============================================================================
struct SteepnessItem
{
    const char* label;
    int value; // 1-based value of the steepness list
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const SteepnessItem& c) { return os << c.label; }

class EQBandFilterSteepness : public testing::TestWithParam<SteepnessItem>
{
};

// Each item "NdB" is measured against what it says: a Butterworth of N dB per octave, -3 dB at the
// cutoff, for the low cut (high-pass) and the high cut (low-pass), in the audio and in the display.
TEST_P (EQBandFilterSteepness, SoundsAndDrawsAsItsLabelSays)
{
    const auto item = GetParam();
    // stoi reads the leading digits, so "48dB" gives 48.
    const int n = std::stoi (item.label);    // dB per octave
    // Six dB per octave per Butterworth order, so 48 dB is order 8. Each section adds order 2, and
    // the item value 4 gives four sections.
    const int butterworthOrder = n / 6;
    const int sections = EQBandFilter::sectionsForSteepness (item.value);
    const double fs = 48000.0, cutoff = 1000.0;

    for (int type : { EQBandFilter::highPass, EQBandFilter::lowPass })
    {
        auto f = makeFilter (type, cutoff, 1.0, 0.0, fs, sections);
        EXPECT_EQ (f.order, sections);

        // A fresh filter for each probe keeps the previous tone's state out of the measurement.
        auto measureAt = [&] (double freq)
        {
            auto g = makeFilter (type, cutoff, 1.0, 0.0, fs, sections);
            return measureGainDb (cascadeOf (g), freq, fs, 0.5, 0.5);
        };

        EXPECT_NEAR (measureAt (cutoff), minus3Db, 0.01) << item.label;

        // Probes at half and at one whole octave into the stop band: 707 and 500 Hz for the low
        // cut, 1414 and 2000 Hz for the high cut.
        const double side = type == EQBandFilter::highPass ? 0.5 : 2.0; // an octave into the stop band
        for (double freq : { cutoff * std::sqrt (side), cutoff * side })
        {
            const double expected = butterworthDb (type, butterworthOrder, cutoff, freq, fs);
            EXPECT_NEAR (measureAt (freq), expected, 0.02) << item.label << " at " << freq;
        }

        // The display draws the same design.
        const double ratio = 8.0;
        // The curve starts at the first argument and spreads the count points logarithmically up
        // to start times ratio. Here 500 Hz times 8 ends at 4 kHz, so point k is at 500 x 2^(k/2),
        // matching the loop below.
        const float* r = f.getMagnitudeResponse (cutoff / 2.0, ratio, 7); // 500 Hz .. 4 kHz in half octaves
        for (int k = 0; k < 7; ++k)
        {
            const double freq = cutoff / 2.0 * std::pow (2.0, 0.5 * k);
            EXPECT_NEAR (r[k], butterworthDb (type, butterworthOrder, cutoff, freq, fs), 0.01) << item.label << " at " << freq;
        }
    }

    // N dB per octave below the low cut: the level falls by N per octave once away from the cutoff,
    // over half an octave where the whole octave would sink into the float noise.
    const bool wholeOctave = n <= 60;
    // At 96 dB the two probes are 707 and 500 Hz. The half-octave difference is doubled to give a
    // per-octave slope.
    const double f1 = cutoff / (wholeOctave ? 2.0 : std::sqrt (2.0));
    const double f2 = f1 / (wholeOctave ? 2.0 : std::sqrt (2.0));
    // Two separate filters, so the second measurement starts from clean state.
    auto a = makeFilter (EQBandFilter::highPass, cutoff, 1.0, 0.0, fs, sections);
    auto b = makeFilter (EQBandFilter::highPass, cutoff, 1.0, 0.0, fs, sections);
    const double slope = (measureGainDb (cascadeOf (a), f1, fs) - measureGainDb (cascadeOf (b), f2, fs)) * (wholeOctave ? 1.0 : 2.0);
    // Allows 2 % plus 0.3 dB: ±2.22 dB at 96, because the slope just below the cutoff is not yet
    // asymptotic.
    EXPECT_NEAR (slope, n, 0.02 * n + 0.3) << item.label;
}

INSTANTIATE_TEST_SUITE_P (Items, EQBandFilterSteepness,
                          testing::Values (SteepnessItem { "12dB", 1 }, SteepnessItem { "24dB", 2 }, SteepnessItem { "36dB", 3 },
                                           SteepnessItem { "48dB", 4 }, SteepnessItem { "60dB", 5 }, SteepnessItem { "72dB", 6 },
                                           SteepnessItem { "84dB", 7 }, SteepnessItem { "96dB", 8 }),
                          [] (const auto& p) { return std::string ("item") + std::to_string (p.param.value); });

TEST (EQBandFilter, SteepnessValuesWithoutAnItemGoToTheNearestItem)
{
    // Pairs of steepness value and expected sections: values below 1 map to 1, values above 8 map
    // to 8, and 1 to 8 map to themselves.
    const std::pair<int, int> cases[] = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 2, 2 }, { 5, 5 }, { 8, 8 }, { 9, 8 }, { 10, 8 }, { 24, 8 } };
    for (auto [value, sections] : cases)
        EXPECT_EQ (EQBandFilter::sectionsForSteepness (value), sections) << value;
}

TEST (EQBandFilter, OrderBeyondTheTenSectionsIsClamped)
{
    const double fs = 44100.0;
    // Asking for 25 sections stores the maximum in both order and previousOrder.
    auto f = makeFilter (EQBandFilter::lowPass, 1000.0, 1.0, 0.0, fs, 25);
    EXPECT_EQ (f.order, EQBandFilter::maxSections);
    EXPECT_EQ (f.previousOrder, EQBandFilter::maxSections);
    // Ten sections: a Butterworth of order 20, -3 dB at the cutoff.
    EXPECT_NEAR (measureGainDb (cascadeOf (f), 1000.0, fs), minus3Db, 0.01);

    // Eleven clamps to the ten already set, so the order does not change and no fade starts.
    f.setOrder (EQBandFilter::maxSections + 1);
    EXPECT_FALSE (f.fadeActive); // clamped to the order it already had: nothing to fade
    // Zero clamps up to one section, and the fade records the ten it leaves.
    f.setOrder (0);
    EXPECT_EQ (f.order, 1);
    EXPECT_EQ (f.fadeFromOrder, EQBandFilter::maxSections);

    // Orders written straight into the public fields run as ten sections too, faded or not.
    auto direct = makeFilter (EQBandFilter::lowPass, 1000.0, 1.0, 0.0, fs, 10);
    auto reference = makeFilter (EQBandFilter::lowPass, 1000.0, 1.0, 0.0, fs, 10);
    int i = 0;
    // i persists across calls, so the input sine continues without a jump when compare is called
    // again.
    auto compare = [&] (int samples)
    {
        for (const int end = i + samples; i < end; ++i)
        {
            float l = (float) std::sin (0.05 * i), r = l;
            float refL = l, refR = r;
            direct.processCascadeSample (l, r);
            reference.processCascadeSample (refL, refR);
            ASSERT_EQ (l, refL) << i;
        }
    };
    compare (3000);
    // Forty written straight into order, past setOrder's clamp, must still run exactly like ten.
    direct.order = 40;
    direct.updateCoefficients();
    compare (1000);
    for (auto* f2 : { &direct, &reference })
    {
        // Both filters are put into the same fade at the same point, so only fadeFromOrder differs
        // between them: 40 against 10.
        f2->fadeActive = true;
        f2->fadeCounter = 0;
        f2->fadeAlpha = 0.0;
    }
    direct.fadeFromOrder = 40;
    reference.fadeFromOrder = 10;
    compare (1000);
}

//==============================================================================
class EQBandFilterCrossfade : public testing::TestWithParam<double>
{
};

TEST_P (EQBandFilterCrossfade, LastsSixtyMillisecondsAndRestartsOnAnotherChange)
{
    const double fs = GetParam();
    // Sixty milliseconds rounded: 2646 samples at 44.1 kHz, 2880 at 48 kHz and 5760 at 96 kHz.
    const int expected = (int) std::lround (0.06 * fs);
    auto f = makeFilter (EQBandFilter::lowPass, 1000.0, 1.0, 0.0, fs, 1);
    EXPECT_EQ (f.fadeLength, expected);

    float l = 0.1f, r = 0.1f;
    auto run = [&] (int samples)
    {
        for (int i = 0; i < samples; ++i)
        {
            l = r = (float) std::sin (0.3 * i);
            f.processCascadeSample (l, r);
        }
    };

    // The setOrder inside makeFilter already started a fade from the dry signal, and it ends after
    // exactly fadeLength samples.
    run (expected); // the first order's fade
    ASSERT_FALSE (f.fadeActive);

    f.setOrder (4);
    // One sample short of fadeLength the fade is still running. The next sample ends it, so it
    // lasts exactly fadeLength samples.
    run (expected - 1);
    EXPECT_TRUE (f.fadeActive);
    run (1);
    EXPECT_FALSE (f.fadeActive);

    f.setOrder (2);
    run (1000);
    // Set 1000 samples into the fade toward order 2, so that fade is unfinished. The new fade
    // starts from order 2 with its counter reset and again runs the full length.
    f.setOrder (6); // restarts: a full fade from here
    EXPECT_EQ (f.fadeFromOrder, 2);
    run (expected - 1);
    EXPECT_TRUE (f.fadeActive);
    run (1);
    EXPECT_FALSE (f.fadeActive);
}

INSTANTIATE_TEST_SUITE_P (SampleRates, EQBandFilterCrossfade, testing::ValuesIn (sampleRates));

TEST (EQBandFilter, CrossfadeMovesTheLevelFromTheOldCascadeToTheNew)
{
    // A 2 kHz tone through a 1 kHz high cut: one section gives -12.3 dB, four give -48 dB.
    const double fs = 48000.0, tone = 2000.0;
    auto f = makeFilter (EQBandFilter::lowPass, 1000.0, 1.0, 0.0, fs, 1);
    // One section is Butterworth order 2 and four sections are order 8: about -12.3 and -48 dB at
    // 2 kHz.
    const double oldDb = butterworthDb (EQBandFilter::lowPass, 2, 1000.0, tone, fs);
    const double newDb = butterworthDb (EQBandFilter::lowPass, 8, 1000.0, tone, fs);

    // One second of a 2 kHz sine on both channels at 48 kHz.
    std::vector<float> l ((size_t) fs), r ((size_t) fs);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = (float) std::sin (2.0 * M_PI * tone / fs * (double) i);
    // The order changes halfway through, at sample 24000. The fade then runs for fadeLength
    // samples, 2880 here.
    const int change = 24000, fade = f.fadeLength;
    for (int i = 0; i < (int) l.size(); ++i)
    {
        if (i == change)
            f.setOrder (4);
        f.processCascadeSample (l[(size_t) i], r[(size_t) i]);
    }

    const double cycles = tone / fs;
    // 240 samples hold exactly ten cycles of the tone at 48 kHz.
    const int window = 240;
    // This window ends at the change, so it measures the old cascade alone.
    EXPECT_NEAR (toDb (sineAmplitude (l.data() + change - window, window, cycles, change - window)), oldDb, 0.05);
    // Halfway, the mix sits between the two levels.
    const double mid = toDb (sineAmplitude (l.data() + change + fade / 2 - window / 2, window, cycles, change + fade / 2 - window / 2));
    EXPECT_LT (mid, oldDb - 1.0);
    EXPECT_GT (mid, newDb + 1.0);
    // 2400 samples, 50 ms, past the fade's end, so the new cascade has settled.
    const int after = change + fade + 2400;
    EXPECT_NEAR (toDb (sineAmplitude (l.data() + after, window, cycles, after)), newDb, 0.1);
}

TEST (EQBandFilter, FirstOrderFadesInFromTheDrySignal)
{
    // The first setOrder has no earlier order to fade from. fadeFromOrder -1 marks a fade from the
    // dry signal, so the first output sample equals the input exactly.
    EQBandFilter f;
    f.type = EQBandFilter::lowPass;
    f.frequency = 100.0;
    f.setSampleRate (44100.0);
    f.setOrder (2);
    EXPECT_EQ (f.fadeFromOrder, -1);
    float l = 0.75f, r = -0.5f;
    f.processCascadeSample (l, r);
    EXPECT_EQ (l, 0.75f);
    EXPECT_EQ (r, -0.5f);
}

//==============================================================================
TEST (EQBandFilter, DetectorBandwidthFollowsQ)
{
    struct Case
    {
        double q, bandwidth;
    };
    // Here the detector bandwidth is 500 / Q Hz, and Q 0.2 gives the same 1000 Hz as 0.5.
    for (auto c : { Case { 1.0, 500.0 }, Case { 0.2, 1000.0 }, Case { 0.5, 1000.0 }, Case { 4.0, 125.0 } })
    {
        auto f = makeFilter (EQBandFilter::bandPass, 1000.0, c.q, 0.0, 44100.0);
        EXPECT_DOUBLE_EQ (f.bandPassDesign.getParameters().bandwidth, c.bandwidth) << c.q;
        EXPECT_EQ (f.bandPassDesign.getParameters().order, 6);

        // The design glides from its construction setting; once there, the edges are -3 dB.
        std::vector<float> l (2050, 0.0f), r (2050, 0.0f);
        // Running 2050 zero samples lets the design glide to its target before any measurement.
        f.processBandPass (l.data(), r.data(), 2050);
        // The edges are the centre ± half the bandwidth; for Q 4 that is 937.5 and 1062.5 Hz.
        for (double edge : { 1000.0 - 0.5 * c.bandwidth, 1000.0 + 0.5 * c.bandwidth })
            EXPECT_NEAR (measureGainDb (pathOf (f), edge, 44100.0, 1.0, 0.5), minus3Db, 0.01) << c.q << " at " << edge;
    }
}

// A detector that has never been set up already passes a band of its own (500 Hz, 100 Hz wide at
// 44.1 kHz), without a glide: a band's first block is measured, not silent or wild.
TEST (EQBandFilter, ConstructedDetectorPassesItsDefaultBandAtOnce)
{
    EQBandFilter f;
    EXPECT_FALSE (f.bandPassDesign.isGliding());
    auto detector = [&f] (float* l, float* r, int n) { f.processBandPass (l, r, n); };
    EXPECT_NEAR (measureGainDb (detector, 500.0, 44100.0, 1.0, 0.5), 0.0, 0.05);
    for (double edge : { 450.0, 550.0 })
        EXPECT_NEAR (measureGainDb (detector, edge, 44100.0, 1.0, 0.5), minus3Db, 0.05) << edge;
}

//==============================================================================
struct ResponseCase
{
    int type;
    double frequency, q, gainDb;
    int sections;
};

// Printed in full: gtest and ctest name each case by it, the same in every build.
std::ostream& operator<< (std::ostream& os, const ResponseCase& c)
{
    // The label prints all five fields, so each case's name describes its filter.
    return os << "type " << c.type << ", " << c.frequency << " Hz, q " << c.q << ", " << c.gainDb << " dB, " << c.sections << " sections";
}

class EQBandFilterResponse : public testing::TestWithParam<ResponseCase>
{
};

// What the display draws is what the audio does: sines at the display's own frequencies.
TEST_P (EQBandFilterResponse, MatchesTheMeasuredResponse)
{
    const auto c = GetParam();
    // 500 log-spaced points from 15 Hz to 35 kHz, which reaches past Nyquist.
    const double fs = 44100.0, minF = 15.0, ratio = 35000.0 / 15.0;
    const int points = 500;
    auto display = makeFilter (c.type, c.frequency, c.q, c.gainDb, fs, c.sections);
    std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
    display.processBandPass (l.data(), r.data(), 4096); // past the detector's glide
    // The curve is copied out because the mirrored probes below call getMagnitudeResponse again on
    // the same filter and read through the pointer it returns.
    const std::vector<float> drawn (display.getMagnitudeResponse (minF, ratio, points),
                                    display.getMagnitudeResponse (minF, ratio, points) + points);

    // Every 37th point from 38 Hz (k = 60) upward, stopping above 0.45 fs, about 19.8 kHz.
    for (int k = 60; k < points; k += 37)
    {
        const double freq = minF * std::pow (ratio, k / (points - 1.0));
        if (freq > 0.45 * fs)
            break;
        auto audio = makeFilter (c.type, c.frequency, c.q, c.gainDb, fs, c.sections);
        audio.processBandPass (l.data(), r.data(), 4096);
        const double measured = measureGainDb (pathOf (audio), freq, fs, 1.0, 0.5);
        // Levels below -120 dB are skipped, since a float sine measurement there says little.
        if (measured < -120.0)
            continue;
        EXPECT_NEAR (drawn[(size_t) k], measured, 0.02) << "point " << k << " at " << freq << " Hz";
    }

    // Above half the sample rate the drawn curve mirrors the one below.
    for (int k = 0; k < points; ++k)
    {
        const double freq = minF * std::pow (ratio, k / (points - 1.0));
        // Only points between 24.3 and 33.1 kHz are checked, clear of Nyquist and of the curve's
        // end.
        if (freq <= 0.55 * fs || freq >= 0.75 * fs)
            continue;
        // Two points with ratio 1.0001 make the first point exactly fs - freq.
        const float mirrored = display.getMagnitudeResponse (fs - freq, 1.0001, 2)[0];
        EXPECT_NEAR (drawn[(size_t) k], mirrored, 0.05) << "point " << k << " at " << freq << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Types, EQBandFilterResponse,
                          testing::Values (ResponseCase { EQBandFilter::peak, 1000.0, 2.0, 9.0, 1 },
                                           ResponseCase { EQBandFilter::peak, 80.0, 0.3, -14.0, 1 },
                                           ResponseCase { EQBandFilter::lowShelf, 300.0, 1.0, 6.0, 1 },
                                           ResponseCase { EQBandFilter::highShelf, 5000.0, 0.7, -8.0, 1 },
                                           ResponseCase { EQBandFilter::lowPass, 3000.0, 1.0, 0.0, 3 },
                                           ResponseCase { EQBandFilter::highPass, 200.0, 1.0, 0.0, 2 },
                                           ResponseCase { EQBandFilter::bandPass, 2000.0, 1.0, 0.0, 1 }));

TEST (EQBandFilter, ResponseSpansTheRequestedRange)
{
    auto f = makeFilter (EQBandFilter::peak, 1000.0, 1.0, 12.0, 44100.0);
    const float* r = f.getMagnitudeResponse (1000.0, 8.0, 4); // 1, 2, 4, 8 kHz
    // A ratio of 1 with two points reads the curve at a single frequency.
    auto at = [&] (double freq) { return f.getMagnitudeResponse (freq, 1.0, 2)[0]; };
    const float expected[] = { at (1000.0), at (2000.0), at (4000.0), at (8000.0) };
    // Fetched again, because the calls to at above went through the same filter's response array.
    r = f.getMagnitudeResponse (1000.0, 8.0, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (r[k], expected[k], 1e-3) << k;
    EXPECT_NEAR (r[0], 12.0f, 1e-3);

    // Requests outside what callers use stay inside the array and give numbers.
    r = f.getMagnitudeResponse (1000.0, 8.0, 100000);
    EXPECT_NEAR (r[EQBandFilter::responseCapacity - 1], expected[3], 1e-3);
    // A NaN ratio still yields finite values.
    r = f.getMagnitudeResponse (1000.0, std::nan (""), 3);
    EXPECT_TRUE (std::isfinite (r[2]));
}

//==============================================================================
TEST (EQBandFilter, NonFiniteInputDoesNotSilenceTheFilter)
{
    const double fs = 48000.0;
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        auto peak = makeFilter (EQBandFilter::peak, 1000.0, 1.0, 6.0, fs);
        // The right channel gets the negated value: NaN again, or minus infinity.
        float l = bad, r = -bad;
        peak.processBiquadSample (l, r);
        // A non-finite input comes out as zero and leaves every state finite, so the very next
        // tone measures the full 6 dB.
        EXPECT_EQ (l, 0.0f);
        EXPECT_EQ (r, 0.0f);
        for (double s : peak.biquadState)
            EXPECT_TRUE (std::isfinite (s));
        EXPECT_NEAR (measureGainDb (biquadOf (peak), 1000.0, fs), 6.0, 0.01);

        auto cut = makeFilter (EQBandFilter::highPass, 1000.0, 1.0, 0.0, fs, 3);
        l = bad;
        r = bad;
        cut.processCascadeSample (l, r);
        // After a non-finite sample the cascade still reaches -3 dB at its cutoff.
        EXPECT_NEAR (measureGainDb (cascadeOf (cut), 1000.0, fs), minus3Db, 0.01);
    }
}

TEST (EQBandFilter, FrequenciesAboveNyquistAreHeldBelowItAtLowSampleRates)
{
    // 20 kHz settings at 8 kHz: the maths works at 0.49 * 8000 = 3920 Hz.
    const double fs = 8000.0;
    // The stored frequency stays at 20 kHz. Only the design moves to 3920 Hz, so the peak is
    // measured there.
    auto peak = makeFilter (EQBandFilter::peak, 20000.0, 1.0, 12.0, fs);
    EXPECT_DOUBLE_EQ (peak.frequency, 20000.0);
    EXPECT_NEAR (measureGainDb (biquadOf (peak), 3920.0, fs), 12.0, 0.01);

    for (int type : { EQBandFilter::lowShelf, EQBandFilter::highShelf })
    {
        auto shelf = makeFilter (type, 20000.0, 1.0, -6.0, fs);
        const double measured = measureGainDb (biquadOf (shelf), 1000.0, fs);
        EXPECT_TRUE (std::isfinite (measured));
        // With the shelf at 3920 Hz, 1 kHz sits on a low shelf's plateau (-6 dB) and below a high
        // shelf's rise (0 dB).
        EXPECT_NEAR (measured, type == EQBandFilter::lowShelf ? -6.0 : 0.0, 0.1);
    }

    auto highCut = makeFilter (EQBandFilter::lowPass, 20000.0, 1.0, 0.0, fs, 4);
    EXPECT_NEAR (measureGainDb (cascadeOf (highCut), 500.0, fs), 0.0, 0.01);
    // The held frequency also acts as the high cut's -3 dB point.
    EXPECT_NEAR (measureGainDb (cascadeOf (highCut), 3920.0, fs, 0.5, 0.5), minus3Db, 0.02);

    auto detector = makeFilter (EQBandFilter::bandPass, 20000.0, 1.0, 0.0, fs);
    std::vector<float> l (2050, 0.0f), r (2050, 0.0f);
    detector.processBandPass (l.data(), r.data(), 2050);
    EXPECT_TRUE (std::isfinite (measureGainDb (pathOf (detector), 3000.0, fs)));
}

// The cascade keeps its states in double precision: a 20 Hz high cut of 96 dB per octave at
// 96 kHz passing 10 Hz leaves no noise above the float output's own rounding.
TEST (EQBandFilter, CascadeAddsNoNoiseAtLowCutoffs)
{
    const double fs = 96000.0;
    auto f = makeFilter (EQBandFilter::lowPass, 20.0, 1.0, 0.0, fs, 8);
    // A long double twin of the eight sections, run on the same coefficients read from f.sections.
    struct Reference
    {
        long double s1 = 0, s2 = 0;
    } ref[8];

    double error = 0.0, signal = 0.0;
    const int n = (int) fs * 2;
    for (int i = 0; i < n; ++i)
    {
        const float x = (float) (0.5 * std::sin (2.0 * M_PI * 10.0 / fs * i));
        long double y = x;
        for (int j = 0; j < 8; ++j)
        {
            const auto& s = f.sections[j];
            // Transposed direct form II: out = b0 x + s1, s1 = b1 x - a1 out + s2, s2 = b2 x - a2
            // out.
            const long double out = s.b0 * y + ref[j].s1;
            ref[j].s1 = s.b1 * y - s.a1 * out + ref[j].s2;
            ref[j].s2 = s.b2 * y - s.a2 * out;
            y = out;
        }
        float l = x, r = x;
        f.processCascadeSample (l, r);
        // Only the second second is compared, after the start-up transient.
        if (i > n / 2)
        {
            error += std::pow ((double) (l - (double) y), 2.0);
            signal += std::pow ((double) y, 2.0);
        }
    }
    // Error power relative to signal power must stay below -130 dB.
    EXPECT_LT (10.0 * std::log10 (error / signal), -130.0);
}

TEST (EQBandFilter, ResetClearsRunningStateOnly)
{
    const double fs = 44100.0;
    auto f = makeFilter (EQBandFilter::highPass, 500.0, 1.0, 0.0, fs, 3);
    auto peak = makeFilter (EQBandFilter::peak, 500.0, 1.0, 6.0, fs);
    for (int i = 0; i < 5000; ++i)
    {
        float l = (float) std::sin (0.1 * i), r = l;
        f.processCascadeSample (l, r);
        l = r = (float) std::sin (0.1 * i);
        peak.processBiquadSample (l, r);
    }
    // Section 1's coefficients are copied so they can be compared after reset.
    const auto coefficientsBefore = f.sections[1];
    f.reset();
    peak.reset();
    EXPECT_EQ (f.sections[1].b0, coefficientsBefore.b0);
    EXPECT_EQ (f.sections[1].a2, coefficientsBefore.a2);

    // With all state cleared, silence in must give exact zeros out. Any state left behind would
    // ring.
    for (int i = 0; i < 100; ++i)
    {
        float l = 0.0f, r = 0.0f;
        f.processCascadeSample (l, r);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
        peak.processBiquadSample (l, r);
        ASSERT_EQ (l, 0.0f);
        ASSERT_EQ (r, 0.0f);
    }
}

TEST (EQBandFilter, SampleRateSetsTheFadeAndIgnoresNonsense)
{
    EQBandFilter f;
    f.setSampleRate (88200.7);
    // 0.06 x 88200.7 = 5292.04, rounded to 5292.
    EXPECT_EQ (f.fadeLength, 5292);
    // The step is the float reciprocal of the length, widened to double.
    EXPECT_DOUBLE_EQ (f.fadeStep, (double) (1.0f / 5292.0f));
    EXPECT_DOUBLE_EQ (f.inverseSampleRate, 1.0 / 88200.7);
    // A zero, negative, NaN or infinite rate is ignored, and the last valid rate stays in place.
    for (double bad : { 0.0, -48000.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        f.setSampleRate (bad);
        EXPECT_DOUBLE_EQ (f.sampleRate, 88200.7);
    }
}
} // namespace eq_band_filter_test
