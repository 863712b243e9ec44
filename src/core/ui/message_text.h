#pragma once
#include <QString>

namespace sonarvo {

// Turns a translatable text into a message: the two-character sequences "\n" and "\t"
// become a line break and a tab, then the first "%s" takes the first value and the next
// "%s" after it the second. A missing value is the empty text.
QString FormatMessageText(const QString& text, const QString& value1 = QString(),
                          const QString& value2 = QString());

}  // namespace sonarvo
