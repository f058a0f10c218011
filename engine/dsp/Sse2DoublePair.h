#pragma once

// SSE2 is part of every x86-64 processor; elsewhere (arm64) only the portable pair is built.
#if defined(__SSE2__)
 #define ORVANE_HAS_SSE2 1
 #include <emmintrin.h>
#else
 #define ORVANE_HAS_SSE2 0
#endif

#if ORVANE_HAS_SSE2
namespace orvane::dsp
{
/** A left and a right double in one SSE2 register (left in the low lane), with the operations of
    PortableDoublePair. */
struct Sse2DoublePair
{
    __m128d v;

    static Sse2DoublePair of (double l, double r) noexcept { return { _mm_set_pd (r, l) }; }
    static Sse2DoublePair both (double x) noexcept { return { _mm_set1_pd (x) }; }

    friend Sse2DoublePair operator+ (Sse2DoublePair a, Sse2DoublePair b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Sse2DoublePair operator- (Sse2DoublePair a, Sse2DoublePair b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Sse2DoublePair operator* (Sse2DoublePair a, Sse2DoublePair b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }

    double getLeft() const noexcept { return _mm_cvtsd_f64 (v); }
    double getRight() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    float getLeftFloat() const noexcept { return (float) getLeft(); }
    float getRightFloat() const noexcept { return (float) getRight(); }
};
} // namespace orvane::dsp
#endif
