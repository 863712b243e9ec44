#pragma once
// The colours of the file list's cells that depend on the row: the frame drawn around
// selected rows and the grey of unchecked rows.
#include "config/app_params.h"

namespace sonarvo {

// Each of red, green and blue reduced by 10 percent of its value (26 percent for a dark style,
// where a 10 percent step would hardly show).
TColor DarkenColor(TColor c, bool bDarkStyle);

// The grid lines of a selected cell. With the input focus on the list: the list's own selection
// colour while fewer than two rows are selected (the frame disappears into the selection),
// else the style's selection colour darkened; without the focus, the style's colour for a
// selection without focus darkened. So several selected rows read as one framed block.
TColor SelectedCellLineColor(bool bFocused, int selectedCount, TColor listSelection, TColor setSelection,
                             TColor setSelectionNoFocus, bool bDarkStyle);

// The text of an unchecked row under a dark style; a light style uses the desktop's colour for
// inactive text.
constexpr TColor UNCHECKED_TEXT_DARK = RGBColor(130, 130, 130);

}  // namespace sonarvo
