/*
 * Reads style files and converts colours between "#RRGGBB" text and TColor. LoadStyleFile checks
 * the file's size, lets StyleFromIni take the name, base and both palettes from the INI text, then
 * reads an optional style sheet that must lie beside the file. ReadPalette keeps only keys that
 * CanonicalPaletteRole knows whose values ParseHtmlColor accepts. Each loader fills a local
 * TStyleData and copies it to the caller only on success, so a failure leaves the caller's data as
 * it was.
 */
#include "ui/style_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>

#include "config/ini_file.h"

namespace sonarvo {

namespace {

// Style files are a few kilobytes; anything far larger is not one and is not read into memory.
constexpr qint64 kMaxStyleFileSize = 1024 * 1024;
// The same cap for the style sheet, checked before the sheet is read.
constexpr qint64 kMaxStyleSheetSize = 1024 * 1024;

// True when any character is in Unicode's control category, such as a tab or a line break; an
// empty string gives false.
bool HasControlChars(const QString& s) {
  for (const QChar c : s)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

TStylePalette ReadPalette(const TIniFile& ini, const QString& section) {
  TStylePalette palette;
  // Keys are trimmed and matched without regard to case, so "window" and "Window" both land on
  // "Window" and the later one in ReadSectionKeys' order wins. Unknown roles and values that are
  // not "#RRGGBB" are dropped without error.
  for (const QString& key : ini.ReadSectionKeys(section)) {
    const QString role = CanonicalPaletteRole(key.trimmed());
    TColor color = 0;
    if (!role.isEmpty() && ParseHtmlColor(ini.ReadString(section, key, QString()), color))
      palette.insert(role, color);
  }
  return palette;
}

QString ReadStyleSheet(const QString& styleFile, const QString& sheetName) {
  // Only a file beside the style file: the name's directory part is ignored.
  const QString name = QFileInfo(sheetName.trimmed()).fileName();
  // An empty name comes from a blank value or one ending in a separator; ".." would name the
  // parent directory. For example "../x/dark.qss" is reduced to "dark.qss" and looked for beside
  // the style file.
  if (name.isEmpty() || name == QLatin1String("..")) return QString();
  const QFileInfo sheet(QFileInfo(styleFile).absoluteDir(), name);
  // isFile rejects directories and missing files, and the size is checked before anything is read.
  if (!sheet.isFile() || sheet.size() > kMaxStyleSheetSize) return QString();
  QFile f(sheet.absoluteFilePath());
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return DecodeTextFileBytes(f.readAll());
}

}  // namespace

const QStringList& PaletteRoleNames() {
  static const QStringList roles = {
      QStringLiteral("Window"),          QStringLiteral("WindowText"),  QStringLiteral("Base"),
      QStringLiteral("AlternateBase"),   QStringLiteral("ToolTipBase"), QStringLiteral("ToolTipText"),
      QStringLiteral("PlaceholderText"), QStringLiteral("Text"),        QStringLiteral("Button"),
      QStringLiteral("ButtonText"),      QStringLiteral("BrightText"),  QStringLiteral("Light"),
      QStringLiteral("Midlight"),        QStringLiteral("Dark"),        QStringLiteral("Mid"),
      QStringLiteral("Shadow"),          QStringLiteral("Highlight"),   QStringLiteral("HighlightedText"),
      QStringLiteral("Link"),            QStringLiteral("LinkVisited")};
  return roles;
}

QString CanonicalPaletteRole(const QString& role) {
  for (const QString& r : PaletteRoleNames())
    if (r.compare(role, Qt::CaseInsensitive) == 0) return r;
  return QString();
}

bool ParseHtmlColor(const QString& text, TColor& color) {
  const QString t = text.trimmed();
  // Exactly a "#" and six digits: "#FFF", "0x1A2B3C" and "#1A2B3C4" are all refused.
  if (t.size() != 7 || t[0] != QLatin1Char('#')) return false;
  for (int i = 1; i < 7; ++i)
    if (t[i].unicode() > 127 || !std::isxdigit(static_cast<unsigned char>(t[i].toLatin1()))) return false;
  // Six hex digits fit in 24 bits, so the conversion cannot fail here. "#1A2B3C" gives 0x1A2B3C:
  // red 0x1A, green 0x2B, blue 0x3C.
  const uint rgb = t.mid(1).toUInt(nullptr, 16);
  color = RGBColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
  return true;
}

QString HtmlColor(TColor color) {
  // Swaps TColor's low byte and bits 16-23 into RRGGBB order; green stays. For example 0x3C2B1A
  // becomes 0x1A2B3C, written "#1A2B3C", upper case and padded to six digits.
  const uint rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

bool StyleFromIni(const TIniFile& ini, TStyleData& style) {
  const QString name = ini.ReadString(QStringLiteral("Style"), QStringLiteral("Name"), QString()).trimmed();
  // A style needs a name, since the manager finds styles by it.
  if (name.isEmpty() || HasControlChars(name)) return false;
  TStyleData s;
  s.Name = name;
  s.Base = ini.ReadString(QStringLiteral("Style"), QStringLiteral("Base"), QString()).trimmed();
  // A blank base or one with control characters falls back to the default base rather than failing
  // the file.
  if (s.Base.isEmpty() || HasControlChars(s.Base)) s.Base = DEFAULT_STYLE_BASE;
  s.Palette = ReadPalette(ini, QStringLiteral("Palette"));
  s.DisabledPalette = ReadPalette(ini, QStringLiteral("PaletteDisabled"));
  style = s;
  return true;
}

bool LoadStyleFile(const QString& fileName, TStyleData& style) {
  const QFileInfo fi(fileName);
  // The size is checked before TIniFile parses the file.
  if (!fi.isFile() || fi.size() > kMaxStyleFileSize) return false;
  const TIniFile ini(fileName);
  TStyleData s;
  if (!StyleFromIni(ini, s)) return false;
  const QString sheet = ini.ReadString(QStringLiteral("StyleSheet"), QStringLiteral("File"), QString());
  // A sheet that is missing or unreadable only leaves StyleSheet empty; the style still loads.
  if (!sheet.trimmed().isEmpty()) s.StyleSheet = ReadStyleSheet(fileName, sheet);
  s.FileName = fi.absoluteFilePath();
  style = s;
  return true;
}

// A full load, including reading the style sheet, with the result thrown away.
bool IsValidStyleFile(const QString& fileName) {
  TStyleData unused;
  return LoadStyleFile(fileName, unused);
}

}  // namespace sonarvo
