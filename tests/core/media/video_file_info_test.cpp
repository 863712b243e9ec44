/*
 * Tests for the media record and its text helpers. ClearVideoFileInfo must reset every field,
 * including each chapter slot, whose times become -1. The stream counters may exceed the fixed
 * arrays (98 audio slots, 256 stream texts and chapters), and the Stored functions clamp them to
 * what is actually held. FileSizeToStr, MsToTimeStr and IntToStrEx are each checked against a
 * table of inputs and expected texts.
 */
#include "media/video_file_info.h"

#include <gtest/gtest.h>

using namespace sonarvo;

namespace {

TEST(VideoFileInfo, ClearedRecord) {
  TVideoFileInfo vfi;
  vfi.FileName = QStringLiteral("/a/b.wma");
  vfi.Duration = 5;
  vfi.NumberOfAudioStreams = 120;
  vfi.AudioStreams[97].Codec = QStringLiteral("wmav2");
  // The aggregate's last field, Exists, is set to true so that the clearing has something to
  // reset.
  vfi.Chapters[0] = TMediaChapter{QStringLiteral("t"), QStringLiteral("1"), {}, {}, 0, 10, 10, true};
  vfi.ChapterCount = 1;
  vfi.StreamsStr[3] = TSTreamInfoStr{true, QStringLiteral("Stream #0:0")};
  ClearVideoFileInfo(vfi);
  EXPECT_TRUE(vfi.FileName.isEmpty());
  EXPECT_EQ(vfi.Duration, 0);
  EXPECT_EQ(vfi.NumberOfAudioStreams, 0);
  EXPECT_EQ(vfi.ChapterCount, 0);
  EXPECT_TRUE(vfi.AudioStreams[97].Codec.isEmpty());
  EXPECT_FALSE(vfi.StreamsStr[3].StreamExists);
  // Every chapter slot must come back with Exists false and -1 times, not just the one that was
  // set.
  for (const TMediaChapter& c : vfi.Chapters) {
    EXPECT_FALSE(c.Exists);
    EXPECT_EQ(c.StartTimeMs, -1);
    EXPECT_EQ(c.EndTimeMs, -1);
    EXPECT_EQ(c.DurationMs, -1);
  }
}

TEST(VideoFileInfo, CountersMayExceedCapacity) {
  TVideoFileInfo vfi;
  vfi.NumberOfAudioStreams = 120;
  vfi.NumberOfVideoStreams = 12;
  // 120 audio streams clamp to the 98 stored slots. 12 video streams clamp to 10.
  EXPECT_EQ(StoredAudioStreams(vfi), 98);
  EXPECT_EQ(StoredVideoStreams(vfi), 10);
  vfi.NumberOfAudioStreams = 3;
  EXPECT_EQ(StoredAudioStreams(vfi), 3);
  EXPECT_EQ(vfi.AudioStreams.size(), 98u);
  EXPECT_EQ(vfi.StreamsStr.size(), 256u);
  EXPECT_EQ(vfi.Chapters.size(), 256u);
}

// Expected forms. Values below 1024 are shown in bytes, with a space padding single digits (" 5
// bytes", "- 5 bytes"). KB values have two decimals. 1048575 is still "1024.00 KB", since MB
// starts at 1048576. GB is the largest unit, so INT64_MIN gives "-8589934592.00 GB".
TEST(TextForms, FileSizeToStr) {
  const struct {
    int64_t v;
    const char* s;
  } cases[] = {
      {0, " 0 bytes"},      {5, " 5 bytes"},          {10, "10 bytes"},          {1023, "1023 bytes"},
      {1024, "1.00 KB"},    {1536, "1.50 KB"},        {-2048, "-2.00 KB"},       {-5, "- 5 bytes"},
      {1048575, "1024.00 KB"}, {1048576, "1.00 MB"}, {3407872, "3.25 MB"},      {1073741824, "1.00 GB"},
      {5368709120LL, "5.00 GB"}, {INT64_MIN, "-8589934592.00 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileSizeToStr(c.v), QString::fromLatin1(c.s)) << c.v;
}

// The short form rounds to the nearest second, with a half second rounding up, so 500 gives
// 00:00:01 and 59500 carries into the minute. The long form keeps the milliseconds. Negative times
// show as zero, and hours may exceed two digits.
TEST(TextForms, MsToTimeStr) {
  const struct {
    int64_t ms;
    const char* shortForm;
    const char* longForm;
  } cases[] = {
      {0, "00:00:00", "00:00:00.000"},
      {-5, "00:00:00", "00:00:00.000"},
      {1, "00:00:00", "00:00:00.001"},
      {499, "00:00:00", "00:00:00.499"},
      {500, "00:00:01", "00:00:00.500"},
      {3723500, "01:02:04", "01:02:03.500"},
      {3723499, "01:02:03", "01:02:03.499"},
      {59500, "00:01:00", "00:00:59.500"},  // the rounded second carries into the minute
      {3599999, "01:00:00", "00:59:59.999"},
      {360000000, "100:00:00", "100:00:00.000"},
      {INT32_MAX, "596:31:24", "596:31:23.647"},
      {108000000, "30:00:00", "30:00:00.000"},
      // Totals of long lists go past what 32 bits hold.
      {int64_t{INT32_MAX} + 1000, "596:31:25", "596:31:24.647"},
      {int64_t{3600000} * 100000, "100000:00:00", "100000:00:00.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MsToTimeStr(c.ms, true), QString::fromLatin1(c.shortForm)) << c.ms;
    EXPECT_EQ(MsToTimeStr(c.ms, false), QString::fromLatin1(c.longForm)) << c.ms;
  }
}

// Expected output groups the digits in threes with the given separator, and a minus sign comes
// before the first group.
TEST(TextForms, IntToStrEx) {
  const struct {
    int64_t v;
    char sep;
    const char* s;
  } cases[] = {
      {44100, ' ', "44 100"}, {128, ' ', "128"},     {100, ' ', "100"},         {999999, ' ', "999 999"},
      {1000, ' ', "1 000"},   {0, ' ', "0"},         {-1234567, ',', "-1,234,567"}, {-123, ' ', "-123"},
      {1234567890123LL, '.', "1.234.567.890.123"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToStrEx(c.v, QLatin1Char(c.sep)), QString::fromLatin1(c.s)) << c.v;
}

}  // namespace
