/*
 * Tests the text side of the file information window and its report. SplitStreamLine and
 * GetDataStreamRows turn FFmpeg stream lines into rows with a name, details and a kind.
 * GetGeneralInfoTexts and GetAudioStreamTexts format a TVideoFileInfo's fields for labels,
 * GetAudioStreamSelector builds the audio stream chooser, and GetFFProbeTreeRows flattens a
 * TFFProbe into rows with levels. GetInfoAsText joins these into one CRLF report from a
 * TFileInfoReportInput and reads the file on disk for its CRC32.
 */
#include "media/file_info_texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "auxwindows/file_checksums.h"
#include "media/file_info_report.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// A line is split at its second colon and both parts are trimmed. With fewer than two colons, the
// whole line becomes the details and the name is empty. The kind comes from the first word of the
// details in any letter case, and Data maps to irkNone.
TEST(FileInfoTexts, SplitStreamLine) {
  struct Case {
    const char* line;
    const char* name;
    const char* details;
    TInfoRowKind kind;
  };
  const Case cases[] = {
      {"Stream #0:0(eng): Audio: vorbis, 44100 Hz, stereo, fltp", "Stream #0:0(eng)",
       "Audio: vorbis, 44100 Hz, stereo, fltp", irkAudio},
      {"Stream #0:1: Video: mpeg4 (Simple Profile), yuv420p", "Stream #0:1", "Video: mpeg4 (Simple Profile), yuv420p",
       irkVideo},
      {"Stream #0:2: Subtitle: ass", "Stream #0:2", "Subtitle: ass", irkSubtitle},
      {"Stream #0:3: Data: bin_data", "Stream #0:3", "Data: bin_data", irkNone},
      {"Stream #0:4:AUDIO:x", "Stream #0:4", "AUDIO:x", irkAudio},
      {"Only one: colon", "", "Only one: colon", irkNone},
      {"no colon at all", "", "no colon at all", irkNone},
      {"", "", "", irkNone},
      {" a : b : c ", "a : b", "c", irkNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TDataStreamRow row = SplitStreamLine(QString::fromLatin1(c.line));
    EXPECT_EQ(row.Name, QString::fromLatin1(c.name));
    EXPECT_EQ(row.Details, QString::fromLatin1(c.details));
    EXPECT_EQ(row.Kind, c.kind);
  }
  TVideoFileInfo vfi;
  vfi.StreamsStr[0] = {true, QStringLiteral("Stream #0:0: Audio: wmav2")};
  vfi.StreamsStr[1] = {false, QStringLiteral("Stream #0:9: Audio: hidden")};
  vfi.StreamsStr[4] = {true, QStringLiteral("Stream #0:1: Video: wmv2")};
  // Only entries with StreamExists become rows, so the hidden entry is skipped and the gap before
  // entry 4 does not matter.
  const QList<TDataStreamRow> rows = GetDataStreamRows(vfi);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].Details, QStringLiteral("Video: wmv2"));
  // With no rows, the title is a fixed text.
  EXPECT_EQ(DataStreamsTitle({}), QStringLiteral("  Data streams   (FFmpeg)"));
}

// Builds a record with one WMA audio stream filled in full, shared by the label and report tests.
// MediaInfoFull uses LF and has blank lines at both ends.
TVideoFileInfo SampleRecord(const QString& path) {
  TVideoFileInfo vfi;
  vfi.FileName = path;
  vfi.FileSize = 1536;
  vfi.DurationStr = QStringLiteral("00:00:10.031");
  vfi.OverallBitrate = 1128;
  vfi.Format = QStringLiteral("ASF");
  vfi.FormatInfo = QStringLiteral("Advanced Systems Format");
  vfi.EncodedApplication = QStringLiteral("Lavf59.27.100");
  vfi.NumberOfDataStreams = 1;
  vfi.NumberOfAudioStreams = 1;
  TAudioStreamInfo& a = vfi.AudioStreams[0];
  a.Exists = true;
  a.Codec = QStringLiteral("WMA");
  a.CodecID = QStringLiteral("161");
  a.Profile = QStringLiteral("L2");
  a.Bitrate = 128;
  a.BitrateMode = QStringLiteral("CBR");
  a.Channels = 2;
  a.SamplingRate = 44100;
  a.BitsPerSample = 16;
  a.Frames = 442368;
  a.Language = QStringLiteral("eng");
  a.StreamSizeStr = QStringLiteral("156.74 KB");
  a.StreamSizeInPercent = 97;
  a.StreamIndex = 0;
  vfi.StreamsStr[0] = {true, QStringLiteral("Stream #0:0: Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, 2 channels")};
  vfi.MediaInfoFull = QStringLiteral("\nGeneral\nComplete name                            : x.wma\nFormat      "
                                     "                             : Windows Media\n\n");
  return vfi;
}

