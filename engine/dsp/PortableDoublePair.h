#pragma once

namespace orvane::dsp
{
/** A left and a right double worked on side by side, in plain arithmetic: the form that builds
    everywhere. Its operations are those of Sse2DoublePair one for one, so that code written against
    either gives the same bits (as long as the compiler fuses no multiply and add, which it does
    not on x86-64 without FMA enabled). */
struct PortableDoublePair
{
    double left = 0.0, right = 0.0;

    static PortableDoublePair of (double l, double r) noexcept { return { l, r }; }
    static PortableDoublePair both (double v) noexcept { return { v, v }; }

    friend PortableDoublePair operator+ (PortableDoublePair a, PortableDoublePair b) noexcept { return { a.left + b.left, a.right + b.right }; }
    friend PortableDoublePair operator- (PortableDoublePair a, PortableDoublePair b) noexcept { return { a.left - b.left, a.right - b.right }; }
    friend PortableDoublePair operator* (PortableDoublePair a, PortableDoublePair b) noexcept { return { a.left * b.left, a.right * b.right }; }

    double getLeft() const noexcept { return left; }
    double getRight() const noexcept { return right; }
    float getLeftFloat() const noexcept { return (float) left; }
    float getRightFloat() const noexcept { return (float) right; }
};
} // namespace orvane::dsp
