/*
 * Checks BitwiseFlag, a set of 31 flags that converts to and from an int. Flag i stands for bit i,
 * which leaves the sign bit out and makes INT_MAX the value with all flags set. Flags are read and
 * written through the index operator, and the tests compare the result with the int value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "core/BitwiseFlag.h"

namespace {

// 28 zeros and "101" make 31 digits, with flag 30 first.
TEST(BitwiseFlag, ToStringShowsFlagsFromTheTopThenTheValue) {
    EXPECT_EQ(BitwiseFlag::FromInt(5).ToString(), std::string(28, '0') + "101=5");
    EXPECT_EQ(BitwiseFlag().ToString(), std::string(31, '0') + "=0");
    EXPECT_EQ(BitwiseFlag::FromInt(INT_MAX).ToString(), std::string(31, '1') + "=2147483647");
}

TEST(BitwiseFlag, IntRoundTripsForNonNegativeValues) {
    // The two hex patterns set alternate bits, so together they cover both states of each flag.
    for (int value : {0, 1, 2, 5, 1 << 30, 0x2AAAAAAA, 0x55555555, INT_MAX}) {
        BitwiseFlag f = BitwiseFlag::FromInt(value);
        EXPECT_EQ(f.ToInt(), value);
        for (int i = 0; i < BitwiseFlag::CAPACITY; ++i)
            EXPECT_EQ(f[i], ((value >> i) & 1) == 1) << value << " bit " << i;
    }
    // The shifted value of a negative number stays negative, so no flag is odd.
    for (int value : {-1, -5, INT_MIN}) EXPECT_EQ(BitwiseFlag::FromInt(value).ToInt(), 0) << value;
}

TEST(BitwiseFlag, SetGetAndReset) {
    BitwiseFlag f;
    f[0] = true;
    f[30] = true;
    // This copies the value, so clearing flag 0 later leaves flag 3 set.
    f[3] = f[0];
    EXPECT_EQ(f.ToInt(), 1 + 8 + (1 << 30));
    f[0] = false;
    EXPECT_FALSE(f[0]);
    EXPECT_TRUE(f[3]);
    f.ResetAll();
    EXPECT_EQ(f.ToInt(), 0);
}

TEST(BitwiseFlag, OutOfRangeIndexThrowsAndChangesNothing) {
    BitwiseFlag f = BitwiseFlag::FromInt(6);
    const BitwiseFlag& constF = f;
    for (int index : {31, -1, 1000, INT_MIN}) {
        const std::string expected = std::to_string(index) + "is out of range";
        try {
            f[index] = true;
            ADD_FAILURE() << "no throw for " << index;
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        // The cast forces a read, so the check holds whether indexing or reading throws.
        EXPECT_THROW((void)static_cast<bool>(constF[index]), std::out_of_range);
    }
    EXPECT_EQ(f.ToInt(), 6);
}

// Negative exponents give 1, and 31 throws because 2^31 does not fit in an int.
TEST(BitwiseFlag, PowTwo) {
    EXPECT_EQ(BitwiseFlag::PowTwo(-3), 1);
    EXPECT_EQ(BitwiseFlag::PowTwo(0), 1);
    EXPECT_EQ(BitwiseFlag::PowTwo(1), 2);
    EXPECT_EQ(BitwiseFlag::PowTwo(10), 1024);
    EXPECT_EQ(BitwiseFlag::PowTwo(30), 1 << 30);
    EXPECT_THROW(BitwiseFlag::PowTwo(31), std::out_of_range);
}

}  // namespace
