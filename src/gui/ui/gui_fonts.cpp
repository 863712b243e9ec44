/*
 * Picks the text views' monospace font: the first of three preferred families that is installed,
 * matched case-insensitively, with that family's own point size, else the system's fixed font.
 */
#include "ui/gui_fonts.h"

#include <QFontDatabase>

namespace sonarvo {

TFontParams ChooseMonospaceFont(const QStringList& families, const QFont& systemFixed) {
  static const struct {
    const char* Family;
    int Size;
  } kChoices[] = {{"Fira Mono", 9}, {"Consolas", 10}, {"Courier New", 9}};
  for (const auto& c : kChoices)
    if (families.contains(QLatin1String(c.Family), Qt::CaseInsensitive)) return {QLatin1String(c.Family), c.Size};
  // pointSize is -1 when the font is sized in pixels; 9 points is used then.
  const int size = systemFixed.pointSize() > 0 ? systemFixed.pointSize() : 9;
  return {systemFixed.family(), size};
}

TFontParams ChooseMonospaceFont() {
  return ChooseMonospaceFont(QFontDatabase::families(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

}  // namespace sonarvo