TEST(FileInfoTexts, LabelTexts) {
  const TVideoFileInfo vfi = SampleRecord(QStringLiteral("/music//albums/song.wma"));
  const TGeneralInfoTexts g = GetGeneralInfoTexts(vfi);
  EXPECT_EQ(g.FileName, QStringLiteral("song.wma"));
  // The doubled slash is collapsed in the directory label.
  EXPECT_EQ(g.Directory, QStringLiteral("/music/albums"));
  // 1536 / 1024 gives 1.50 KB, and whole numbers group their thousands with a space.
  EXPECT_EQ(g.FileSize, QStringLiteral("1.50 KB (1 536 bytes)"));
  EXPECT_EQ(g.OverallBitrate, QStringLiteral("1 128 kbit/s"));
  EXPECT_EQ(g.Format, QStringLiteral("ASF (Advanced Systems Format)"));
  EXPECT_EQ(g.NumberOfAudioStreams, QStringLiteral("1"));
  // FileNameFromLabels joins the directory and the name and cleans the result. It drops a trailing
  // slash or a lone dot component, but not a dot that ends a directory's own name.
  EXPECT_EQ(FileNameFromLabels(g.Directory, g.FileName), QStringLiteral("/music/albums/song.wma"));
  EXPECT_EQ(FileNameFromLabels(QStringLiteral("/"), QStringLiteral("x.wma")), QStringLiteral("/x.wma"));
  EXPECT_EQ(FileNameFromLabels(QStringLiteral("/a/."), QStringLiteral("x.wma")), QStringLiteral("/a/x.wma"));
  EXPECT_EQ(FileNameFromLabels(QStringLiteral("/a/"), QStringLiteral("x.wma")), QStringLiteral("/a/x.wma"));
  // A directory whose own name ends in a dot keeps it.
  EXPECT_EQ(FileNameFromLabels(QStringLiteral("/m/R.E.M."), QStringLiteral("x.wma")), QStringLiteral("/m/R.E.M./x.wma"));
  const TGeneralInfoTexts dotted = GetGeneralInfoTexts(SampleRecord(QStringLiteral("/m/Vol.2./x.wma")));
  EXPECT_EQ(FileNameFromLabels(dotted.Directory, dotted.FileName), QStringLiteral("/m/Vol.2./x.wma"));
  EXPECT_EQ(FileInfoSizeText(5), QStringLiteral("5 bytes"));
  const TGeneralInfoTexts rel = GetGeneralInfoTexts(SampleRecord(QStringLiteral("song.wma")));
  // A relative file name is resolved against the current directory.
  EXPECT_EQ(FileNameFromLabels(rel.Directory, rel.FileName), QDir::current().absoluteFilePath(QStringLiteral("song.wma")));
  EXPECT_TRUE(GetGeneralInfoTexts(TVideoFileInfo()).Directory.isEmpty());

  // Codec and ID are combined, the bitrate and its mode are joined by two spaces, the sample count
  // gets a leading tilde, and the stream size carries its percentage.
  TAudioStreamTexts a = GetAudioStreamTexts(vfi.AudioStreams[0]);
  EXPECT_EQ(a.Codec, QStringLiteral("WMA (ID: 161)"));
  EXPECT_EQ(a.CodecPlain, QStringLiteral("WMA"));
  EXPECT_EQ(a.Bitrate, QStringLiteral("128 kbit/s  CBR"));
  EXPECT_EQ(a.SamplingRate, QStringLiteral("44 100 Hz"));
  EXPECT_EQ(a.Samples, QStringLiteral("~ 442 368"));
  EXPECT_EQ(a.VideoDelay, QStringLiteral("0 ms"));
  EXPECT_EQ(a.StreamSize, QStringLiteral("156.74 KB (97%)"));

  // Unknown values stay empty rather than showing zeros.
  TAudioStreamInfo empty;
  // A size text of 0 counts as unknown, while Channels and Samples still show 0.
  empty.StreamSizeStr = QStringLiteral("0");
  a = GetAudioStreamTexts(empty);
  EXPECT_EQ(a.Codec, QString());
  EXPECT_EQ(a.Bitrate, QString());
  EXPECT_EQ(a.SamplingRate, QString());
  EXPECT_EQ(a.BitsPerSample, QString());
  EXPECT_EQ(a.StreamSize, QString());
  EXPECT_EQ(a.Channels, QStringLiteral("0"));
  EXPECT_EQ(a.Samples, QStringLiteral("~ 0"));

  // The outer blank lines are trimmed and LF becomes CRLF. The padding before each colon is
  // shortened while the colons stay aligned.
  EXPECT_EQ(MediaInfoPageText(vfi.MediaInfoFull),
            QStringLiteral("General\r\nComplete name                       : x.wma\r\nFormat                      "
                           "        : Windows Media"));
  EXPECT_EQ(MediaInfoPageText(QStringLiteral("  \n ")), QString());
}

