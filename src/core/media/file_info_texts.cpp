/*
 * Turns analysis records and ffprobe reports into the texts and rows of the file information
 * window and report. It covers the general-info and per-audio-stream label texts, the audio stream
 * selector, MediaInfo's text with its wide name column narrowed, the data-stream rows split from
 * FFmpeg's banner stream lines, and the FFprobe tree. Each row carries a kind (format, audio,
 * video, subtitle, chapters or none), and InfoRowColor maps the kind to a light-style or
 * dark-style background.
 */
#include "media/file_info_texts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/paths.h"

namespace sonarvo {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The value of the first pair with that key (keys compare without regard to case); *found says
// whether the key was there at all (FFPairValue cannot tell an empty value from a missing key).
QString PairValue(const TFFPairList& pairs, const QString& key, bool* found) {
  for (const TFFPair& p : pairs)
    if (p.Key.compare(key, Qt::CaseInsensitive) == 0) {
      *found = true;
      return p.Value;
    }
  *found = false;
  return {};
}

// A list without pairs adds no rows, not even its title; otherwise the title sits at level and
// each pair at level + 1 as "key: value", all with one kind.
void AddPairs(QList<TFFProbeTreeRow>& rows, const QString& title, const TFFPairList& pairs, int level,
              TInfoRowKind kind) {
  if (pairs.isEmpty()) return;
  rows.append({level, title, kind});
  for (const TFFPair& p : pairs) rows.append({level + 1, p.Key + QStringLiteral(": ") + p.Value, kind});
}

TInfoRowKind StreamKind(TFFStreamType type) {
  switch (type) {
    case ffstAudio: return irkAudio;
    case ffstVideo: return irkVideo;
    case ffstSubtitle: return irkSubtitle;
    // An unknown stream type falls through to irkNone.
    case ffstUnknown: break;
  }
  return irkNone;
}

}  // namespace

TColor InfoRowColor(TInfoRowKind kind, bool bDarkStyle) {
  // Each kind has a dark and a light shade; irkNone falls through to 0.
  switch (kind) {
    case irkFormat: return bDarkStyle ? RGBColor(73, 67, 44) : RGBColor(255, 250, 205);
    case irkAudio: return bDarkStyle ? RGBColor(45, 72, 52) : RGBColor(213, 234, 220);
    case irkVideo: return bDarkStyle ? RGBColor(71, 46, 46) : RGBColor(255, 221, 221);
    case irkChapters: return bDarkStyle ? RGBColor(44, 55, 73) : RGBColor(214, 224, 237);
    case irkSubtitle: return bDarkStyle ? RGBColor(69, 43, 74) : RGBColor(235, 223, 236);
    case irkNone: break;
  }
  return 0;
}

QString FileInfoSizeText(int64_t size) {
  // Sizes below 1024 are given exactly, so 512 gives "512 bytes"; larger ones go to FileSizeToStr.
  if (size < 1024) return QString::number(size) + QStringLiteral(" bytes");
  return FileSizeToStr(size);
}

