#pragma once
// Colours of the profile list: the colour texts of a profile's "BgColor"/"FontColor" and the
// colours each list entry is drawn with.
#include <QString>

#include "config/app_params.h"

namespace sonarvo {

inline constexpr TColor kColorWhite = RGBColor(255, 255, 255);

// Parses a colour text (trimmed first):
//   "#RRGGBB", "#RGB" (each digit doubled);
//   "$BBGGRR", "0xBBGGRR", or hexadecimal digits alone ("FF0000" is pure blue): a TColor value
//   with blue in the high byte, blanks ignored;
//   "r, g, b", "r g b" or "rgb(r, g, b)": three decimal components 0 to 255.
// *ok (when given) tells whether the text parsed; anything that does not gives white.
TColor ColorTextToColor(const QString& text, bool* ok = nullptr);

// Each of red, green and blue lowered or raised by its own value times percent / 100
// (integer division), kept within 0 to 255.
TColor DarkenColor(TColor c, int percent);
TColor LightenColor(TColor c, int percent);

// One entry of the profile list as it is to be drawn.
struct TProfileEntryLook {
  QString Text;            // escapes replaced; entry 2 shows the "extract" text
  bool bBold = false;      // the "Default encoder settings" entry
  TColor Background = 0;   // also the closed box's own colour
  TColor TextColor = 0;
  TColor GradientTop = 0;  // vertical fill from top to bottom
  TColor GradientBottom = 0;
  TColor TopLineColor = 0; // one-pixel line along the top edge, open list only
  bool bTopLine = false;
  int TextLeft = 4;
  int TextTop = 2;         // 2 in the open list, 3 in the closed box
  bool bWordWrap = false;  // text holding a line break is wrapped from the top, else centred
  int TabStopChars = 3;
};

struct TProfileEntryDrawInput {
  int Entry = 0;           // list entry: 0 last session, 1 defaults, 2 and up profiles
  QString EntryText;       // the list entry's text (display name with escapes replaced)
  QString StyleName;       // the active visual style's name
  bool bSelected = false;
  bool bOpenList = true;   // drawn in the open list (true) or in the closed box (false)
  TColor ProfileBgColor = kColorWhite;    // the profile's colours, for entries 2 and up
  TColor ProfileFontColor = kColorWhite;
  TColor SystemWindowText = 0;            // the platform's window-text colour
  QString ExtractAudioStreamText = QStringLiteral("Try extract original audio stream");
};

TProfileEntryLook cbProfileNewDrawItem(const TProfileEntryDrawInput& in);

}  // namespace sonarvo
