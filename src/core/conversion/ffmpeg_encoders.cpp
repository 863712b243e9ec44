#include "conversion/ffmpeg_encoders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "conversion/console_group.h"
#include "conversion/console_runner.h"

namespace sonarvo {

namespace {

const QStringList kEncodersArgs = {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")};

QMutex g_ListsMutex;
QHash<QString, QSet<QString>> g_Lists;  // program file -> its encoders (empty: unknown)

QString ProgramKey(const QString& path) {
  const QFileInfo fi(path);
  return fi.absoluteFilePath() + QLatin1Char('\n') + QString::number(fi.size()) + QLatin1Char('\n') +
         QString::number(fi.lastModified().toMSecsSinceEpoch());
}

// nullopt-like: -1 unknown, 0 no, 1 yes.
int KnownAnswer(const QString& key, const QString& codec) {
  QMutexLocker lock(&g_ListsMutex);
  const auto it = g_Lists.constFind(key);
  if (it == g_Lists.constEnd()) return -1;
  return it->isEmpty() || it->contains(codec) ? 1 : 0;
}

void Remember(const QString& key, uint32_t exitCode, const QStringList& lines) {
  QMutexLocker lock(&g_ListsMutex);
  g_Lists.insert(key, exitCode == 0 ? ParseEncoderList(lines) : QSet<QString>());
}

}  // namespace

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
  const QString key = ProgramKey(ffmpegPath);
  const int known = KnownAnswer(key, codec);
  if (known >= 0) return known == 1;
  QStringList lines;
  Remember(key, RunConsoleProcess(ffmpegPath, kEncodersArgs, &lines), lines);
  return KnownAnswer(key, codec) == 1;
}

TEncoderProbe::TEncoderProbe() = default;
TEncoderProbe::~TEncoderProbe() = default;

void TEncoderProbe::Start(const QString& ffmpegPath) {
  FPath = ffmpegPath;
  FKey = ProgramKey(ffmpegPath);
  FLines.clear();
  FId = 0;
  if (KnownAnswer(FKey, QString()) >= 0) return;
  FGroup = std::make_unique<TConsoleGroup>();
  try {
    FId = FGroup->Start(ffmpegPath, kEncodersArgs, &FLines);
  } catch (const EOSError&) {
    FGroup.reset();  // Has asks again in the foreground, where a failure is the run's to report
  }
}

bool TEncoderProbe::Has(const QString& codec) {
  if (FGroup && FId > 0) {
    uint32_t code = 0;
    while (FGroup->IsRunning(FId))
      for (const TConsoleGroup::TExit& e : FGroup->Wait(50))
        if (e.Id == FId) code = e.ExitCode;
    Remember(FKey, code, FLines);
    FGroup.reset();
    FId = 0;
  }
  if (FPath.isEmpty()) return true;
  return FFmpegHasEncoder(FPath, codec);
}

}  // namespace sonarvo
