#include "ui/message_text.h"

namespace sonarvo {

QString FormatMessageText(const QString& text, const QString& value1, const QString& value2) {
  QString s = text;
  s.replace(QLatin1String("\\n"), QLatin1String("\n"));
  s.replace(QLatin1String("\\t"), QLatin1String("\t"));
  // The search goes on after the value just put in: a file name may hold "%s" itself.
  qsizetype from = 0;
  for (const QString* v : {&value1, &value2}) {
    const qsizetype at = s.indexOf(QLatin1String("%s"), from);
    if (at < 0) break;
    s.replace(at, 2, *v);
    from = at + v->size();
  }
  return s;
}

}  // namespace sonarvo
