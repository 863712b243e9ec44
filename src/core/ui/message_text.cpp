#include "ui/message_text.h"

namespace sonarvo {

QString FormatMessageText(const QString& text, const QString& value1, const QString& value2) {
  QString s = text;
  s.replace(QLatin1String("\\n"), QLatin1String("\n"));
  s.replace(QLatin1String("\\t"), QLatin1String("\t"));
  for (const QString* v : {&value1, &value2}) {
    const int at = s.indexOf(QLatin1String("%s"));
    if (at < 0) break;
    s.replace(at, 2, *v);
  }
  return s;
}

}  // namespace sonarvo
