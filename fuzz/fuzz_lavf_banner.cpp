// Arbitrary bytes as a media file probed in this process by libavformat, as the file list's
// analysis does, then read by the banner parser. The first byte picks the name the input goes
// by (its extension counts in libavformat's probe): WMA, MP4, FLAC, Ogg, Opus, MP3, AAC, WAV or
// none. libavformat is not instrumented, so the coverage that guides this target is ours: the
// log capture, the layout guess and the parser.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "media/banner_parser.h"
#include "media/lavf_banner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString kNames[] = {QStringLiteral("/in/fuzz.wma"),  QStringLiteral("/in/fuzz.m4a"),
                                   QStringLiteral("/in/fuzz.flac"), QStringLiteral("/in/fuzz.ogg"),
                                   QStringLiteral("/in/fuzz.opus"), QStringLiteral("/in/fuzz.mp3"),
                                   QStringLiteral("/in/fuzz.aac"),  QStringLiteral("/in/fuzz.wav"),
                                   QStringLiteral("/in/fuzz")};
  if (size < 1) return 0;
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QStringList lines = sonarvo::LavfBannerLines(bytes, kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))]);
  sonarvo::TVideoFileInfo vfi;
  sonarvo::ParseFFmpegBanner(lines, vfi);
  sonarvo::ApplyDerivedStreamValues(vfi);
  return 0;
}
