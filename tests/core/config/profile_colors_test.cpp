/*
 * Checks the profile colour helpers. ColorTextToColor reads colour texts in several notations, and
 * DarkenColor and LightenColor shift each channel by a percentage. cbProfileNewDrawItem turns a
 * TProfileEntryDrawInput (style, entry number, profile colours, selection and list state) into a
 * TProfileEntryLook. The draw-item expectations are built from the darken and lighten helpers, so
 * those helpers are pinned first.
 */
#include "config/profile_colors.h"

#include <gtest/gtest.h>

using namespace sonarvo;

namespace {

TEST(ProfileColors, ColourTexts) {
  // Each row gives a text, whether it must parse, and the colour expected; every rejected text
  // expects kColorWhite. A leading "#" is read as RRGGBB, and three digits double up, so "#F80"
  // gives FF, 88, 00. A "$" or "0x" prefix, or bare hex, is read as a TColor value whose low byte
  // is red.
  const struct {
    const char* text;
    bool ok;
    TColor color;
  } cases[] = {
      {"#FF0000", true, RGBColor(255, 0, 0)},
      {" #0a1B2c ", true, RGBColor(0x0A, 0x1B, 0x2C)},
      {"#F80", true, RGBColor(0xFF, 0x88, 0x00)},
      {"FF0000", true, RGBColor(0, 0, 255)},  // a TColor value: blue in the high byte
      {"$0000FF", true, RGBColor(255, 0, 0)},
      {"0x00FF00", true, RGBColor(0, 255, 0)},
      {"0x123456", true, static_cast<TColor>(0x123456)},
      {"FF 00 00", true, RGBColor(0, 0, 255)},  // blanks ignored in a hexadecimal value
      {"255", true, static_cast<TColor>(0x255)},  // decimal digits alone are hexadecimal too
      {"rgb(10, 20, 30)", true, RGBColor(10, 20, 30)},
      {"RGB(1,2,3)", true, RGBColor(1, 2, 3)},
      {"rgb 4 5 6", true, RGBColor(4, 5, 6)},
      {"10, 20, 30", true, RGBColor(10, 20, 30)},
      {"10 20 30", true, RGBColor(10, 20, 30)},
      {"(7, 8, 9)", true, RGBColor(7, 8, 9)},
      {"", false, kColorWhite},
      {"#12", false, kColorWhite},
      {"#GGHHII", false, kColorWhite},
      {"#1234567", false, kColorWhite},
      {"rgb(1, 2)", false, kColorWhite},
      {"rgb(1, 2, 3, 4)", false, kColorWhite},
      {"rgb(256, 0, 0)", false, kColorWhite},
      {"rgb(-1, 0, 0)", false, kColorWhite},
      {"rgb(1, 2, 3", false, kColorWhite},
      {"1000000", false, kColorWhite},  // past 24 bits
      {"$", false, kColorWhite},
      {"red", false, kColorWhite},
      {"1.5", false, kColorWhite},
  };
  for (const auto& c : cases) {
    // Starting ok at the opposite of the expected flag makes the check fail if ColorTextToColor
    // leaves the flag untouched.
    bool ok = !c.ok;
    EXPECT_EQ(ColorTextToColor(QString::fromLatin1(c.text), &ok), c.color) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

// The expected values match adding or subtracting the channel times the percent over 100, with the
// fraction dropped. For example, 9 less 10 percent stays 9 because 0.9 truncates to 0, and 217
// less 26 percent is 217 - 56 = 161.
TEST(ProfileColors, DarkenAndLightenByIntegerPercent) {
  EXPECT_EQ(DarkenColor(RGBColor(100, 50, 9), 10), RGBColor(90, 45, 9));
  // The green channel gains 250 * 4 / 100 = 10, which would give 260, so it is capped at 255.
  EXPECT_EQ(LightenColor(RGBColor(100, 250, 9), 4), RGBColor(104, 255, 9));  // kept within 255
  EXPECT_EQ(DarkenColor(RGBColor(217, 98, 98), 26), RGBColor(161, 73, 73));
}

// Builds the draw input for one style and entry with a fixed system text colour of 1,2,3, so light
// styles can be seen passing that colour through as their text colour.
TProfileEntryDrawInput Input(const char* style, int entry) {
  TProfileEntryDrawInput in;
  in.StyleName = QString::fromLatin1(style);
  in.Entry = entry;
  in.EntryText = QStringLiteral("Profile");
  in.SystemWindowText = RGBColor(1, 2, 3);
  return in;
}

TEST(ProfileColors, BaseColoursByStyle) {
  const struct {
    const char* style;
    TColor bg, fg;
  } cases[] = {
      {"Auric", DarkenColor(RGBColor(63, 63, 63), 10), RGBColor(220, 220, 220)},
      {"Carbon", DarkenColor(RGBColor(25, 25, 25), 10), RGBColor(220, 220, 220)},
      {"Charcoal Dark Slate", DarkenColor(RGBColor(35, 35, 35), 10), RGBColor(220, 220, 220)},
      {"Iceberg Classico", RGBColor(255, 255, 255), RGBColor(1, 2, 3)},
      {"Luna", RGBColor(255, 255, 255), RGBColor(1, 2, 3)},
      {"TabletDark", DarkenColor(RGBColor(44, 50, 78), 26), RGBColor(220, 220, 220)},
      {"Cobalt XEMedia", DarkenColor(RGBColor(4, 7, 14), 26), RGBColor(255, 255, 255)},
      {"Windows", RGBColor(91, 91, 91), RGBColor(255, 255, 255)},
      {"Glow", DarkenColor(RGBColor(91, 91, 91), 10), RGBColor(255, 255, 255)},
  };
  // Dark styles expect a darkened background with light grey text; light styles expect white with
  // the system text colour. For every style the gradient runs from the background lightened by 4
  // percent down to the background itself.
  for (const auto& c : cases) {
    const TProfileEntryLook look = cbProfileNewDrawItem(Input(c.style, 3));
    EXPECT_EQ(look.Background, c.bg) << c.style;
    EXPECT_EQ(look.TextColor, c.fg) << c.style;
    EXPECT_EQ(look.GradientTop, LightenColor(c.bg, 4)) << c.style;
    EXPECT_EQ(look.GradientBottom, c.bg) << c.style;
  }
}

TEST(ProfileColors, EntryRules) {
  // White profile colours (the defaults) keep the style's colours.
  TProfileEntryDrawInput in = Input("Windows", 3);
  EXPECT_EQ(cbProfileNewDrawItem(in).Background, RGBColor(91, 91, 91));

  // One non-white profile colour brings both profile colours.
  in.ProfileBgColor = RGBColor(10, 20, 30);
  TProfileEntryLook look = cbProfileNewDrawItem(in);
  EXPECT_EQ(look.Background, RGBColor(10, 20, 30));
  EXPECT_EQ(look.TextColor, kColorWhite);
  // ... but not to the two fixed entries.
  in.Entry = 1;
  look = cbProfileNewDrawItem(in);
  EXPECT_EQ(look.Background, RGBColor(91, 91, 91));
  EXPECT_TRUE(look.bBold);

  // Equal colours would hide the text.
  in = Input("Windows", 4);
  // With background and text both black the text would be invisible, so the look moves to dark
  // grey 51,51,51 with light text 230,230,230.
  in.ProfileBgColor = in.ProfileFontColor = RGBColor(0, 0, 0);
  look = cbProfileNewDrawItem(in);
  EXPECT_EQ(look.Background, RGBColor(51, 51, 51));
  EXPECT_EQ(look.TextColor, RGBColor(230, 230, 230));

  // Selected: red background, white text, darkened gradient; dark styles darken it further.
  in.bSelected = true;
  look = cbProfileNewDrawItem(in);
  EXPECT_EQ(look.Background, RGBColor(217, 98, 98));
  EXPECT_EQ(look.GradientTop, RGBColor(217, 98, 98));
  EXPECT_EQ(look.GradientBottom, DarkenColor(RGBColor(217, 98, 98), 15));
  in.StyleName = "Carbon";
  // For a dark style the selected red is darkened a further 10 percent, giving 217 - 21 = 196 and
  // 98 - 9 = 89 per channel.
  EXPECT_EQ(cbProfileNewDrawItem(in).Background, DarkenColor(RGBColor(217, 98, 98), 10));

  // Open list and closed box.
  in = Input("Windows", 3);
  look = cbProfileNewDrawItem(in);
  EXPECT_TRUE(look.bTopLine);
  EXPECT_EQ(look.TopLineColor, DarkenColor(look.Background, 6));
  EXPECT_EQ(look.TextTop, 2);
  in.bOpenList = false;
  look = cbProfileNewDrawItem(in);
  EXPECT_FALSE(look.bTopLine);
  EXPECT_EQ(look.TextTop, 3);
  EXPECT_EQ(look.TextLeft, 4);

  // Entry 2 always shows the "extract" text; line breaks wrap.
  in = Input("Windows", 2);
  in.ExtractAudioStreamText = "Audiospur extrahieren";
  EXPECT_EQ(cbProfileNewDrawItem(in).Text, "Audiospur extrahieren");
  // Entry 5 shows its own EntryText, and a line break in that text turns word wrap on.
  in.Entry = 5;
  in.EntryText = "Podcast\nmono";
  look = cbProfileNewDrawItem(in);
  EXPECT_EQ(look.Text, "Podcast\nmono");
  EXPECT_TRUE(look.bWordWrap);
}

}  // namespace
