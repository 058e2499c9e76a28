/*
 * Checks that SelectedIdsText joins ids with commas and no spaces, in the given order, and gives
 * "" for an empty list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SelectedIds.h"

TEST(SelectedIds, JoinsIdsInListOrder) {
  const std::vector<int64_t> none, one{42}, three{15, 3, 8},
      big{9007199254740993LL, -1};
  EXPECT_EQ(registers::SelectedIdsText(none), "");
  EXPECT_EQ(registers::SelectedIdsText(one), "42");
  EXPECT_EQ(registers::SelectedIdsText(three), "15,3,8");
  EXPECT_EQ(registers::SelectedIdsText(big), "9007199254740993,-1");
}
