// Arbitrary bytes as an ffmpeg banner: any line mix must parse without a crash or a hang.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "media/banner_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TVideoFileInfo vfi;
  sonarvo::ParseFFmpegBanner(text.split(QLatin1Char('\n')), vfi);
  sonarvo::ApplyDerivedStreamValues(vfi);
  sonarvo::TimeStrToSeconds(text);
  sonarvo::CodecToExt(text, QStringLiteral("UNSUPPORTED"));
  sonarvo::ChannelCountOfLayout(text);
  for (int i = 0; i < vfi.NumberOfAudioStreams && i < sonarvo::MAX_AUDIO_STREAMS; ++i)
    sonarvo::StreamChannelCount(vfi.AudioStreams[static_cast<size_t>(i)]);
  return 0;
}
