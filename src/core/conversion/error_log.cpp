/*
 * Builds the error log's entry texts and keeps the log as a list of lines. FailedJobEntryText and
 * NotWrittenEntryText compose an entry's body, and AddErrorLogEntry wraps it through
 * ErrorLogEntryLines with a heading, the date and a closing rule before appending it. SaveToFile
 * writes the lines out. Adding or clearing calls OnChanged when it is set, but SetLines does not.
 */
#include "conversion/error_log.h"

#include <QLocale>

#include "platform/save_file.h"
#include "ui/message_text.h"

namespace sonarvo {

QStringList ErrorLogEntryLines(const QString& text, int errorNo, const QDateTime& when) {
  QStringList lines;
  if (errorNo > 0) {
    lines << QStringLiteral("Error # %1").arg(errorNo);
    lines << QString(10, QLatin1Char('-'));
  }
  // A default-constructed QLocale is the application's default locale, so the date and time texts
  // differ from one machine to another.
  const QLocale loc;
  lines << QStringLiteral("Date & Time: ") + loc.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" / ") +
               loc.toString(when.time(), QLocale::LongFormat);
  QString body = text;
  // CR LF ends become LF first, so split leaves no stray CR at a line's end. A text ending in a
  // newline gives a last empty line before the rule.
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines << body.split(QLatin1Char('\n'));
  lines << QString(69, QLatin1Char('-'));
  return lines;
}

QString FailedJobEntryText(int rowPosition, const QString& inputPath, uint32_t exitCode,
                           const QStringList& consoleLines) {
  QStringList lines;
  lines << QStringLiteral("File no %1 \"%2\" is probably damaged!").arg(rowPosition).arg(inputPath);
  lines << QStringLiteral("ExitCode: %1").arg(exitCode);
  lines << consoleLines;
  return lines.join(QLatin1Char('\n'));
}

QString NotWrittenEntryText(int rowPosition, const QString& inputPath, const QString& outputPath,
                            const QString& reason, uint32_t exitCode, const QStringList& consoleLines,
                            const QString& headingText) {
  QStringList lines;
  lines << FormatMessageText(headingText, QStringLiteral("%1 \"%2\"").arg(rowPosition).arg(inputPath), outputPath);
  if (!reason.isEmpty()) lines << reason;
  lines << QStringLiteral("ExitCode: %1").arg(exitCode);
  lines << consoleLines;
  return lines.join(QLatin1Char('\n'));
}

void TErrorLog::AddErrorLogEntry(const QString& text, int errorNo, const QDateTime& when) {
  FLines << ErrorLogEntryLines(text, errorNo, when);
  if (OnChanged) OnChanged();
}

void TErrorLog::Clear() {
  FLines.clear();
  if (OnChanged) OnChanged();
}

bool TErrorLog::SaveToFile(const QString& fileName, QString* errorText) const {
  QByteArray bytes;
  // Every line, the last one included, ends with CR LF, whatever line ends the text had when it
  // was added.
  for (const QString& l : FLines) bytes += l.toUtf8() + "\r\n";
  return SaveFileContents(fileName, bytes, errorText);
}

}  // namespace sonarvo
