// Arbitrary bytes as "ffmpeg -encoders" output: any line mix must parse without a crash.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "conversion/ffmpeg_encoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::ParseEncoderList(text.split(QLatin1Char('\n')));
  return 0;
}
