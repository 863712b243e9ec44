/*
 * Gives the report windows their font and the two ways a report leaves them: saving and copying.
 * Both normalise line ends through ToLfLines first. Saving also ends the text with a newline and
 * writes it as UTF-8 through SaveFileContents, warning with the file name and the error when that
 * fails.
 */
#include "components/report_text.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>

#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "platform/save_file.h"

namespace sonarvo {

QFont MonospaceFont() {
  const TFontParams& p = AppParams.MonospaceFont;
  // An empty Name uses the system fixed font and ignores Size.
  if (p.Name.isEmpty()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
  QFont f(p.Name);
  if (p.Size > 0) f.setPointSize(p.Size);
  f.setStyleHint(QFont::Monospace);
  return f;
}

QString ToLfLines(const QString& text) {
  QString s = text;
  // CR LF is replaced first, so each pair becomes one LF, not two.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

bool SaveReportAs(QWidget* parent, IPlatformDialogs& dialogs, const QString& proposed,
                  const QString& filterDescription, const QString& text) {
  const QString file =
      dialogs.GetSaveFileName(parent, proposed, DialogFilter(filterDescription, QStringLiteral("*.txt")),
                              QStringLiteral("txt"));
  if (file.isEmpty()) return false;
  QString error;
  QString lines = ToLfLines(text);
  if (!lines.endsWith(QLatin1Char('\n'))) lines += QLatin1Char('\n');
  if (SaveFileContents(file, lines.toUtf8(), &error)) return true;
  dialogs.Warning(parent, APP_NAME, QStringLiteral("%1\n\n%2").arg(file, error));
  return false;
}

void CopyReport(const QString& text) {
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(ToLfLines(text));
}

}  // namespace sonarvo
