/*
 * Turns colour texts into TColor values, scales colour components, and works out how each
 * profile-list entry is drawn. ColorTextToColor picks one of three parsers from the text's first
 * characters; each parser writes its result only on success, and white stands in for anything that
 * fails. cbProfileNewDrawItem applies its colours in a fixed order: the style's base colours, then
 * the profile's own, then the equal-colour guard, the selection colours and the style darkening.
 * The gradient and top line are all derived from the background that comes out of that order.
 */
#include "config/profile_colors.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "ui/style_names.h"

namespace sonarvo {

namespace {

// TColor keeps red in the low byte and blue in bits 16 to 23, so 0x0000FF is pure red.
int Red(TColor c) { return static_cast<int>(c & 0xFF); }
int Green(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

// Clamping before the cast makes 300 become 255 instead of wrapping to 44.
TColor FromComponents(int r, int g, int b) {
  return RGBColor(static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
                  static_cast<uint8_t>(std::clamp(b, 0, 255)));
}

bool IsHexText(const QString& s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
        !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
      return false;
  return true;
}

bool HoldsHexLetter(const QString& s) {
  for (const QChar c : s) {
    const QChar u = c.toUpper();
    if (u >= QLatin1Char('A') && u <= QLatin1Char('F')) return true;
  }
  return false;
}

bool AllDecimalDigits(const QString& s) {
  if (s.isEmpty()) return false;
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// "#RRGGBB" or "#RGB".
bool ParseHash(const QString& hex, TColor& out) {
  if (!IsHexText(hex)) return false;
  QString six;
  if (hex.size() == 6) {
    six = hex;
  } else if (hex.size() == 3) {
    // Each digit is doubled, so "F0A" becomes "FF00AA".
    for (const QChar c : hex) six += QString(2, c);
  } else {
    return false;
  }
  bool ok = false;
  // The text is in RRGGBB order, the reverse of TColor, so the high byte of v is red here.
  const uint v = six.toUInt(&ok, 16);
  if (!ok) return false;
  out = FromComponents(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                       static_cast<int>(v & 0xFF));
  return true;
}

// A TColor value in hexadecimal: blue in the high byte.
bool ParseTColorHex(QString s, TColor& out) {
  s.remove(QLatin1Char(' '));
  if (s.startsWith(QLatin1Char('$')))
    s = s.mid(1);
  else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    s = s.mid(2);
  // Eight digits still fit a uint, so leading zeros such as "00FF0000" pass; the range check below
  // rejects anything above six significant digits.
  if (!IsHexText(s) || s.size() > 8) return false;
  bool ok = false;
  const uint v = s.toUInt(&ok, 16);
  // "FF0000" gives 0xFF0000, which TColor reads as pure blue.
  if (!ok || v > 0xFFFFFF) return false;
  out = static_cast<TColor>(v);
  return true;
}

// "r, g, b", "r g b", "rgb(r, g, b)".
bool ParseComponents(QString s, TColor& out) {
  s = s.trimmed();
  // "rgb(1, 2, 3)" is reduced first to "(1, 2, 3)" and then to "1, 2, 3"; "rgb 1 2 3" without
  // parentheses is accepted too.
  if (s.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive)) s = s.mid(3).trimmed();
  if (s.startsWith(QLatin1Char('('))) {
    if (!s.endsWith(QLatin1Char(')'))) return false;
    s = s.mid(1, s.size() - 2);
  }
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  const QStringList parts = s.trimmed().split(separators, Qt::SkipEmptyParts);
  if (parts.size() != 3) return false;
  int rgb[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // At most three digits keeps toInt from overflowing before the 255 check.
    if (!AllDecimalDigits(parts[i]) || parts[i].size() > 3) return false;
    rgb[i] = parts[i].toInt();
    if (rgb[i] > 255) return false;
  }
  out = FromComponents(rgb[0], rgb[1], rgb[2]);
  return true;
}

}  // namespace

// The branch order matters. A bare number such as "255" has only digits and is read as hexadecimal
// 0x255. "255 0 0" has spaces and no hex letter, so it reaches the components parser. "12 AB"
// holds a hex letter and is read as hexadecimal with its blanks removed.
TColor ColorTextToColor(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  TColor c = kColorWhite;
  bool parsed = false;
  if (t.startsWith(QLatin1Char('#'))) {
    parsed = ParseHash(t.mid(1), c);
  } else if (t.startsWith(QLatin1String("rgb"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('('))) {
    // Checked before the hexadecimal forms: "rgb" holds the letter b.
    parsed = ParseComponents(t, c);
  } else if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
             HoldsHexLetter(t) || AllDecimalDigits(t)) {
    parsed = ParseTColorHex(t, c);
  } else if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char(' '))) {
    parsed = ParseComponents(t, c);
  }
  if (!parsed) c = kColorWhite;
  if (ok) *ok = parsed;
  return c;
}

