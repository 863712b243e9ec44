#pragma once
// Everything known about one input media file, as a plain value record with fixed
// capacities, and the text forms used for sizes, durations and large integers.
#include <QString>
#include <array>
#include <cstdint>

namespace sonarvo {

constexpr int MAX_STREAM_LINES = 256;  // StreamsStr entries; index 255 stays empty
constexpr int MAX_STREAM_LINES_USED = 255;
constexpr int MAX_VIDEO_STREAMS = 10;
constexpr int MAX_AUDIO_STREAMS = 98;
constexpr int MAX_CHAPTERS = 256;

struct TSTreamInfoStr {
  bool StreamExists = false;
  QString Str1;  // the whole banner line, trimmed
  bool operator==(const TSTreamInfoStr&) const = default;
};

struct TVideoStreamInfo {
  bool Exists = false;
  QString Codec;
  QString CodecID;
  QString Profile;
  QString PixelFormat;
  double DAR = 0;
  QString DARStr;
  QString ScanType;
  uint16_t Width = 0;
  uint16_t Height = 0;
  int32_t Bitrate = 0;  // kbit/s
  double FPS = 0;
  double BitsPerPixel = 0;
  uint32_t Frames = 0;
  int64_t StreamSize = 0;  // bytes
  QString StreamSizeStr;
  uint8_t StreamSizeInPercent = 0;
  QString EncodedLibrary;
  uint8_t StreamIndex = 0;
  bool operator==(const TVideoStreamInfo&) const = default;
};

struct TAudioStreamInfo {
  bool Exists = false;
  QString Codec;    // descriptive codec text
  QString CodecID;  // container codec identifier
  QString CodecFF;  // FFmpeg's short codec name
  QString Profile;
  int32_t SamplingRate = 0;  // Hz
  uint8_t Channels = 0;
  QString ChannelsStr;
  uint8_t BitsPerSample = 0;
  uint32_t Frames = 0;
  int32_t Bitrate = 0;  // kbit/s
  QString BitrateMode;
  QString Language;
  int32_t VideoDelay = 0;  // ms
  int64_t StreamSize = 0;  // bytes
  QString StreamSizeStr;
  uint8_t StreamSizeInPercent = 0;
  QString EncodedLibrary;
  uint8_t StreamIndex = 0;
  int32_t DurationMs = 0;
  // FFmpeg's words for the decoded stream, as its banner gives them: "5.1(side)",
  // "10 channels"; "s32 (24 bit)", "fltp". Empty when unknown.
  QString ChannelLayout;
  QString SampleFormat;
  bool operator==(const TAudioStreamInfo&) const = default;
};

struct TMediaChapter {
  QString Title;
  QString IDStr;
  QString StartTimeStr;
  QString EndTimeStr;
  int32_t StartTimeMs = -1;
  int32_t EndTimeMs = -1;
  int32_t DurationMs = -1;  // -1: unknown
  bool Exists = false;
  bool operator==(const TMediaChapter&) const = default;
};

struct TVideoFileInfo {
  // A growable string: long paths are kept whole rather than cut at a fixed buffer size.
  QString FileName;
  int64_t FileSize = 0;
  uint32_t Seconds = 0;
  double Duration = 0;  // ms
  QString DurationStr;
  uint32_t Start = 0;
  QString Format;
  QString FormatInfo;
  int32_t OverallBitrate = 0;  // kbit/s
  std::array<TSTreamInfoStr, MAX_STREAM_LINES> StreamsStr{};
  std::array<TVideoStreamInfo, MAX_VIDEO_STREAMS> VideoStreams{};
  std::array<TAudioStreamInfo, MAX_AUDIO_STREAMS> AudioStreams{};
  uint8_t NumberOfAudioStreams = 0;
  uint8_t NumberOfVideoStreams = 0;
  uint16_t NumberOfDataStreams = 0;
  QString EncodedApplication;
  bool MenuExists = false;
  std::array<TMediaChapter, MAX_CHAPTERS> Chapters{};
  int32_t ChapterCount = 0;
  QString MediaInfoFull;
  bool operator==(const TVideoFileInfo&) const = default;
};

void ClearVideoFileInfo(TVideoFileInfo& vfi);

// How many entries of each array a consumer may read.
inline int StoredAudioStreams(const TVideoFileInfo& vfi) {
  return vfi.NumberOfAudioStreams < MAX_AUDIO_STREAMS ? vfi.NumberOfAudioStreams : MAX_AUDIO_STREAMS;
}
inline int StoredVideoStreams(const TVideoFileInfo& vfi) {
  return vfi.NumberOfVideoStreams < MAX_VIDEO_STREAMS ? vfi.NumberOfVideoStreams : MAX_VIDEO_STREAMS;
}

// " 5 bytes", "1.50 KB", "-2.00 KB", "3.25 MB", "1.00 GB"; always "." as decimal mark.
QString FileSizeToStr(int64_t size);
// "hh:mm:ss" (bShort, rounded to the nearest second) or "hh:mm:ss.zzz".
QString MsToTimeStr(int64_t ms, bool bShort);
// Decimal text with sep before every group of three digits from the right.
QString IntToStrEx(int64_t value, QChar sep = QLatin1Char(' '));

}  // namespace sonarvo
