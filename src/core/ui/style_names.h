#pragma once
// Tests on a visual style's name. Each works on the name's first word: upper-cased and
// trimmed, its first ",", "." and ":" each replaced by a blank, cut before the first blank.
#include <QString>

namespace sonarvo {

QString StyleFirstWord(const QString& styleName);
bool IsWindowsStyle(const QString& styleName);  // empty or WINDOWS: the platform's own look
bool IsDarkStyle(const QString& styleName);
bool IsAuricStyle(const QString& styleName);
bool IsCarbonStyle(const QString& styleName);

}  // namespace sonarvo