// The items are the numbers 1 to N, and ItemIndex is the chosen 1-based stream minus one. The
// selector is enabled only with more than one stream, and a choice out of range gives -1.
TEST(FileInfoTexts, StreamSelector) {
  TVideoFileInfo vfi;
  vfi.NumberOfAudioStreams = 1;
  TAudioStreamSelector s = GetAudioStreamSelector(vfi, 1);
  EXPECT_EQ(s.Items, QStringList{"1"});
  EXPECT_EQ(s.ItemIndex, 0);
  EXPECT_FALSE(s.bEnabled);
  vfi.NumberOfAudioStreams = 3;
  s = GetAudioStreamSelector(vfi, 2);
  EXPECT_EQ(s.Items, (QStringList{"1", "2", "3"}));
  EXPECT_EQ(s.ItemIndex, 1);
  EXPECT_TRUE(s.bEnabled);
  EXPECT_EQ(GetAudioStreamSelector(vfi, 9).ItemIndex, -1);
  vfi.NumberOfAudioStreams = 0;
  s = GetAudioStreamSelector(vfi, 1);
  EXPECT_TRUE(s.Items.isEmpty());
  EXPECT_EQ(s.ItemIndex, -1);
}

TEST(FileInfoTexts, FFprobeTree) {
  // Report sections as ffprobe prints them with -print_format ini.
  TFFProbe probe;
  probe.Format.ParseIniString(QStringLiteral("[format]\nfilename=/a/x.mka\nformat_name=matroska,webm\n"
                                             "[format.tags]\nENCODER=Lavf59\n"));
  probe.Streams.ParseIniString(QStringLiteral(
      "[streams.stream.0]\nindex=0\ncodec_name=vorbis\ncodec_type=audio\n[streams.stream.0.disposition]\ndefault=1\n"
      "[streams.stream.1]\ncodec_type=video\n[streams.stream.1.tags]\nlanguage=eng\n"
      "[streams.stream.2]\ncodec_type=Subtitle\ncodec_name=ass\n"
      "[streams.stream.3]\ncodec_name=bin_data\ncodec_type=data\n"));
  probe.Chapters.ParseIniString(QStringLiteral("[chapters.chapter.0]\nid=0\n[chapters.chapter.0.tags]\ntitle=Opening\n"));
  // Each row carries a level, a text and a kind. The format root appends format_name, and a stream
  // header is numbered from 1 and appends codec_type and codec_name when present. The kind follows
  // codec_type in any letter case, with data as irkNone. Entries keep report order, and the
  // chapters root, unlike STREAMS, shows its count without parentheses.
  const QList<TFFProbeTreeRow> rows = GetFFProbeTreeRows(probe);
  const QList<TFFProbeTreeRow> expected = {
      {0, "FORMAT - matroska,webm", irkFormat},
      {1, "Info", irkFormat},
      {2, "filename: /a/x.mka", irkFormat},
      {2, "format_name: matroska,webm", irkFormat},
      {1, "Tags", irkFormat},
      {2, "ENCODER: Lavf59", irkFormat},
      {0, "STREAMS (4)", irkNone},
      {1, "Stream 1 - audio - vorbis", irkAudio},
      {2, "Info", irkAudio},
      {3, "index: 0", irkAudio},
      {3, "codec_name: vorbis", irkAudio},
      {3, "codec_type: audio", irkAudio},
      {2, "Disposition", irkAudio},
      {3, "default: 1", irkAudio},
      {1, "Stream 2 - video", irkVideo},
      {2, "Info", irkVideo},
      {3, "codec_type: video", irkVideo},
      {2, "Tags", irkVideo},
      {3, "language: eng", irkVideo},
      {1, "Stream 3 - Subtitle - ass", irkSubtitle},
      {2, "Info", irkSubtitle},
      {3, "codec_type: Subtitle", irkSubtitle},
      {3, "codec_name: ass", irkSubtitle},
      {1, "Stream 4 - data - bin_data", irkNone},
      {2, "Info", irkNone},
      {3, "codec_name: bin_data", irkNone},
      {3, "codec_type: data", irkNone},
      {0, "CHAPTERS 1", irkChapters},
      {1, "Chapter 1", irkChapters},
      {2, "Info", irkChapters},
      {3, "id: 0", irkChapters},
      {2, "Tags", irkChapters},
      {3, "title: Opening", irkChapters},
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].Level, expected[i].Level);
    EXPECT_EQ(rows[i].Text, expected[i].Text);
    EXPECT_EQ(rows[i].Kind, expected[i].Kind);
  }
  // Nothing read: the two fixed nodes only, and no chapter node.
  const QList<TFFProbeTreeRow> none = GetFFProbeTreeRows(TFFProbe());
  ASSERT_EQ(none.size(), 2);
  EXPECT_EQ(none[0].Text, QStringLiteral("FORMAT"));
  EXPECT_EQ(none[1].Text, QStringLiteral("STREAMS (0)"));
  // InfoRowColor maps a kind and a flag to a fixed RGB color.
  EXPECT_EQ(InfoRowColor(irkAudio, false), RGBColor(213, 234, 220));
  EXPECT_EQ(InfoRowColor(irkSubtitle, true), RGBColor(69, 43, 74));
}

