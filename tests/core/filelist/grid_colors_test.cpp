#include "filelist/grid_colors.h"

#include <gtest/gtest.h>

using namespace sonarvo;

namespace {

TEST(GridColors, DarkeningTakesTenPercentOrTwentySixForDarkStyles) {
  EXPECT_EQ(DarkenColor(RGBColor(200, 100, 0), false), RGBColor(180, 90, 0));
  EXPECT_EQ(DarkenColor(RGBColor(255, 128, 64), false), RGBColor(230, 115, 58));  // 229.5 and 57.6 round to even/nearest
  EXPECT_EQ(DarkenColor(RGBColor(100, 50, 200), true), RGBColor(74, 37, 148));
  EXPECT_EQ(DarkenColor(RGBColor(0, 0, 0), true), RGBColor(0, 0, 0));
}

TEST(GridColors, SelectedCellLinesFollowFocusAndSelectionSize) {
  const TColor list = RGBColor(255, 128, 64), set = RGBColor(200, 100, 50), noFocus = RGBColor(100, 200, 0);
  EXPECT_EQ(SelectedCellLineColor(true, 1, list, set, noFocus, false), list);
  EXPECT_EQ(SelectedCellLineColor(true, 2, list, set, noFocus, false), RGBColor(180, 90, 45));
  EXPECT_EQ(SelectedCellLineColor(false, 1, list, set, noFocus, false), RGBColor(90, 180, 0));
  EXPECT_EQ(SelectedCellLineColor(false, 5, list, set, noFocus, true), RGBColor(74, 148, 0));
}

}  // namespace
