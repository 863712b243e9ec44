/*
 * Checks how FFmpeg's console output is read. Progress lines become time, elapsed seconds,
 * percent, size, bitrate and speed texts against a known duration. The console log loses banner
 * and decoder noise. Write failures of the output are recognised among the final lines. The tests
 * feed hand-written lines to ParseFFmpegProgress, FilterConsoleOutput and OutputWriteFailed, so no
 * FFmpeg process runs.
 */
#include "conversion/ffmpeg_output.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace sonarvo;

namespace {

TEST(FFmpegProgress, ProgressLineFields) {
  // Elapsed is whole seconds and percent is elapsed against the duration: 32.65 s gives 33, and 33
  // of 190 s gives 17; 300 of 190 s is capped at 100; a zero duration gives 0. Sizes are scaled by
  // 1024, so 2048kB gives 2.00 MB and 9999kB gives 9.76 MB.
  const struct {
    const char* line;
    int64_t duration;
    const char* time;
    int64_t elapsed;
    int percent;
    const char* size;
    const char* bitrate;
    const char* speed;
  } cases[] = {
      {"size=     512kB time=00:00:32.65 bitrate= 128.5kbits/s speed=65.3x", 190, "00:00:32.65", 33, 17, "512.00 KB",
       "128.5 kbits/s", "65.3x"},
      {"size=    2048kB time=00:01:35.50 bitrate= 175.6kbits/s speed=40x", 190, "00:01:35.50", 96, 51, "2.00 MB",
       "175.6 kbits/s", "40x"},
      {"size=    9999kB time=00:05:00.00 bitrate= 1kbits/s speed=1x", 190, "00:05:00.00", 300, 100, "9.76 MB",
       "1 kbits/s", "1x"},
      {"size=N/A time=00:00:01.20 bitrate=N/A speed=2.4x", 0, "00:00:01.20", 1, 0, "N/A", "N/A speed=2.4x", "2.4x"},
      {"size=  10kB time=00:00:05.00", 10, "", -1, 0, "10.00 KB", "", ""},  // no blank after the time
      {"frame=  10 fps=0.0 q=-0.0 size=  1kB time=00:00:00.50 bitrate=  16.4kbits/s speed=1.2x", 1, "00:00:00.50", 0, 0,
       "1.00 KB", "16.4 kbits/s", "1.2x"},
  };
  for (const auto& c : cases) {
    // The non-progress line ahead of the progress line shows that the parser looks past other
    // lines to find it.
    const TFFmpegProgress p = ParseFFmpegProgress({"Stream mapping:", QString::fromLatin1(c.line)}, c.duration);
    EXPECT_TRUE(p.bFound) << c.line;
    EXPECT_EQ(p.TimeText, QString::fromLatin1(c.time)) << c.line;
    EXPECT_EQ(p.ElapsedSec, c.elapsed) << c.line;
    EXPECT_EQ(p.Percent, c.percent) << c.line;
    EXPECT_EQ(p.SizeText, QString::fromLatin1(c.size)) << c.line;
    EXPECT_EQ(p.BitrateText, QString::fromLatin1(c.bitrate)) << c.line;
    EXPECT_EQ(p.SpeedText, QString::fromLatin1(c.speed)) << c.line;
  }
}

TEST(FFmpegProgress, FirstProgressLineWinsAndFreezeLine) {
  const QStringList lines = {"size= 1kB time=00:00:10.00 bitrate= 1kbits/s speed=1x",
                             "size= 2kB time=00:00:20.00 bitrate= 1kbits/s speed=1x"};
  // 10 s of 100 gives 10, so the earlier of the two lines is the one read.
  EXPECT_EQ(ParseFFmpegProgress(lines, 100).Percent, 10);
  // With no progress line the fields keep their empty values: not found, elapsed -1, percent 0.
  const TFFmpegProgress none = ParseFFmpegProgress({"Press [q] to stop", ""}, 100);
  EXPECT_FALSE(none.bFound);
  EXPECT_EQ(none.ElapsedSec, -1);
  EXPECT_EQ(none.Percent, 0);
  const TFFmpegProgress frozen =
      ParseFFmpegProgress({"MULTIPLE FRAMES IN A PACKET FROM STREAM 0", lines[0]}, 100);
  EXPECT_TRUE(frozen.bFrozen);
  EXPECT_FALSE(frozen.bFound);  // the scan ends at the line, nothing is updated
}

TEST(FFmpegProgress, FilterRemovesBannerNoiseAndBlanks) {
  QStringList console = {
      "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers",
      "  built with gcc 12 (Debian 12.2.0-14)",
      "  configuration: --prefix=/usr",
      "  libavutil      57. 28.100 / 57. 28.100",
      "  libswresample   4.  7.100 /  4.  7.100",
      "Input #0, asf, from '/a/x.wma':",
      "   ",
      "[h263 @ 0x1] warning, clipping 1 dct coefficients to -127..127",
      "[mp3 @ 0x2] Header missing",
      "Press [q] to stop, [?] for help",
      "warning only",
      "[mpeg4 @ 0x3] ac-tex damaged, concealing",
      "Error while decoding stream #0:0: Invalid data found when processing input",
      "[wmav2 @ 0x4] Invalid data found when processing input",
      "/a/x.wma: Invalid data found when processing input",
      "Conversion failed!",
      "",
  };
  // Bracketed decoder messages go even when their text matches a kept line, as the wmav2 line
  // shows, while a line merely containing "warning" stays.
  FilterConsoleOutput(console);
  // The banner goes, FFmpeg's reason for the failure stays.
  EXPECT_EQ(console, (QStringList{"Input #0, asf, from '/a/x.wma':", "warning only",
                                  "/a/x.wma: Invalid data found when processing input", "Conversion failed!"}));
}

// As FFmpeg 5.1 writes them on a full disk (it exits with 0 when only the end failed).
TEST(FFmpegOutput, WriteFailuresOfTheOutput) {
  const QStringList ok = {"size=      64kB time=00:00:10.09 bitrate=  51.9kbits/s speed=  94x",
                          "video:0kB audio:235kB subtitle:0kB other streams:0kB global headers:0kB"};
  // The normal closing lines of a finished conversion are no write failure.
  EXPECT_FALSE(OutputWriteFailed(ok));
  // Any one of these three lines after a normal run marks the output as failed.
  for (const char* line : {"av_interleaved_write_frame(): No space left on device",
                           "Error writing trailer of /o/.a.part.mp3: No space left on device",
                           "Error closing file /o/.a.part.mp3: Input/output error"})
    EXPECT_TRUE(OutputWriteFailed(ok + QStringList{QString::fromLatin1(line)})) << line;
}

}  // namespace
