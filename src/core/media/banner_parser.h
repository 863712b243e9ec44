#pragma once
// The full analysis of one input file: FFmpeg's description of its input (the banner),
// then MediaInfo over the same record, then the values neither source gives directly.
// Also the small interpreters that other subsystems share.
#include <QString>
#include <QStringList>

#include "media/video_file_info.h"

namespace sonarvo {

// Runs ffmpegExe with the input alone ("-i", fileName), parses the banner, lets MediaInfo
// (AppParams.MediaInfoDll) fill and override fields, derives the video stream size and the
// single-stream bitrate. A missing input or FFmpeg gives a record with only FileName and
// FileSize. result receives the cleared record with name and size before FFmpeg starts, so
// it holds that when the runner raises EOSError (the program could not be started).
// Without bWithReport MediaInfo's whole-file text is left out (a conversion job needs values only).
void GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe, TVideoFileInfo& result,
                      bool bWithReport = true);
TVideoFileInfo GetVideoFileInfo(const QString& fileName, const QString& ffmpegExe);
// The same in steps, for callers that run FFmpeg themselves (several analyses at once): the
// record with name and size alone (false when the input or FFmpeg is missing: the record stays
// so), FFmpeg's arguments, then the record from the lines FFmpeg wrote.
bool BeginVideoFileInfo(const QString& fileName, const QString& ffmpegExe, TVideoFileInfo& result);
QStringList BannerArgs(const QString& fileName);
void CompleteVideoFileInfo(const QStringList& bannerLines, TVideoFileInfo& result, bool bWithReport);

// The banner part alone, on lines as the console runner collected them: the Duration line
// and the stream lines, stored into vfi (which the caller has cleared).
void ParseFFmpegBanner(const QStringList& lines, TVideoFileInfo& vfi);
// One stream line each, into the next video or audio entry (counters increased first).
void ParseVideoStreamLine(const QString& line, TVideoFileInfo& vfi);
void ParseAudioStreamLine(const QString& line, TVideoFileInfo& vfi);
// What is derived after MediaInfo: the one video stream's size from the audio sizes, and the
// overall bitrate taken as the bitrate of a file's only stream.
void ApplyDerivedStreamValues(TVideoFileInfo& vfi);

// "hh:mm:ss.ff" as seconds; "." or "," as decimal mark, blanks ignored. Without ":" it is 0;
// with one ":" only the hours count ("10:00" is 36000).
double TimeStrToSeconds(const QString& text);
// The file extension (no dot) for an FFmpeg codec name, or defaultExt when unknown.
QString CodecToExt(const QString& codec, const QString& defaultExt);
// maximum when value exceeds it, minimum when below, else the next standard bitrate >= value
// (kbit/s; a value above the whole ladder is returned as it is).
int RoundToStdBitrate(int value, int minimum, int maximum);

// The channel count of one of FFmpeg's channel-layout words ("stereo", "5.1(side)",
// "10 channels"); 0 when it is not one.
int ChannelCountOfLayout(const QString& layout);
// The number of channels of a stream: its own count, else its layout's; 0 when unknown.
int StreamChannelCount(const TAudioStreamInfo& a);
// The sample rate of audio track `track` (from 1): MediaInfo's, else the one in FFmpeg's stream
// line ("44100 Hz"); 0 when neither says.
int StreamSamplingRate(const TVideoFileInfo& info, int track);

}  // namespace sonarvo
