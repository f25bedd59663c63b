// List positions to engine numbers, for every position of the editor's list.
#include "saver/core/effect_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(ListToEffect, MapsEveryListPosition) {
    const int16_t expected[39] = {8,  4,  0,  5,  1,  21, 23, 20, 22, 12, 11, 32, 33, 3,  2,  18, 19, 10, 9, 14,
                                  13, 16, 15, 6,  17, 28, 29, 30, 31, 25, 24, 27, 26, 35, 36, 38, 37, 34, 7};
    for (int16_t pos = 0; pos < 39; ++pos) EXPECT_EQ(morlo::core::ListToEffect(pos), expected[pos]) << pos;
    for (int16_t pos : {-1, 39, 40, 1000}) EXPECT_EQ(morlo::core::ListToEffect(pos), 0) << pos;
}

}  // namespace
