// The engine's shortcuts for library functions (sine, rounding, remainders) must give the library's answer bit
// for bit, or the output would drift from the design's arithmetic. Each is checked on the values where a
// shortcut typically goes wrong and on millions of ordinary ones.
#include "engine/dsp/CrushTable.h"
#include "engine/dsp/FloatSine.h"
#include "engine/dsp/MathConstants.h"
#include "engine/dsp/VoiceMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace vorzel;

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

std::uint64_t bitsOf (double x)
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** Each value, its neighbours one step up and down, and its negation. */
template <typename T> std::vector<T> withNeighbours (const std::vector<T>& values)
{
    std::vector<T> all;
    for (const T x : values)
        for (const T y : { x, -x })
            all.insert (all.end(), { y, std::nextafter (y, std::numeric_limits<T>::infinity()),
                                     std::nextafter (y, -std::numeric_limits<T>::infinity()) });
    return all;
}
} // namespace

TEST (FastMath, FloatSineIsTheLibrarySineRoundedToFloat)
{
    // Multiples of pi/4 (quadrant edges, zeros), tiny and huge arguments, the ends of the fast range, non-finite.
    std::vector<double> arguments =
        withNeighbours<double> ({ 0.0, 1e-300, 1e-12, 1e-8, 0.1, 0.5, 1.0, 7.999999, 8.0, 8.5, 100.0, 1e6, 1e300 });
    for (int k = 0; k <= 10; ++k)
        for (const double x : withNeighbours<double> ({ k * 0.7853981633974483 }))
            arguments.push_back (x);
    arguments.insert (arguments.end(), { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() });

    for (const double x : arguments)
    {
        const float expected = static_cast<float> (std::sin (x));
        const float got = floatSine (x);
        EXPECT_TRUE (bitsOf (got) == bitsOf (expected) || (std::isnan (got) && std::isnan (expected)))
            << "x = " << x << ": " << got << " instead of " << expected;
    }

    // The arguments the LFOs pass, 2 pi phase, over random phases and phases a slow LFO steps through.
    std::mt19937_64 generator (7);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    int mismatches = 0;
    double phase = 0.0;
    for (int i = 0; i < 4'000'000; ++i)
    {
        const double p = (i % 2 == 0) ? unit (generator) : (phase = std::fmod (phase + 0.37 / 48000.0, 1.0));
        const double x = twoPi * p;
        mismatches += bitsOf (floatSine (x)) != bitsOf (static_cast<float> (std::sin (x))) ? 1 : 0;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (FastMath, RoundHalfAwayIsStdRound)
{
    std::vector<float> values =
        withNeighbours<float> ({ 0.0f, 0.5f, 1.5f, 2.5f, 0.49999997f, 1e-30f, 4194303.5f, 4194304.0f, 8388608.0f, 1e30f });
    values.push_back (std::numeric_limits<float>::infinity());
    std::mt19937 generator (3);
    for (int i = 0; i < 2'000'000; ++i)
    {
        // All bit patterns of a wide range of magnitudes (audio times a step count is mostly below 2^16).
        float x;
        const std::uint32_t pattern = generator();
        std::memcpy (&x, &pattern, sizeof x);
        values.push_back (std::isfinite (x) ? std::fmod (x, 70000.0f) : x);
        values.push_back (std::ldexp (static_cast<float> (i) + 0.5f, -(i % 8))); // halves and finer steps
    }

    int mismatches = 0;
    for (const float x : values)
    {
        const float got = roundHalfAway (x);
        const float expected = std::round (x);
        mismatches += (bitsOf (got) == bitsOf (expected) || (std::isnan (got) && std::isnan (expected))) ? 0 : 1;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (FastMath, RemaindersAreTheLibrarys)
{
    const std::vector<double> doubles =
        withNeighbours<double> ({ 0.0, 0.25, 1.0, 1.5, 2.0, 3.75, 1e-320, 4503599627370496.0, 1e300 });
    for (const double x : doubles)
        EXPECT_EQ (bitsOf (unitRemainder (x)), bitsOf (std::fmod (x, 1.0))) << x;

    // wrap01: the remainder by 1 in single precision, brought into [0, 1].
    const std::vector<float> floats =
        withNeighbours<float> ({ 0.0f, 0.3f, 1.0f, 1.25f, 2.0f, 3.5f, 8388607.5f, 8388608.0f, 1e20f, 1e-40f });
    for (const float x : floats)
    {
        float expected = std::fmod (x, 1.0f);
        if (expected < 0.0f)
            expected = expected + 1.0f;
        EXPECT_EQ (bitsOf (wrap01 (x)), bitsOf (expected)) << x;
    }
}

TEST (FastMath, CrushTableIsTheDividedStep)
{
    // Depths from 4 bits to just below the 15.9 where the reduction turns off: the smaller step counts fit the
    // table, the larger ones fall back to the division beyond its last level; one table serves them in turn.
    CrushTable table;
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> sample (-1.5f, 1.5f);
    for (const float bits : { 4.0f, 7.5f, 8.0f, 12.0f, 12.01f, 15.0f, 15.89f, 16.0f, 4.0f })
    {
        const float steps = crushSteps (bits);
        table.setSteps (steps);
        std::vector<float> values = withNeighbours<float> ({ 0.0f, 0.5f / steps, 1.0f, 1.0f / steps, 1e-30f, 2.0f });
        for (int i = 0; i < 200'000; ++i)
            values.push_back (sample (generator));
        values.push_back (std::numeric_limits<float>::quiet_NaN());
        values.push_back (std::numeric_limits<float>::infinity());

        int mismatches = 0;
        for (const float x : values)
        {
            const float got = table.crush (x);
            const float expected = crushWithSteps (x, steps);
            mismatches += (bitsOf (got) == bitsOf (expected) || (std::isnan (got) && std::isnan (expected))) ? 0 : 1;
        }
        EXPECT_EQ (mismatches, 0) << bits << " bits";
    }
}

TEST (FastMath, ShortcutsWithoutAStereoOffset)
{
    // Without a stereo phase offset the engine skips two steps whose results it knows beforehand. The pair of one
    // read x: its mid is x and its side is +0 * 0.5 * width, for every sample a table can yield (within [-1, 1]).
    const std::vector<float> samples = withNeighbours<float> ({ 0.0f, 1e-40f, 1e-20f, 0.3f, 0.5f, 1.0f });
    for (const float width : { 0.0f, -0.0f, 0.25f, 0.5f, 1.0f })
    {
        const float side = (0.0f * 0.5f) * width;
        for (const float x : samples)
        {
            const auto pair = stereoPair (x, x, width);
            EXPECT_EQ (bitsOf (pair.left), bitsOf (x + side)) << x << " width " << width;
            EXPECT_EQ (bitsOf (pair.right), bitsOf (x - side)) << x << " width " << width;
        }
    }

    // An offset of 0 (either sign) leaves every phase an oscillator can have (in [0, 1), never -0) as it is.
    std::vector<double> phases { 0.0, 1e-300, 0.25, 0.5, std::nextafter (1.0, 0.0) };
    std::mt19937_64 generator (9);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (int i = 0; i < 100'000; ++i)
        phases.push_back (unit (generator));
    for (const float offset : { 0.0f, -0.0f })
        for (const double p : phases)
            ASSERT_EQ (bitsOf (unitRemainder (static_cast<double> (offset) + p)), bitsOf (p)) << p;
}

namespace
{
typedef float Floats2 __attribute__ ((vector_size (2 * sizeof (float))));
typedef double Doubles2 __attribute__ ((vector_size (2 * sizeof (double))));
typedef std::int32_t Mask2 __attribute__ ((vector_size (2 * sizeof (std::int32_t))));
typedef std::int64_t WideMask2 __attribute__ ((vector_size (2 * sizeof (std::int64_t))));

template <typename T> bool sameBits (T a, T b)
{
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

/** Runs every pair of the values through the step on two lanes and each value through the step on one voice, and
    counts the lanes whose bits differ from their voice's. */
template <typename Vector, typename T, typename OnLanes, typename OnOne>
int laneMismatches (const std::vector<T>& values, OnLanes&& onLanes, OnOne&& onOne)
{
    int mismatches = 0;
    for (const T a : values)
        for (const T b : values)
        {
            const auto lanes = onLanes (Vector { a, b });
            mismatches += (sameBits (lanes[0], onOne (a)) ? 0 : 1) + (sameBits (lanes[1], onOne (b)) ? 0 : 1);
        }
    return mismatches;
}
} // namespace

TEST (FastMath, LanesGiveEachVoicesBitsWhereTheyFallBackToTheLibrary)
{
    // The steps are one template for one voice and for lanes; the lanes hand what they cannot do exactly to the scalar
    // code lane by lane. Pairs of usual and unusual values (out of range, huge, negative, -0, NaN) check both
    // halves of every step that has such a fallback.
    const Mask2 live { -1, -1 };
    const WideMask2 liveWide { -1, -1 };
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> arguments { -1.0,  -0.0,  0.0, 1e-300, 0.7853981633974483, 2.356194490192345, 7.999999, 8.0, 8.5,
                                          100.0, 1e300, inf, nan };
    EXPECT_EQ (laneMismatches<Doubles2> (
                   arguments, [&] (Doubles2 x) { return floatSine (x, live); }, [] (double x) { return floatSine (x); }),
               0);

    const std::vector<double> phases { -3.25, -1.0, -0.0, 0.0, 0.25, 1.0, 1.5, 2.0, 7.75, 4503599627370496.0, 1e300, nan };
    EXPECT_EQ (
        laneMismatches<Doubles2> (
            phases, [&] (Doubles2 x) { return unitRemainder (x, liveWide); }, [] (double x) { return std::fmod (x, 1.0); }),
        0);
    for (const int steps : { 6, 2048 })
        EXPECT_EQ (laneMismatches<Doubles2> (
                       phases, [&] (Doubles2 x) { return gritPhaseWithSteps (x, steps, liveWide); },
                       [steps] (double x) { return gritPhaseWithSteps (x, steps); }),
                   0)
            << steps << " steps";
    const std::vector<double> nearPhases { -3.25, -1.0, -0.0, 0.0, 0.25, 0.999, 1.0, 1.5, 7.75 };
    EXPECT_EQ (laneMismatches<Doubles2> (
                   nearPhases, [&] (Doubles2 x) { return wrapPhase (x, liveWide); }, [] (double x) { return wrapPhase (x); }),
               0);

    const std::vector<float> positions { -2.5f, -1.0f,      -0.0f,      0.0f,   0.3f,  1.0f,
                                         1.25f, 8388607.5f, 8388608.0f, -1e20f, 1e20f, std::numeric_limits<float>::quiet_NaN() };
    EXPECT_EQ (laneMismatches<Floats2> (
                   positions, [&] (Floats2 x) { return wrap01 (x, live); },
                   [] (float x)
                   {
                       const float r = std::fmod (x, 1.0f);
                       return r < 0.0f ? r + 1.0f : r;
                   }),
               0);

    CrushTable table;
    table.setSteps (crushSteps (8.0f));
    const std::vector<float> samples { -1.0f,
                                       -0.0f,
                                       0.0f,
                                       0.5f / 255.0f,
                                       0.75f,
                                       1.0f,
                                       16.0f,
                                       17.0f,
                                       -1e10f,
                                       1e30f,
                                       std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN() };
    EXPECT_EQ (laneMismatches<Floats2> (
                   samples, [&] (Floats2 x) { return table.crush (x, live); },
                   [] (float x) { return crushWithSteps (x, crushSteps (8.0f)); }),
               0);
}
