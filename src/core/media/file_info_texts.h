#pragma once
// What the file information window shows, as plain data: the texts of its value labels, the rows
// of the data-stream table and of the FFprobe tree with their colour kinds. The window and the
// saved report are both built from these functions, so they always agree.
#include <QList>
#include <QString>
#include <QStringList>

#include "config/app_params.h"
#include "media/ffprobe_report.h"
#include "media/video_file_info.h"

namespace sonarvo {

// Colour kinds of the data-stream table and the FFprobe tree.
enum TInfoRowKind : uint8_t {
  irkNone = 0,
  irkFormat = 1,
  irkAudio = 2,
  irkVideo = 3,
  irkChapters = 4,
  irkSubtitle = 5
};

// The background of a row of that kind (irkNone has none: the caller keeps the window colour).
TColor InfoRowColor(TInfoRowKind kind, bool bDarkStyle);

// The translatable captions the window and the report use, with their English defaults. The
// window copies its language record into this before it builds texts.
struct TFileInfoReportStrings {
  QString Report_Info = QStringLiteral("%s - File information report");
  QString Report_File = QStringLiteral("File:");
  QString Report_GeneralInfo = QStringLiteral("GENERAL INFO");
  QString Report_AudioStream = QStringLiteral("AUDIO STREAM");
  QString Report_DataStreams = QStringLiteral("DATA STREAMS:");
  QString lblDataStreams = QStringLiteral("Data streams:");
  QString lblFileSize = QStringLiteral("File size:");
  QString lblDuration = QStringLiteral("Duration:");
  QString lblOverallBitrate = QStringLiteral("Overall bitrate:");
  QString lblFormat = QStringLiteral("Format:");
  QString lblEncodedApplication = QStringLiteral("Encoded application:");
  QString lblNumberOfDataStreams = QStringLiteral("Number of all data streams:");
  QString lblNumberOfAudioStreams = QStringLiteral("Number of audio streams:");
  QString lblAudioCodec = QStringLiteral("Audio codec:");
  QString lblAudioProfile = QStringLiteral("Profile:");
  QString lblAudioBitrate = QStringLiteral("Bitrate:");
  QString lblChannels = QStringLiteral("Channels:");
  QString lblSamplingRate = QStringLiteral("Sampling rate:");
  QString lblBitsPerSample = QStringLiteral("Bits per sample:");
  QString lblAudioFrames = QStringLiteral("Samples:");
  QString lblVideoDelay = QStringLiteral("Video delay:");
  QString lblAudioLanguage = QStringLiteral("Language:");
  QString lblAudioStreamSize = QStringLiteral("Stream size:");
  QString lblAudioEncodedLibrary = QStringLiteral("Encoded library:");
  QString lblAudioStreamIndex = QStringLiteral("Stream index:");
};

// The top strip and the "General info" panel.
struct TGeneralInfoTexts {
  QString FileName;   // the name part; its link target is the full path
  QString Directory;  // the directory part, doubled separators reduced; also its link target
  QString FileSize;   // "1.50 KB (1 536 bytes)"
  QString Duration;
  QString OverallBitrate;  // "128 kbit/s"
  QString Format;          // "ASF (Advanced Systems Format)"
  QString EncodedApplication;
  QString NumberOfDataStreams;
  QString NumberOfAudioStreams;
};
TGeneralInfoTexts GetGeneralInfoTexts(const TVideoFileInfo& vfi);

// The size text of the window: like FileSizeToStr, but a size below 1 KiB is written without
// padding ("5 bytes").
QString FileInfoSizeText(int64_t size);

// The full path the window's two top labels stand for: directory (without a trailing "/." or
// "/"), "/", file name.
QString FileNameFromLabels(const QString& directory, const QString& fileName);

// The "Audio stream" panel for one stream.
struct TAudioStreamTexts {
  QString Codec;        // with " (ID: ...)" when the stream has a codec identifier
  QString CodecPlain;   // without the identifier (the report's form)
  QString Profile;
  QString Bitrate;  // "128 kbit/s  CBR"; empty for 0
  QString Channels;
  QString SamplingRate;  // "44 100 Hz"; empty for 0
  QString BitsPerSample;
  QString Samples;  // "~ 441 000"
  QString VideoDelay;
  QString Language;
  QString StreamSize;  // "1.22 MB (97%)"; empty when unknown
  QString EncodedLibrary;
  QString StreamIndex;
};
TAudioStreamTexts GetAudioStreamTexts(const TAudioStreamInfo& a);

// The stream selector: items "1".."n", the selected item and whether the list is enabled.
struct TAudioStreamSelector {
  QStringList Items;
  int ItemIndex = -1;
  bool bEnabled = false;
};
TAudioStreamSelector GetAudioStreamSelector(const TVideoFileInfo& vfi, int audioStreamNo);

// The MediaInfo page: the report trimmed, and in each line the first run of five blanks
// removed (MediaInfo pads its names to a wide column).
QString MediaInfoPageText(const QString& mediaInfoFull);

// One row of the data-stream table.
struct TDataStreamRow {
  QString Name;     // "Stream #0:1(eng)"
  QString Details;  // "Audio: vorbis, 44100 Hz, stereo, fltp"
  TInfoRowKind Kind = irkNone;
};
// A line with a ":" and a later second ":" splits at that second ":"; any other line lands whole
// in the details with an empty name.
TDataStreamRow SplitStreamLine(const QString& line);
// The kind from the lower-cased text before the first ":" of the details.
TInfoRowKind DataStreamKind(const QString& details);
QList<TDataStreamRow> GetDataStreamRows(const TVideoFileInfo& vfi);
// The table's title: "  Data streams   (FFmpeg)".
QString DataStreamsTitle(const TFileInfoReportStrings& s);

// One row of the FFprobe tree in display order; Level 0 rows are the top nodes and every other
// row belongs to the nearest row above it with a smaller level.
struct TFFProbeTreeRow {
  int Level = 0;
  QString Text;
  TInfoRowKind Kind = irkNone;
};
// The rows the window's FillDetailList puts into its tree, from a read TFFProbe.
QList<TFFProbeTreeRow> GetFFProbeTreeRows(const TFFProbe& probe);

}  // namespace sonarvo
