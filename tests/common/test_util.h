#pragma once
// Small helpers shared by the tests: temporary trees and files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "config/app_params.h"

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace sonarvo::test {

// Writes bytes to path, creating missing parent directories.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An executable stand-in file (its content is irrelevant to tool location).
inline bool WriteExecutable(const QString& path) {
  if (!WriteFile(path, "#!/bin/sh\nexit 0\n")) return false;
  return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// An executable script (a stand-in for a tool), e.g. "#!/bin/sh\nexit 0\n".
inline bool WriteScript(const QString& path, const QByteArray& text) {
  if (!WriteFile(path, text)) return false;
  return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// The names in dir (hidden ones included), sorted: what a run left on the disk.
inline QStringList FilesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The layout below exeDir with the machine's own ffmpeg, ffplay, ffprobe and libmediainfo located.
inline void LocateRealTools(sonarvo::TAppParams& ap, const QString& exeDir = QStringLiteral(SONARVO_BIN_DIR)) {
  sonarvo::InitAppParams(ap, exeDir);
  sonarvo::FindFFmpeg(ap);
  sonarvo::FindFFplay(ap);
  sonarvo::FindFFprobe(ap);
  sonarvo::FindMediaInfoDll(ap);
}

// Whether the located tools are all there, naming the missing ones.
inline ::testing::AssertionResult RealToolsFound(const sonarvo::TAppParams& ap) {
  QStringList missing;
  if (ap.ffmpeg.isEmpty()) missing << QStringLiteral("ffmpeg");
  if (ap.ffprobe.isEmpty()) missing << QStringLiteral("ffprobe");
  if (ap.MediaInfoDll.isEmpty()) missing << QStringLiteral("libmediainfo");
  if (missing.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not found: " << missing.join(QStringLiteral(", ")).toStdString();
}

// A process that has ended but is not reaped yet (its parent is gone or busy).
inline bool IsZombie(qint64 pid) {
  const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && stat.mid(close + 2, 1) == "Z";
}

inline QString MediaDir() { return QStringLiteral(SONARVO_MEDIA_DIR); }
inline QString MediaFile(const QString& name) { return MediaDir() + QLatin1Char('/') + name; }

}  // namespace sonarvo::test
