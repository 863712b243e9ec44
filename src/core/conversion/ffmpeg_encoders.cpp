#include "conversion/ffmpeg_encoders.h"

#include "conversion/tool_output.h"

namespace sonarvo {

namespace {

const QStringList kEncodersArgs = {QStringLiteral("-hide_banner"), QStringLiteral("-encoders")};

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
  const TToolOutput out = ToolOutput(ffmpegPath, kEncodersArgs);
  const QSet<QString> names = out.ExitCode == 0 ? ParseEncoderList(out.Lines) : QSet<QString>();
  return names.isEmpty() || names.contains(codec);
}

void PrefetchEncoderList(const QString& ffmpegPath) { PrefetchToolOutput(ffmpegPath, kEncodersArgs); }

}  // namespace sonarvo
