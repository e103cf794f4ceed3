/*
 * Checks that random draws are repeatable for a seed and stay within their documented ranges.
 * RandomGenerator objects each carry their own stream, while the static Random calls share one.
 * The range tests use fixed seeds and many draws, so they are repeatable while still reaching the
 * limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/math/Random.h"
#include "engine/math/RandomGenerator.h"

using engine::Random;
using engine::RandomGenerator;

TEST(Random, SameSeedRepeatsTheSequence) {
    RandomGenerator a(42), b(42), c(43);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const float va = a.value();
        EXPECT_EQ(va, b.value());
        // Equal seeds must match on every draw. Different seeds may coincide by chance, so a count
        // above 90 of 100 is enough.
        differences += va != c.value();
    }
    EXPECT_GT(differences, 90);

    a.Seed(7);
    b.Seed(7);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
    EXPECT_EQ(RandomGenerator().NextUInt(),
              RandomGenerator(RandomGenerator::kDefaultSeed).NextUInt());
}

TEST(Random, SharedStreamIsSeedable) {
    // Both kinds of draw advance the shared stream, so the replay has to make them in the same
    // order.
    Random::Seed(5);
    const float first = Random::value();
    const int second = Random::Range(0, 100);
    Random::Seed(5);
    EXPECT_EQ(Random::value(), first);
    EXPECT_EQ(Random::Range(0, 100), second);
}

TEST(Random, IntegerRangeExcludesMax) {
    struct Row {
        int min, max, lowest, highest;
    };
    // The reversed row {3, 0} still excludes the second argument, giving 1, 2 or 3.
    const Row rows[] = {
        {0, 3, 0, 2}, {-2, 2, -2, 1}, {2500, 2504, 2500, 2503},
        {5, 5, 5, 5},  // empty range gives min
        {3, 0, 1, 3},  // reversed: (max, min]
    };
    RandomGenerator rng(1);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max);
        std::set<int> seen;
        // With at most four possible values, 2000 draws make a missed one practically impossible,
        // so the set size can be checked exactly.
        for (int i = 0; i < 2000; ++i) {
            seen.insert(rng.Range(r.min, r.max));
        }
        EXPECT_EQ(*seen.begin(), r.lowest);
        EXPECT_EQ(*seen.rbegin(), r.highest);
        EXPECT_EQ(static_cast<int>(seen.size()), r.highest - r.lowest + 1);
    }
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN does not fit in an int, so the width cannot be computed in that type.
        const int v = rng.Range(INT_MIN, INT_MAX);  // full width: no overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatAndGeometricDraws) {
    RandomGenerator rng(9);
    // Start at the opposite ends so that the draws themselves set both extremes.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = rng.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = rng.Range(-3.0f, 5.0f);
        ASSERT_GE(r, -3.0f);
        ASSERT_LE(r, 5.0f);
        ASSERT_LE(rng.insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_LE(rng.insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(rng.onUnitSphere().magnitude(), 1.0f, 1e-5f);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
}

TEST(Random, InsideUnitSphereCoversEveryOctant) {
    RandomGenerator rng(3);
    std::set<int> octants;
    for (int i = 0; i < 200; ++i) {
        const auto p = rng.insideUnitSphere();
        // Packs the three signs into bits 0, 1 and 2, so each octant gets its own number from 0 to
        // 7.
        octants.insert((p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2);
    }
    EXPECT_EQ(octants.size(), 8u);
}
