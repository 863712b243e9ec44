#pragma once
// Style files (".vsf"): INI text with
//   [Style]           Name=<the style's name>  Base=<a Qt style, for example Fusion>
//   [Palette]         <QPalette role>=#RRGGBB  (Window, WindowText, Base, Text, Button, ...)
//   [PaletteDisabled] the same roles for disabled controls (optional)
//   [StyleSheet]      File=<a Qt style sheet beside the style file> (optional)
// The core keeps palettes as role name -> TColor; the GUI turns them into a QPalette.
#include <QMap>
#include <QString>
#include <QStringList>

#include "config/app_params.h"

namespace sonarvo {

inline const QString WINDOWS_STYLE_NAME = QStringLiteral("Windows");
inline const QString STYLE_FILE_EXT = QStringLiteral(".vsf");
inline const QString DEFAULT_STYLE_BASE = QStringLiteral("Fusion");

using TStylePalette = QMap<QString, TColor>;  // canonical role name -> colour

struct TStyleData {
  QString Name;
  QString Base;  // Qt style; empty for the platform's own look
  TStylePalette Palette;
  TStylePalette DisabledPalette;
  QString StyleSheet;  // the style sheet's text, empty when none
  QString FileName;    // the style file, empty for the platform's own look
};

// The QPalette colour roles a style file may set, in their canonical spelling.
const QStringList& PaletteRoleNames();
// The canonical spelling of a role name given in any letter case; empty when unknown.
QString CanonicalPaletteRole(const QString& role);

// "#RRGGBB" (blanks around allowed) as a TColor; false for anything else.
bool ParseHtmlColor(const QString& text, TColor& color);
QString HtmlColor(TColor color);  // "#RRGGBB"

class TIniFile;

// The name, base and palettes of a style file's text (no style sheet, no file name); false,
// with style untouched, without a usable [Style] Name.
bool StyleFromIni(const TIniFile& ini, TStyleData& style);

// Reads a style file. False, with style untouched, when the file is missing, too large to be
// a style file, or has no usable [Style] Name. Unknown roles and malformed colours are
// skipped; a missing Base gives Fusion; a style sheet is read only from beside the file.
bool LoadStyleFile(const QString& fileName, TStyleData& style);
bool IsValidStyleFile(const QString& fileName);

}  // namespace sonarvo