// The file on disk holds nine bytes while the record claims 1536, so the size line comes from the
// record and the CRC32 line from the file. Unlike the label, the report puts bytes first and KB in
// parentheses.
TEST(FileInfoReport, WholeText) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("song.wma"));
  ASSERT_TRUE(test::WriteFile(path, "123456789"));
  TFileInfoReportInput in = FileInfoReportInputFor(SampleRecord(path));
  in.FFprobeText = QStringLiteral("FORMAT\r\n  FORMAT INFO\r\n    format_name=asf\r\n");
  in.ToolsReport = QStringLiteral("FFmpeg\r\n");
  // Sections are separated by a rule of 71 dashes, with a blank line before it.
  const QString sep = QString(71, QLatin1Char('-'));
  // The first line is the report caption with its %s filled in, as the translated caption at the
  // end of OptionalParts also shows.
  const QStringList expected = {
      "Sonarvo 1.4  [64-bit] - File information report",
      "https://sonarvo.org",
      "",
      "File: " + path,
      "",
      sep,
      "GENERAL INFO",
      "",
      "File size: 1 536 bytes (1.50 KB)",
      "CRC32: $CBF43926",
      "Duration: 00:00:10.031",
      "Overall bitrate: 1 128 kbit/s",
      "Format: ASF (Advanced Systems Format)",
      "Encoded application: Lavf59.27.100",
      "Number of all data streams: 1",
      "Number of audio streams: 1",
      "",
      sep,
      "AUDIO STREAM 1",
      "Audio codec: WMA",
      "Profile: L2",
      "Bitrate: 128 kbit/s  CBR",
      "Channels: 2",
      "Sampling rate: 44 100 Hz",
      "Bits per sample: 16",
      "Samples: ~ 442 368",
      "Video delay: 0 ms",
      "Language: eng",
      "Stream size: 156.74 KB (97%)",
      "Encoded library: ",
      "Stream index: 0",
      "",
      sep,
      "DATA STREAMS:   (FFmpeg)",
      "   1: Stream #0:0 - Audio: wmav2 (a[1][0][0] / 0x0161), 44100 Hz, 2 channels",
      "",
      sep,
      "MediaInfo",
      "",
      "General",
      "Complete name                       : x.wma",
      "Format                              : Windows Media",
      "",
      sep,
      "FFprobe",
      "",
      "FORMAT",
      "  FORMAT INFO",
      "    format_name=asf",
      "",
      "",
      sep,
      "TOOLS INFO",
      "",
      "FFmpeg",
      "",
  };
  EXPECT_EQ(GetInfoAsText(in).split(QStringLiteral("\r\n")), expected);
}

