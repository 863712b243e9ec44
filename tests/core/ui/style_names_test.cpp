/*
 * Checks the four style-name predicates against one table of names and expected answers.
 */
#include "ui/style_names.h"

#include <gtest/gtest.h>

using namespace sonarvo;

// The table pins edge cases: an empty name counts as Windows, a padded " windows10 " as nothing,
// "Tablet Dark" is not dark while "TabletDark" is, and "Auric" and "carbon.vsf" are dark as well
// as their own family.
TEST(StyleNames, FirstWordDecides) {
  const struct {
    const char* name;
    bool windows, dark, auric, carbon;
  } cases[] = {
      {"", true, false, false, false},
      {"Windows", true, false, false, false},
      {" windows10 ", false, false, false, false},
      {"Charcoal Dark Slate", false, true, false, false},
      {"Tablet Dark", false, false, false, false},
      {"TabletDark", false, true, false, false},
      {"Auric", false, true, true, false},
      {"carbon.vsf", false, true, false, true},
      {"Jet:blue", false, true, false, false},
      {"Cobalt XEMedia", false, true, false, false},
      {"Luna", false, false, false, false},
  };
  for (const auto& c : cases) {
    const QString n = QString::fromUtf8(c.name);
    EXPECT_EQ(IsWindowsStyle(n), c.windows) << c.name;
    EXPECT_EQ(IsDarkStyle(n), c.dark) << c.name;
    EXPECT_EQ(IsAuricStyle(n), c.auric) << c.name;
    EXPECT_EQ(IsCarbonStyle(n), c.carbon) << c.name;
  }
}
