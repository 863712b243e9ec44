#include "conversion/batch_script.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/save_file.h"

namespace sonarvo {

namespace {

bool IsPlainShellChar(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
  return QStringView(u"-_.,:/=+@%").contains(c);
}

// Always single-quoted: the text is taken literally whatever it holds.
QString SingleQuoted(const QString& s) {
  QString body = s;
  body.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + body + QLatin1Char('\'');
}

}  // namespace

QString ShellQuote(const QString& arg) {
  // An empty argument must still be a word of its own; non-ASCII letters are quoted too,
  // which costs nothing and keeps the line safe in any locale.
  if (!arg.isEmpty() && std::all_of(arg.cbegin(), arg.cend(), IsPlainShellChar)) return arg;
  return SingleQuoted(arg);
}

void TBatchScript::Start(const QString& ffmpegPath) {
  FLines = QStringList{QStringLiteral("#!/bin/sh"), QStringLiteral("# UTF-8 encoding"), QString(),
                       QStringLiteral("ffmpeg=") + SingleQuoted(ffmpegPath)};
}

void TBatchScript::AddJob(int jobNo, const QStringList& args) {
  FLines << QStringLiteral("# //////// file ") + QString::number(jobNo) + QLatin1Char(' ') + QString(93, QLatin1Char('/'));
  QString line = QStringLiteral("\"$ffmpeg\"");
  for (const QString& a : args) line += QLatin1Char(' ') + ShellQuote(a);
  FLines << line;
}

void TBatchScript::AddComment(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  FLines << QStringLiteral("# ") + t;
}

void TBatchScript::Finish() { FLines << QString() << QStringLiteral("echo 'Done.'"); }

QString TBatchScript::Text() const { return FLines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

bool TBatchScript::SaveToFile(const QString& fileName, QString* errorText) const {
  // A FIFO or a device (a pipe to another program, /dev/stdout) is written in place.
  const QFileInfo target(fileName);
  const bool bRegular = !target.exists() || target.isFile();
  if (!SaveFileContents(fileName, Text().toUtf8(), errorText)) return false;
  if (!bRegular) return true;
  // Executable for whoever may read it.
  QFileDevice::Permissions p = QFile::permissions(fileName) | QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (p & QFileDevice::ReadGroup) p |= QFileDevice::ExeGroup;
  if (p & QFileDevice::ReadOther) p |= QFileDevice::ExeOther;
  if (!QFile::setPermissions(fileName, p)) {
    if (errorText) *errorText = QStringLiteral("Cannot make \"%1\" executable").arg(fileName);
    return false;
  }
  return true;
}

QString CommandLineWindowText(const QString& ffmpegPath, const QString& paramsOnePass, const QString& ext) {
  QString text = QLatin1Char('"') + ffmpegPath + QLatin1Char('"') + QLatin1Char(' ') + paramsOnePass;
  const qsizetype three = text.indexOf(QLatin1String("   "));
  if (three >= 0) text.replace(three, 3, QStringLiteral(" "));
  const qsizetype placeholder = text.indexOf(QLatin1String("<output_file>"));
  if (placeholder >= 0) text.replace(placeholder, 13, QStringLiteral("output_file") + ext);
  return text;
}

}  // namespace sonarvo
