#pragma once
// The shell script written by "Save shell script...", the command-line window's text, and
// the quoting that turns an argument vector into a line a POSIX shell reads back unchanged.
#include <QString>
#include <QStringList>

namespace sonarvo {

// Single-quotes an argument unless it holds only letters, digits and -_.,:/=+@%.
QString ShellQuote(const QString& arg);

class TBatchScript {
 public:
  // "#!/bin/sh", "# UTF-8 encoding", "", then "ffmpeg='...'".
  void Start(const QString& ffmpegPath);
  // "# //////// file N ///..." and "\"$ffmpeg\" args...".
  void AddJob(int jobNo, const QStringList& args);
  // "# " + text, a comment line (line breaks in text become blanks).
  void AddComment(const QString& text);
  // "" and "echo 'Done.'".
  void Finish();
  const QStringList& Lines() const { return FLines; }
  QString Text() const;  // LF line ends
  // UTF-8, LF, made executable; false with errorText when it cannot be written.
  bool SaveToFile(const QString& fileName, QString* errorText = nullptr) const;

 private:
  QStringList FLines;
};

// The command-line window: "\"<ffmpeg>\" " + Params_OnePass, with the first run of three
// blanks made one and the first "<output_file>" made "output_file" + ext.
QString CommandLineWindowText(const QString& ffmpegPath, const QString& paramsOnePass, const QString& ext);

}  // namespace sonarvo
