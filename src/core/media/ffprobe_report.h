#pragma once
// FFprobe's INI report ("-print_format ini") read into ordered key/value lists for the file
// information window, and the chapter reader that fills a TVideoFileInfo.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "media/video_file_info.h"

namespace sonarvo {

// One key=value line of a report section.
struct TFFPair {
  QString Key;
  QString Value;
};
// The pairs of one section in report order; a key may occur more than once.
using TFFPairList = QList<TFFPair>;
// The value of the first pair whose key matches (letter case ignored); empty when absent.
QString FFPairValue(const TFFPairList& list, const QString& key);

enum TFFStreamType { ffstUnknown, ffstAudio, ffstVideo, ffstSubtitle };

// At most this many streams and chapters (indexes 0 to 200) are read from a report.
constexpr int FF_MAX_REPORT_INDEX = 200;

// ParseIniString takes report text as ffprobe printed it (escapes still in place); keys and
// values are unescaped one by one.
class TFFFormat {
 public:
  TFFPairList FormatInfo;  // [format]
  TFFPairList FormatTags;  // [format.tags]
  void ClearAll();
  void ParseIniString(const QString& text);
  QString AsText(const QString& sep) const;
};

class TFFStream {
 public:
  TFFPairList StreamInfo;         // [streams.stream.N]
  TFFPairList StreamDisposition;  // [streams.stream.N.disposition]
  TFFPairList StreamTags;         // [streams.stream.N.tags]
  TFFStreamType StreamType = ffstUnknown;
  QString AsText(const QString& sep) const;
};

class TFFStreams {
 public:
  QList<TFFStream> Items;
  void ClearAll();
  void ParseIniString(const QString& text);
  QString AsText(const QString& sep) const;
};

class TFFChapter {
 public:
  TFFPairList ChapterInfo;  // [chapters.chapter.N]
  TFFPairList ChapterTags;  // [chapters.chapter.N.tags]
  QString AsText(const QString& sep) const;
};

class TFFChapters {
 public:
  QList<TFFChapter> Items;
  void ClearAll();
  void ParseIniString(const QString& text);
  QString AsText(const QString& sep) const;
};

class TFFProbe {
 public:
  bool ReadFormatInfo = true;
  bool ReadStreamsInfo = true;
  bool ReadChapters = true;
  TFFFormat Format;
  TFFStreams Streams;
  TFFChapters Chapters;

  const QString& FileName() const { return FFileName; }
  void ClearAll();
  // How ffprobe is run: its collected lines (the console runner's single child when empty).
  using TToolRun = std::function<QStringList(const QString& program, const QStringList& args)>;
  // Runs ffprobe once per read flag that is set and parses its report. True when both files
  // exist, whatever ffprobe printed; false (and everything empty) otherwise.
  bool ReadFile(const QString& ffprobeExe, const QString& fileName, const TToolRun& run = {});
  // The whole report as indented text, CR LF after every line.
  QString AsText(const QString& sep) const;

 private:
  QString FFileName;
};

// Undoes ffprobe's INI escapes: \: \' \" \? \n \r and \\ (\n and \r become CR LF).
QString FFUnescape(const QString& text);

// Keeps only section headers and key=value lines of collected ffprobe output (drops the
// input description, indented lines and messages).
void FilterFFprobeReportLines(QStringList& lines);

// Runs "ffprobe -show_chapters -print_format ini -i FILE" and fills the chapters of vfi;
// leaves vfi unchanged when the file or ffprobe does not exist.
void ReadMediaChapters(const QString& fileName, const QString& ffprobeExe, TVideoFileInfo& vfi);
// The parsing part of ReadMediaChapters, on the report text as ffprobe printed it.
void ParseMediaChapters(const QString& reportText, TVideoFileInfo& vfi);

}  // namespace sonarvo