TEST(FileInfoReport, OptionalParts) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.wma"));
  ASSERT_TRUE(test::WriteFile(path, "123456789"));
  TVideoFileInfo vfi = SampleRecord(path);
  // A zero bitrate leaves the value after its caption empty, and each of the two audio streams
  // gets its own block.
  vfi.AudioStreams[0].Bitrate = 0;
  vfi.NumberOfAudioStreams = 2;
  vfi.MediaInfoFull.clear();
  for (int i = 0; i < 10; ++i) vfi.StreamsStr[size_t(i)] = {true, QStringLiteral("Stream #0:%1: Audio: x").arg(i)};
  vfi.StreamsStr[10] = {true, QStringLiteral("no second colon: here")};
  TFileInfoReportInput in = FileInfoReportInputFor(vfi);
  QStringList lines = GetInfoAsText(in).split(QStringLiteral("\r\n"));
  EXPECT_TRUE(lines.contains(QStringLiteral("Bitrate: ")));
  EXPECT_TRUE(lines.contains(QStringLiteral("AUDIO STREAM 2")));
  // Row numbers are right-aligned to width four and start at 1. A line without a second colon gets
  // an empty name before the dash.
  EXPECT_TRUE(lines.contains(QStringLiteral("   9: Stream #0:8 - Audio: x")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  10: Stream #0:9 - Audio: x")));
  EXPECT_TRUE(lines.contains(QStringLiteral("  11:  - no second colon: here")));
  // Empty MediaInfo and FFprobe texts leave their sections out.
  EXPECT_FALSE(lines.contains(QStringLiteral("MediaInfo")));
  EXPECT_FALSE(lines.contains(QStringLiteral("FFprobe")));
  EXPECT_FALSE(lines.contains(QStringLiteral("DATA STREAMS:")));

  // The CRC32 line depends on the analysed size: up to 300 MiB inclusive.
  in.Fresh.FileSize = FILE_REPORT_CRC_LIMIT;
  EXPECT_TRUE(GetInfoAsText(in).contains(QStringLiteral("\r\nCRC32: $CBF43926\r\n")));
  in.Fresh.FileSize = FILE_REPORT_CRC_LIMIT + 1;
  EXPECT_FALSE(GetInfoAsText(in).contains(QStringLiteral("CRC32")));
  // A file that cannot be read has no checksum to show.
  in.Fresh.FileSize = 9;
  in.FullFileName = dir.filePath(QStringLiteral("vanished.wma"));
  EXPECT_FALSE(GetInfoAsText(in).contains(QStringLiteral("CRC32")));
  // No data-stream rows: no data-stream block; no audio stream: no audio block.
  in.DataStreams.clear();
  in.Fresh.NumberOfAudioStreams = 0;
  lines = GetInfoAsText(in).split(QStringLiteral("\r\n"));
  EXPECT_FALSE(lines.contains(QStringLiteral("DATA STREAMS:   (FFmpeg)")));
  EXPECT_FALSE(lines.contains(QStringLiteral("AUDIO STREAM 1")));
  // Translated captions reach the report.
  in.Strings.Report_Info = QStringLiteral("%s - Dateiinformationen");
  in.Strings.lblFileSize = QStringLiteral("Dateigröße:");
  lines = GetInfoAsText(in).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines[0], QStringLiteral("Sonarvo 1.4  [64-bit] - Dateiinformationen"));
  // Eight lines of caption, file name, rule and heading, with their blank lines, come before the
  // file size line.
  EXPECT_EQ(lines[8], QStringLiteral("Dateigröße: 9 bytes (9 bytes)"));
}

}  // namespace
