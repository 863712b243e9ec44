/*
 * Converts a file-list column's layout to and from the one-line "position,width,flag" text kept in
 * the settings file.
 */
#include "config/column_layout.h"

#include <QStringList>

#include "config/ini_file.h"

namespace sonarvo {

QString ngColumnInfoToIniStr(const TColumnInfo& ci) {
  return QString::number(ci.Position) + QLatin1Char(',') + QString::number(ci.Width) + QLatin1Char(',') +
         (ci.Visible ? QLatin1Char('1') : QLatin1Char('0'));
}

bool ngTryIniStrToColumnInfo(const QString& iniValue, TColumnInfo& ci) {
  QString s = iniValue;
  // Blanks are dropped before splitting, so " 7, 70 ,1" parses as 7, 70 and 1; all three numbers
  // are parsed into locals before any field changes.
  s.remove(QLatin1Char(' '));
  const QStringList parts = s.split(QLatin1Char(','));
  if (parts.size() != 3) return false;
  int position = 0, width = 0, visible = 0;
  if (!TryStrToInt(parts[0], position) || !TryStrToInt(parts[1], width) || !TryStrToInt(parts[2], visible))
    return false;
  ci.Position = position;
  ci.Width = width;
  ci.Visible = visible != 0;
  return true;
}

}  // namespace sonarvo
