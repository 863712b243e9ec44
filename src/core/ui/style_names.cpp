/*
 * Reduces a style name to its upper-cased first word and tests that word against fixed names.
 */
#include "ui/style_names.h"

namespace sonarvo {

QString StyleFirstWord(const QString& styleName) {
  QString s = styleName.toUpper().trimmed();
  for (const QChar c : {QLatin1Char(','), QLatin1Char('.'), QLatin1Char(':')}) {
    const int at = s.indexOf(c);
    // Only the first of each of these is replaced: "Auric.Dark" becomes "AURIC DARK" and then
    // "AURIC".
    if (at >= 0) s[at] = QLatin1Char(' ');
  }
  const int blank = s.indexOf(QLatin1Char(' '));
  return blank >= 0 ? s.left(blank) : s;
}

bool IsWindowsStyle(const QString& styleName) {
  const QString w = StyleFirstWord(styleName);
  // An empty or blank name counts as the platform's own look.
  return w.isEmpty() || w == QLatin1String("WINDOWS");
}

bool IsDarkStyle(const QString& styleName) {
  static const char* const kDark[] = {"AURIC", "CARBON", "CHARCOAL", "TABLETDARK", "COBALT",
                                      "GLOSSY", "GLOW", "ONYX", "JET"};
  const QString w = StyleFirstWord(styleName);
  for (const char* d : kDark)
    if (w == QLatin1String(d)) return true;
  return false;
}

bool IsAuricStyle(const QString& styleName) { return StyleFirstWord(styleName) == QLatin1String("AURIC"); }
bool IsCarbonStyle(const QString& styleName) { return StyleFirstWord(styleName) == QLatin1String("CARBON"); }

}  // namespace sonarvo
