#include "conversion/ffmpeg_encoders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "conversion/console_runner.h"

namespace sonarvo {

// Encoders:
//  V..... = Video
//  A..... = Audio
//  ------
//  A....D flac                 FLAC (Free Lossless Audio Codec)
//  A..... libopus              libopus Opus (codec opus)
QSet<QString> ParseEncoderList(const QStringList& lines) {
  QSet<QString> names;
  bool bTable = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1String("------"))) {
      bTable = true;
      continue;
    }
    if (!bTable) continue;
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The flags column is six characters: type, then five capability letters or dots.
    if (words.size() < 2 || words[0].size() != 6) continue;
    names.insert(words[1]);
  }
  return names;
}

bool FFmpegHasEncoder(const QString& ffmpegPath, const QString& codec) {
  static QMutex mutex;
  static QHash<QString, QSet<QString>> lists;
  const QFileInfo fi(ffmpegPath);
  const QString key = fi.absoluteFilePath() + QLatin1Char('\n') + QString::number(fi.size()) + QLatin1Char('\n') +
                      QString::number(fi.lastModified().toMSecsSinceEpoch());
  {
    QMutexLocker lock(&mutex);
    const auto it = lists.constFind(key);
    if (it != lists.constEnd()) return it->isEmpty() || it->contains(codec);
  }
  QStringList lines;
  const uint32_t code = RunConsoleProcess(ffmpegPath, {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")},
                                          &lines);
  const QSet<QString> names = code == 0 ? ParseEncoderList(lines) : QSet<QString>();
  QMutexLocker lock(&mutex);
  lists.insert(key, names);
  return names.isEmpty() || names.contains(codec);
}

}  // namespace sonarvo