// Example: a component of 200 darkened by 26 percent becomes 200 - 52 = 148.
TColor DarkenColor(TColor c, int percent) {
  return FromComponents(Red(c) - Red(c) * percent / 100, Green(c) - Green(c) * percent / 100,
                        Blue(c) - Blue(c) * percent / 100);
}

// Example: a component of 250 lightened by 4 percent becomes 260, which is clamped to 255.
TColor LightenColor(TColor c, int percent) {
  return FromComponents(Red(c) + Red(c) * percent / 100, Green(c) + Green(c) * percent / 100,
                        Blue(c) + Blue(c) * percent / 100);
}

TProfileEntryLook cbProfileNewDrawItem(const TProfileEntryDrawInput& in) {
  TProfileEntryLook look;
  look.Text = in.Entry == 2 ? in.ExtractAudioStreamText : in.EntryText;
  look.bBold = in.Entry == 1;

  const QString style = StyleFirstWord(in.StyleName);
  TColor bg = RGBColor(91, 91, 91);
  TColor fg = RGBColor(255, 255, 255);
  if (style == QLatin1String("AURIC")) {
    bg = RGBColor(63, 63, 63);
    fg = RGBColor(220, 220, 220);
  } else if (style == QLatin1String("CARBON")) {
    bg = RGBColor(25, 25, 25);
    fg = RGBColor(220, 220, 220);
  } else if (style == QLatin1String("CHARCOAL")) {
    bg = RGBColor(35, 35, 35);
    fg = RGBColor(220, 220, 220);
  } else if (style == QLatin1String("ICEBERG") || style == QLatin1String("LUNA") || style == QLatin1String("SILVER") ||
             style == QLatin1String("SLATE")) {
    bg = RGBColor(255, 255, 255);
    fg = in.SystemWindowText;
  } else if (style == QLatin1String("TABLETDARK")) {
    bg = RGBColor(44, 50, 78);
    fg = RGBColor(220, 220, 220);
  } else if (style == QLatin1String("COBALT")) {
    bg = RGBColor(4, 7, 14);
    fg = RGBColor(255, 255, 255);
  }

  // A profile whose colours are both still white keeps the style's colours.
  if (in.Entry >= 2 && (in.ProfileBgColor != kColorWhite || in.ProfileFontColor != kColorWhite)) {
    bg = in.ProfileBgColor;
    fg = in.ProfileFontColor;
  }
  // Text in its own background colour would be invisible.
  if (bg == fg) {
    bg = RGBColor(51, 51, 51);
    fg = RGBColor(230, 230, 230);
  }
  // This comes after the equal-colour guard, so a selected entry always shows white on the
  // selection red.
  if (in.bSelected) {
    bg = RGBColor(217, 98, 98);
    fg = kColorWhite;
  }
  // The darkening comes after selection, so a selected entry is darkened too in these styles.
  if (style == QLatin1String("COBALT") || style == QLatin1String("TABLETDARK"))
    bg = DarkenColor(bg, 26);
  else if (IsDarkStyle(in.StyleName))
    bg = DarkenColor(bg, 10);

  look.Background = bg;
  look.TextColor = fg;
  // A selected entry fades darker towards the bottom; any other entry starts slightly lighter at
  // the top.
  if (in.bSelected) {
    look.GradientTop = bg;
    look.GradientBottom = DarkenColor(bg, 15);
  } else {
    look.GradientTop = LightenColor(bg, 4);
    look.GradientBottom = bg;
  }
  look.TextTop = in.bOpenList ? 2 : 3;
  // Either line-break character switches the text from centred to wrapped from the top.
  look.bWordWrap = look.Text.contains(QLatin1Char('\n')) || look.Text.contains(QLatin1Char('\r'));
  look.bTopLine = in.bOpenList;
  look.TopLineColor = DarkenColor(bg, 6);
  return look;
}

}  // namespace sonarvo