QString FileNameFromLabels(const QString& directory, const QString& fileName) {
  // A "." is dropped only where it stands as a component of its own ("/a/."): a directory name
  // may itself end in a dot ("R.E.M."), and cutting that would name another file.
  QString dir = directory;
  if (dir.endsWith(QLatin1String("/."))) dir.chop(1);
  // "/music/a/." becomes "/music/a/" and then "/music/a", so the result is "/music/a/song.wma";
  // "/R.E.M." has no "/." at its end and stays as it is.
  if (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir + QLatin1Char('/') + fileName;
}

TGeneralInfoTexts GetGeneralInfoTexts(const TVideoFileInfo& vfi) {
  TGeneralInfoTexts t;
  const QFileInfo fi(vfi.FileName);
  // An empty name gives an empty file name and, by the check below, an empty directory.
  t.FileName = fi.fileName();
  // The directory label must rebuild the full path, so a relative name gets its absolute directory.
  if (!vfi.FileName.isEmpty()) t.Directory = CleanPathSlashes(fi.isRelative() ? fi.absolutePath() : fi.path());
  t.FileSize = FileInfoSizeText(vfi.FileSize) + QStringLiteral(" (") + IntToStrEx(vfi.FileSize, QLatin1Char(' ')) +
               QStringLiteral(" bytes)");
  t.Duration = vfi.DurationStr;
  t.OverallBitrate = IntToStrEx(vfi.OverallBitrate, QLatin1Char(' ')) + QStringLiteral(" kbit/s");
  t.Format = vfi.Format;
  // The format detail is added in parentheses only when there is one.
  if (!vfi.FormatInfo.isEmpty()) t.Format += QStringLiteral(" (") + vfi.FormatInfo + QLatin1Char(')');
  t.EncodedApplication = vfi.EncodedApplication;
  t.NumberOfDataStreams = QString::number(vfi.NumberOfDataStreams);
  t.NumberOfAudioStreams = QString::number(vfi.NumberOfAudioStreams);
  return t;
}

TAudioStreamTexts GetAudioStreamTexts(const TAudioStreamInfo& a) {
  TAudioStreamTexts t;
  t.CodecPlain = a.Codec;
  t.Codec = a.Codec;
  if (!a.CodecID.isEmpty()) t.Codec += QStringLiteral(" (ID: ") + a.CodecID + QLatin1Char(')');
  t.Profile = a.Profile;
  // A bitrate, sample rate or bit depth of 0 leaves its text empty instead of showing "0".
  if (a.Bitrate != 0)
    t.Bitrate = IntToStrEx(a.Bitrate, QLatin1Char(' ')) + QStringLiteral(" kbit/s  ") + a.BitrateMode;
  t.Channels = QString::number(a.Channels);
  if (a.SamplingRate != 0) t.SamplingRate = IntToStrEx(a.SamplingRate, QLatin1Char(' ')) + QStringLiteral(" Hz");
  if (a.BitsPerSample != 0) t.BitsPerSample = QString::number(a.BitsPerSample);
  // The "~ " prefix is always there, even when Frames is 0.
  t.Samples = QStringLiteral("~ ") + IntToStrEx(a.Frames, QLatin1Char(' '));
  t.VideoDelay = QString::number(a.VideoDelay) + QStringLiteral(" ms");
  t.Language = a.Language;
  // The stream size is shown only when it is neither empty nor "0".
  if (!a.StreamSizeStr.isEmpty() && a.StreamSizeStr != QLatin1String("0"))
    t.StreamSize = a.StreamSizeStr + QStringLiteral(" (") + QString::number(a.StreamSizeInPercent) + QStringLiteral("%)");
  t.EncodedLibrary = a.EncodedLibrary;
  t.StreamIndex = QString::number(a.StreamIndex);
  return t;
}

TAudioStreamSelector GetAudioStreamSelector(const TVideoFileInfo& vfi, int audioStreamNo) {
  TAudioStreamSelector s;
  for (int i = 1; i <= vfi.NumberOfAudioStreams; ++i) s.Items << QString::number(i);
  // With 3 streams, audioStreamNo 2 gives index 1 and 5 gives -1; the next line turns the index of
  // an audioStreamNo of 0 or below into -1 too.
  s.ItemIndex = audioStreamNo - 1 < s.Items.size() ? audioStreamNo - 1 : -1;
  if (s.ItemIndex < 0) s.ItemIndex = -1;
  // Enabled only with two or more streams to pick from.
  s.bEnabled = vfi.NumberOfAudioStreams >= 2;
  return s;
}

// MediaInfo's text report pads every name to one wide column, for example
//   General
//   Complete name                            : /music/song.wma
//   Format                                   : Windows Media
QString MediaInfoPageText(const QString& mediaInfoFull) {
  const QString text = mediaInfoFull.trimmed();
  if (text.isEmpty()) return {};
  // Any line-break style is accepted on input; the result always uses CR LF.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(lineBreak);
  for (QString& line : lines) {
    // Only the first run of five blanks in each line is removed, which narrows the padded name
    // column by five characters; a line without such a run is left as it is.
    const qsizetype at = line.indexOf(QStringLiteral("     "));
    if (at >= 0) line.remove(at, 5);
  }
  return lines.join(CRLF);
}

// Banner stream lines as FFmpeg prints them, for example
//   Stream #0:0(eng): Audio: vorbis, 44100 Hz, stereo, fltp, 112 kb/s
//   Stream #0:1: Video: mpeg4 (Simple Profile), yuv420p, 160x120, 25 fps
// Splitting at the second ":" separates the stream label from the description.
TDataStreamRow SplitStreamLine(const QString& line) {
  TDataStreamRow row;
  const qsizetype first = line.indexOf(QLatin1Char(':'));
  // In "Stream #0:0(eng): Audio: vorbis, ..." the first ":" follows "#0" and the second follows
  // "(eng)", giving the name "Stream #0:0(eng)" and the details "Audio: vorbis, ...".
  const qsizetype second = first >= 0 ? line.indexOf(QLatin1Char(':'), first + 1) : -1;
  if (second >= 0) {
    row.Name = line.left(second).trimmed();
    row.Details = line.mid(second + 1).trimmed();
  } else {
    // With fewer than two colons the name stays empty and the whole line becomes the details.
    row.Details = line;
  }
  row.Kind = DataStreamKind(row.Details);
  return row;
}

TInfoRowKind DataStreamKind(const QString& details) {
  const qsizetype colon = details.indexOf(QLatin1Char(':'));
  // The word before the first colon decides, without regard to case: "Audio: vorbis" gives
  // irkAudio; no colon, or a colon in front, gives irkNone.
  const QString kind = colon > 0 ? details.left(colon).toLower() : QString();
  if (kind == QLatin1String("audio")) return irkAudio;
  if (kind == QLatin1String("video")) return irkVideo;
  if (kind == QLatin1String("subtitle")) return irkSubtitle;
  return irkNone;
}

QList<TDataStreamRow> GetDataStreamRows(const TVideoFileInfo& vfi) {
  QList<TDataStreamRow> rows;
  for (const TSTreamInfoStr& s : vfi.StreamsStr)
    if (s.StreamExists) rows.append(SplitStreamLine(s.Str1));
  return rows;
}

QString DataStreamsTitle(const TFileInfoReportStrings& s) {
  QString caption = s.lblDataStreams;
  // A trailing colon is dropped, so a caption "Data streams:" becomes "  Data streams   (FFmpeg)".
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return QStringLiteral("  ") + caption + QStringLiteral("   (FFmpeg)");
}

QList<TFFProbeTreeRow> GetFFProbeTreeRows(const TFFProbe& probe) {
  QList<TFFProbeTreeRow> rows;
  bool found = false;
  QString format = QStringLiteral("FORMAT");
  const QString formatName = PairValue(probe.Format.FormatInfo, QStringLiteral("format_name"), &found);
  // The format_name is added when the key is present, even with an empty value.
  if (found) format += QStringLiteral(" - ") + formatName;
  rows.append({0, format, irkFormat});
  AddPairs(rows, QStringLiteral("Info"), probe.Format.FormatInfo, 1, irkFormat);
  AddPairs(rows, QStringLiteral("Tags"), probe.Format.FormatTags, 1, irkFormat);

  // The streams heading is always added, with kind irkNone, even when there are no streams.
  rows.append({0, QStringLiteral("STREAMS (%1)").arg(probe.Streams.Items.size()), irkNone});
  for (qsizetype i = 0; i < probe.Streams.Items.size(); ++i) {
    const TFFStream& s = probe.Streams.Items[i];
    QString text = QStringLiteral("Stream %1").arg(i + 1);
    const QString type = PairValue(s.StreamInfo, QStringLiteral("codec_type"), &found);
    // A stream row reads like "Stream 1 - audio - vorbis", each part present only when its key is.
    if (found) text += QStringLiteral(" - ") + type;
    const QString codec = PairValue(s.StreamInfo, QStringLiteral("codec_name"), &found);
    if (found) text += QStringLiteral(" - ") + codec;
    const TInfoRowKind kind = StreamKind(s.StreamType);
    rows.append({1, text, kind});
    AddPairs(rows, QStringLiteral("Info"), s.StreamInfo, 2, kind);
    AddPairs(rows, QStringLiteral("Disposition"), s.StreamDisposition, 2, kind);
    AddPairs(rows, QStringLiteral("Tags"), s.StreamTags, 2, kind);
  }

  if (!probe.Chapters.Items.isEmpty()) {
    // Chapters get a heading and rows only when there are any; the count follows without
    // parentheses, as in "CHAPTERS 4".
    rows.append({0, QStringLiteral("CHAPTERS %1").arg(probe.Chapters.Items.size()), irkChapters});
    for (qsizetype i = 0; i < probe.Chapters.Items.size(); ++i) {
      rows.append({1, QStringLiteral("Chapter %1").arg(i + 1), irkChapters});
      AddPairs(rows, QStringLiteral("Info"), probe.Chapters.Items[i].ChapterInfo, 2, irkChapters);
      AddPairs(rows, QStringLiteral("Tags"), probe.Chapters.Items[i].ChapterTags, 2, irkChapters);
    }
  }
  return rows;
}

}  // namespace sonarvo
