/*
 * Picks the grid-line colour of selected cells and darkens a style colour channel by channel in
 * integer arithmetic.
 */
#include "filelist/grid_colors.h"

namespace sonarvo {

TColor DarkenColor(TColor c, bool bDarkStyle) {
  const int keepPercent = bDarkStyle ? 74 : 90;
  // In whole numbers, so that a half (229.5) rounds to the even neighbour exactly.
  const auto part = [keepPercent](TColor v) {
    const int n = static_cast<int>(v & 0xFF) * keepPercent;
    int q = n / 100;
    const int r = n % 100;
    // A remainder of exactly 50 rounds toward the even quotient. For example, 255 at 90 percent
    // gives 22950, so q is 229 and r is 50; 229 is odd, so the channel becomes 230.
    if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
    return static_cast<uint8_t>(q);
  };
  return RGBColor(part(c), part(c >> 8), part(c >> 16));
}

TColor SelectedCellLineColor(bool bFocused, int selectedCount, TColor listSelection, TColor setSelection,
                             TColor setSelectionNoFocus, bool bDarkStyle) {
  if (!bFocused) return DarkenColor(setSelectionNoFocus, bDarkStyle);
  if (selectedCount < 2) return listSelection;
  return DarkenColor(setSelection, bDarkStyle);
}

}  // namespace sonarvo
