/*
 * Checks the seeded random streams by drawing from them and testing the results, first for exact
 * repetition and then for range and spread. Local streams carry their own state, so tests that use
 * them don't disturb each other, while the first test also reseeds, saves and restores the one
 * global stream. The statistical checks use fixed seeds, so a given implementation passes or fails
 * the same way on every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceOtherSeedOther) {
    RandomStream a(42), b(42), c(43);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 64; ++i) {
        sa.push_back(a.NextUInt());
        sb.push_back(b.NextUInt());
        sc.push_back(c.NextUInt());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // The global stream follows InitState, and its state can be saved and restored.
    Random::InitState(7);
    float first = Random::Value();
    auto saved = Random::GetState();
    float second = Random::Value();
    Random::InitState(7);
    // Reseeding goes back before the first draw. Restoring then lands just after it, so the next
    // value must be the second, not the first again.
    EXPECT_EQ(Random::Value(), first);
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), second);
}

TEST(Random, SequenceIsPinned) {
    // Replays from a seed must survive compiler and library changes: splitmix64 seeding then
    // xoshiro128**, values worked out independently of this code.
    RandomStream s(12345);
    EXPECT_EQ(s.NextUInt(), 0x89f4befdu);
    EXPECT_EQ(s.NextUInt(), 0x94e95a78u);
    EXPECT_EQ(s.NextUInt(), 0x7a8293bcu);
    RandomStream fresh;
    RandomStream byDefault(RandomStream::kDefaultSeed);
    EXPECT_EQ(fresh.NextUInt(), byDefault.NextUInt());
}

TEST(Random, IntRangeExcludesTopAndCoversAll) {
    RandomStream s(1);
    std::vector<int> hits(5, 0);
    for (int i = 0; i < 5000; ++i) {
        int v = s.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        ++hits[static_cast<std::size_t>(v - 3)];
    }
    for (int h : hits) EXPECT_GT(h, 800);  // about 1000 each
    EXPECT_EQ(s.Range(5, 5), 5);
    // An empty or reversed integer range gives back its first argument instead of failing.
    EXPECT_EQ(s.Range(5, 2), 5);
    EXPECT_EQ(s.Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        int v = s.Range(INT32_MIN, INT32_MAX);  // the span overflows int
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, FloatRangesAndShapes) {
    RandomStream s(99);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = s.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float r = s.Range(0.1f, 0.7f);
        ASSERT_GE(r, 0.1f);
        ASSERT_LE(r, 0.7f);
        // Reversed float bounds still span -5 to 5, unlike the integer overload, which returns its
        // first argument.
        float rr = s.Range(5.0f, -5.0f);
        ASSERT_GE(rr, -5.0f);
        ASSERT_LE(rr, 5.0f);
        ASSERT_LE(glm::length(s.InsideUnitSphere()), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(s.InsideUnitCircle()), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(s.OnUnitSphere()), 1.0f, 1e-5f);
        ASSERT_NEAR(glm::length(s.OnUnitCircle()), 1.0f, 1e-5f);
        ASSERT_NEAR(glm::length(s.Rotation()), 1.0f, 1e-5f);
    }
    // The mean of 20000 even draws strays by about 0.29 / sqrt(20000) = 0.002, so 0.01 leaves
    // ample room.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_EQ(s.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, DirectionsAreSpreadEvenly) {
    RandomStream s(5);
    glm::vec3 meanSphere(0), meanRot(0);
    int upperHalf = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::vec3 d = s.OnUnitSphere();
        meanSphere += d;
        if (d.y > 0) ++upperHalf;
        meanRot += s.Rotation() * glm::vec3(0, 0, 1);
    }
    // Even directions cancel out: the mean of 20000 unit vectors is about 1 / sqrt(20000) = 0.007
    // long.
    EXPECT_LT(glm::length(meanSphere / float(n)), 0.03f);
    EXPECT_LT(glm::length(meanRot / float(n)), 0.03f);
    EXPECT_NEAR(upperHalf / double(n), 0.5, 0.02);
}
