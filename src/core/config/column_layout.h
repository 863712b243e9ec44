#pragma once
// The one-line text that keeps a file-list column's layout in the settings file:
// position, width and visible flag, e.g. "7,70,1".
#include <QString>

namespace sonarvo {

// What the settings file needs to know of one column of the file list.
struct TColumnInfo {
  QString Name;        // the column's name, also its settings key, e.g. "colDuration"
  int Index = 0;       // index in the column collection
  int Position = 0;    // display position, 0 = leftmost
  int Tag = 0;         // non-zero marks an internal column, which is not persisted
  QString TagString;
  bool Visible = true;
  int Width = 0;       // pixels
};

// "position,width,1|0" without blanks.
QString ngColumnInfoToIniStr(const TColumnInfo& ci);

// Parses a layout text: every blank removed, exactly three comma-separated signed 32-bit
// integers (position, width, visible flag, any non-zero value meaning shown). On success
// fills Position, Width and Visible and returns true; on failure returns false and leaves
// the record unchanged.
bool ngTryIniStrToColumnInfo(const QString& iniValue, TColumnInfo& ci);

}  // namespace sonarvo
