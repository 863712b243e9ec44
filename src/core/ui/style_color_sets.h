#pragma once
// The colours that the program's own drawing (file grid, folding panels, header panels,
// link labels, progress bar, volume slider) uses under each visual style family. The family
// is chosen by the first word of the style's name (see style_names.h).
#include <QList>
#include <QPair>
#include <QString>
#include <array>

#include "config/app_params.h"

namespace sonarvo {

// Positions in a TStyleColorSet.
enum TStyleColorEntry : int {
  // File grid.
  sceGridBackground = 0,
  sceGridHeader = 1,            // also the corner boxes
  sceGridHeaderLines = 2,       // also the upper corner box's border
  sceGridHeaderText = 3,
  sceGridCell = 4,
  sceGridLines = 5,
  sceGridCellText = 6,
  sceGridSelectedText = 7,
  sceGridSelection = 8,
  sceGridSelectionNoFocus = 9,
  sceUnused10 = 10,             // no style sets 10 and 11
  sceUnused11 = 11,
  sceGridUncheckedRow = 12,     // background of rows whose check box is cleared
  sceFooterBackground = 13,
  sceFooterSplitter = 14,
  sceListPanel = 15,
  sceFooterBorder = 16,         // also the lower corner box's border
  sceIndicatorBackground = 17,  // row indicator column
  sceIndicatorLines = 18,
  sceIndicatorSelectedLines = 19,
  sceIndicatorHotBackground = 20,
  sceIndicatorHotTriangle = 21,
  sceSortedColumn = 22,
  // Folding panels of the settings area.
  scePanelBody = 23,
  scePanelHeaderFrom = 24,
  scePanelHeaderTo = 25,
  scePanelBorder = 26,
  scePanelHotBorder = 27,
  scePanelHotBlend = 28,        // blend partner of the hot header gradient
  scePanelHeaderText = 29,
  scePanelHotHeader = 30,
  scePanelToggle = 31,
  scePanelHotToggle = 32,
  // Header panels.
  sceHeaderPanelBody = 33,
  sceHeaderPanelHeader = 34,
  sceHeaderPanelBorder = 35,    // border and header line
  // Secondary windows.
  sceWindowBackground = 36,
  sceWindowText = 37,
  sceWindowFrame = 38,
  // Link labels.
  sceLink = 39,
  sceLinkHot = 40,
  sceLinkDown = 41,
  sceLinkDisabled = 42,
  sceLinkVisited = 43,
  // Progress bar.
  sceProgressBackground = 44,
  sceProgressBorder = 45,
  sceProgressText = 46,
  sceProgressLevel0From = 47,
  sceProgressLevel0To = 48,
  sceProgressLevel1From = 49,
  sceProgressLevel1To = 50,
  sceProgressLevel2From = 51,
  sceProgressLevel2To = 52,
  // Volume slider.
  sceSliderProgress = 53,
  sceSliderTrack = 54,
  sceSliderTrackBorder = 55,
  sceSliderThumb = 56,
  sceSliderThumbBorder = 57,
  sceSliderHotThumb = 58,
  sceSliderHotThumbBorder = 59,
  sceSliderTicks = 60,
  sceSliderSigns = 61,
};

constexpr int STYLE_COLOR_SET_SIZE = 62;
using TStyleColorSet = std::array<TColor, STYLE_COLOR_SET_SIZE>;

// Positions in StyleColorSets(), in the stored order.
enum TStyleColorSetId : int {
  scsAuric,
  scsCarbon,
  scsCharcoal,
  scsIceberg,
  scsLuna,
  scsSilver,
  scsSlate,
  scsTabletDark,
  scsWindows,
  scsCobalt,
};
constexpr int STYLE_COLOR_SET_COUNT = 10;
using TStyleColorSets = std::array<TStyleColorSet, STYLE_COLOR_SET_COUNT>;

// The process-wide sets. Filled with FillStyleColorSets on first use; the GUI may overwrite
// the WINDOWS entry with the colours its controls were designed with, so that returning to
// the platform's look restores them.
TStyleColorSets& StyleColorSets();

// Refills every set from the fixed tables (the WINDOWS set included).
void FillStyleColorSets(TStyleColorSets& sets);

// The fixed table of one family.
TStyleColorSet DefaultStyleColorSet(TStyleColorSetId id);

// The family of a style name: its first word picks the set; GLOSSY and JET borrow CHARCOAL;
// WINDOWS, the empty name and every unknown name give WINDOWS.
TStyleColorSetId StyleColorSetIdOf(const QString& styleName);

// A copy of the set for a style name, from StyleColorSets().
TStyleColorSet GetStyleColorSet(const QString& styleName);

// The palette roles of a style file that must show the colour set's entry, so that the
// framework-drawn controls and the program's own drawing agree.
const QList<QPair<QString, TStyleColorEntry>>& PaletteColorSetRoles();

}  // namespace sonarvo
