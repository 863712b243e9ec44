/*
 * Checks the comma-separated text form of a column's layout. ngColumnInfoToIniStr writes position,
 * width and a 0/1 visible flag with no blanks. ngTryIniStrToColumnInfo reads such text back, and
 * on any malformed text it returns false and leaves the record as it was.
 */
#include "config/column_layout.h"

#include <gtest/gtest.h>

using namespace sonarvo;

namespace {

TEST(ColumnLayout, WritesPositionWidthAndFlagWithoutBlanks) {
  TColumnInfo ci;
  ci.Position = 7;
  ci.Width = 70;
  ci.Visible = true;
  EXPECT_EQ(ngColumnInfoToIniStr(ci), "7,70,1");
  ci.Position = -1;
  ci.Visible = false;
  EXPECT_EQ(ngColumnInfoToIniStr(ci), "-1,70,0");
}

TEST(ColumnLayout, ParsesOnlyThreeIntegers) {
  const struct {
    const char* text;
    bool ok;
    int position, width;
    bool visible;
  } cases[] = {
      {"7,70,1", true, 7, 70, true},
      {" 3 , 120 , 0 ", true, 3, 120, false},  // blanks removed
      {"1,50,2", true, 1, 50, true},           // any non-zero flag shows the column
      {"0x2,0x10,0", true, 2, 16, false},
      {"3,120", false, 0, 0, false},
      {"3,120,0,1", false, 0, 0, false},
      {"3,abc,1", false, 0, 0, false},
      {"", false, 0, 0, false},
      {",,", false, 0, 0, false},
      {"3,99999999999,1", false, 0, 0, false},
      {"3;120;1", false, 0, 0, false},
  };
  for (const auto& c : cases) {
    TColumnInfo ci;
    // Each record starts at 11/22/true so a rejected text can be told from one that overwrote the
    // fields. Hex such as 0x10 reads as 16, and a width too large for an int, like 99999999999, is
    // refused.
    ci.Position = 11;
    ci.Width = 22;
    ci.Visible = true;
    EXPECT_EQ(ngTryIniStrToColumnInfo(QString::fromLatin1(c.text), ci), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(ci.Position, c.position) << c.text;
      EXPECT_EQ(ci.Width, c.width) << c.text;
      EXPECT_EQ(ci.Visible, c.visible) << c.text;
    } else {
      EXPECT_EQ(ci.Position, 11) << c.text;  // a rejected text keeps the current layout
      EXPECT_EQ(ci.Width, 22) << c.text;
    }
  }
}

}  // namespace
