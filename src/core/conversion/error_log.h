#pragma once
// The error log of a conversion run: one entry per failed job, naming the file, FFmpeg's
// exit code and its filtered console output. The window shows and edits these lines.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace sonarvo {

// The lines of one entry. errorNo 0 leaves out the "Error # n" heading and its underline.
QStringList ErrorLogEntryLines(const QString& text, int errorNo, const QDateTime& when);

// The entry text of a failed conversion: "File no 3 "/a/x.wma" is probably damaged!",
// "ExitCode: 1", then the console lines.
QString FailedJobEntryText(int rowPosition, const QString& inputPath, uint32_t exitCode,
                           const QStringList& consoleLines);

// The heading of that entry as a translatable text: the first "%s" takes the row position and
// the quoted input ("3 "/a/x.wma""), the second the output.
inline QString DefaultOutputNotWrittenText() {
  return QStringLiteral("File no %s: the output \"%s\" was not written!");
}

// The entry of a job whose FFmpeg ended well but whose output is not there or not complete
// (nothing written, a full disk, a failed move): "File no 3 "/a/x.wma": the output
// "/b/x.mp3" was not written!", the reason, "ExitCode: 0", then the console lines.
QString NotWrittenEntryText(int rowPosition, const QString& inputPath, const QString& outputPath,
                            const QString& reason, uint32_t exitCode, const QStringList& consoleLines,
                            const QString& headingText = DefaultOutputNotWrittenText());

class TErrorLog {
 public:
  void AddErrorLogEntry(const QString& text, int errorNo, const QDateTime& when = QDateTime::currentDateTime());
  void Clear();
  const QStringList& Lines() const { return FLines; }
  void SetLines(const QStringList& lines) { FLines = lines; }  // the user's edits; no OnChanged
  // Called after an entry was added or the log was emptied (a window showing it follows).
  std::function<void()> OnChanged;
  QString Text() const { return FLines.join(QLatin1Char('\n')); }
  // UTF-8 with CR LF line ends; false with errorText when the file cannot be written.
  bool SaveToFile(const QString& fileName, QString* errorText = nullptr) const;

 private:
  QStringList FLines;
};

}  // namespace sonarvo
