/*
 * Reads ffprobe's INI reports ("-print_format ini") into ordered key/value lists and writes them
 * back as indented text. TFFProbe::ReadFile runs ffprobe once for each read flag that is set,
 * trims the collected lines to section headers and key=value lines with FilterFFprobeReportLines,
 * joins them with CR LF, and passes the text to the matching ParseIniString. Each ParseIniString
 * loads the text into a TIniFile and walks the numbered sections from 0 up to the first one
 * missing. Keys and values are unescaped one by one only after the text is split into lines.
 * ParseMediaChapters reads the same chapter sections into the fixed chapter slots of a
 * TVideoFileInfo, with times in milliseconds.
 */
#include "media/ffprobe_report.h"

#include <QFileInfo>

#include "config/ini_file.h"
#include "conversion/child_spawn.h"
#include "conversion/console_runner.h"
#include "media/number_text.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// Joins report lines and ends each AsText line; FFUnescape also puts it in place of the \n and \r
// escapes.
const QString kCrLf = QStringLiteral("\r\n");

// Escapes are undone per key and value, after the report is split into lines: an escaped
// line break stays inside its value instead of cutting the value short.
TFFPairList SectionPairs(const TIniFile& ini, const QString& section) {
  TFFPairList out;
  // Pairs with an empty key are dropped; the rest are appended in the order ReadSectionPairs
  // yields them, duplicates included.
  for (const auto& p : ini.ReadSectionPairs(section))
    if (!p.first.isEmpty()) out.append(TFFPair{FFUnescape(p.first), FFUnescape(p.second)});
  return out;
}

QString ReadValue(const TIniFile& ini, const QString& section, const QString& key) {
  // The value is trimmed before it is unescaped, so blanks written as escapes at either end
  // survive while raw surrounding blanks go; a missing key gives an empty string.
  return FFUnescape(ini.ReadString(section, key, QString()).trimmed());
}

QString PairsText(const TFFPairList& list, const QString& heading, const QString& sep) {
  // An empty list gives no text at all, so a section without pairs prints no heading either.
  if (list.isEmpty()) return QString();
  QString s = sep + heading + kCrLf;
  // The heading is indented once by sep and every pair twice; with sep "  " a stream gives "
  // STREAM INFO" and then "    index=0".
  for (const TFFPair& p : list) s += sep + sep + p.Key + QLatin1Char('=') + p.Value + kCrLf;
  return s;
}

TFFStreamType StreamTypeOf(const QString& codecType) {
  // Compared without regard to case; any other codec_type, such as "data", gives ffstUnknown.
  const QString t = codecType.toLower();
  if (t == QLatin1String("audio")) return ffstAudio;
  if (t == QLatin1String("video")) return ffstVideo;
  if (t == QLatin1String("subtitle")) return ffstSubtitle;
  return ffstUnknown;
}

// ffprobe runs in the program's directory, not ours: it gets the absolute path.
QString AbsolutePath(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

QStringList RunFFprobe(const QString& ffprobeExe, const QStringList& args) {
  QStringList lines;
  // The limit object is built before the run and destroyed after RunConsoleProcess returns, so
  // whatever it sets is in place while ffprobe runs.
  const TChildMemoryLimit limit(AnalysisMemoryLimit());
  RunConsoleProcess(ffprobeExe, args, &lines);
  return lines;
}

// Seconds as ffprobe prints them without -pretty ("12.500000") to milliseconds; -1 when
// the text is not a number.
int32_t ChapterTimeMs(const QString& text) {
  double s = 0;
  // "12.500000" becomes 12.5 s and then 12500 ms; text that is not a number gives -1, which
  // ParseMediaChapters treats as the end of the chapter list.
  if (!TryToolTextToFloat(text, s)) return -1;
  return RoundToInt32(s * 1000.0);
}

}  // namespace

QString FFPairValue(const TFFPairList& list, const QString& key) {
  // The first matching pair wins, and an absent key and an empty value both give an empty string.
  for (const TFFPair& p : list)
    if (p.Key.compare(key, Qt::CaseInsensitive) == 0) return p.Value;
  return QString();
}

QString FFUnescape(const QString& text) {
  // One pass, so that an escaped backslash never combines with the character after it
  // ("\\n" is a backslash and an n, not a backslash and a line break).
  QString out;
  // Each escape pair yields at most two characters, so the output is never longer than the input.
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A backslash that is the last character has nothing to escape and is copied as it is.
    if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const char16_t n = text[i + 1].unicode();
    switch (n) {
      case u':':
      case u'\'':
      case u'"':
      case u'?':
      case u'\\':
      case u'=':
      case u';':
      case u'#':
        out += QChar(n);
        break;
      case u'n':
      case u'r':
        out += kCrLf;
        break;
      case u't':
        out += QLatin1Char('\t');
        break;
      default:  // not an escape: both characters stay
        out += c;
        out += QChar(n);
        break;
    }
    // Skips the character after the backslash, which the switch has already consumed; "a\:b"
    // becomes "a:b".
    ++i;
  }
  return out;
}

void TFFFormat::ClearAll() {
  FormatInfo.clear();
  FormatTags.clear();
}

// [format]
// filename=/media/tagged.wma
// nb_streams=1
void TFFFormat::ParseIniString(const QString& text) {
  // Clearing first means text without these sections leaves both lists empty rather than holding
  // an earlier file's pairs.
  ClearAll();
  TIniFile ini;
  ini.SetText(text);
  FormatInfo = SectionPairs(ini, QStringLiteral("format"));
  FormatTags = SectionPairs(ini, QStringLiteral("format.tags"));
}

QString TFFFormat::AsText(const QString& sep) const {
  return QStringLiteral("FORMAT") + kCrLf + PairsText(FormatInfo, QStringLiteral("FORMAT INFO"), sep) +
         PairsText(FormatTags, QStringLiteral("FORMAT TAGS"), sep);
}

QString TFFStream::AsText(const QString& sep) const {
  return PairsText(StreamInfo, QStringLiteral("STREAM INFO"), sep) +
         PairsText(StreamDisposition, QStringLiteral("STREAM DISPOSITION"), sep) +
         PairsText(StreamTags, QStringLiteral("STREAM TAGS"), sep);
}

void TFFStreams::ClearAll() { Items.clear(); }

// [streams.stream.0]
// index=0
// codec_type=audio
// [streams.stream.0.tags]
// language=eng
void TFFStreams::ParseIniString(const QString& text) {
  ClearAll();
  TIniFile ini;
  ini.SetText(text);
  // Reading stops at the first missing index, so everything after a gap in the numbering is lost;
  // at most FF_MAX_REPORT_INDEX + 1 (201) streams are read.
  for (int n = 0; n <= FF_MAX_REPORT_INDEX; ++n) {
    const QString base = QStringLiteral("streams.stream.%1").arg(n);
    if (!ini.SectionExists(base)) break;
    TFFStream st;
    st.StreamInfo = SectionPairs(ini, base);
    // Every codec_type pair is applied, so with duplicates the last one sets the type; a stream
    // without one stays ffstUnknown.
    for (const TFFPair& p : st.StreamInfo)
      if (p.Key.toLower() == QLatin1String("codec_type")) st.StreamType = StreamTypeOf(p.Value);
    st.StreamDisposition = SectionPairs(ini, base + QStringLiteral(".disposition"));
    st.StreamTags = SectionPairs(ini, base + QStringLiteral(".tags"));
    Items.append(st);
  }
}

QString TFFStreams::AsText(const QString& sep) const {
  // Streams are numbered from 1 here although their sections count from 0; each stream's block
  // gets the separator doubled, so with "  " its headings sit at four blanks and its pairs at
  // eight.
  QString s = QStringLiteral("STREAMS (%1) ").arg(Items.size()) + kCrLf;
  for (qsizetype i = 0; i < Items.size(); ++i)
    s += sep + QStringLiteral("STREAM %1").arg(i + 1) + kCrLf + Items[i].AsText(sep + sep) + kCrLf;
  return s;
}

QString TFFChapter::AsText(const QString& sep) const {
  return PairsText(ChapterInfo, QStringLiteral("CHAPTER INFO"), sep) +
         PairsText(ChapterTags, QStringLiteral("CHAPTER TAGS"), sep);
}

void TFFChapters::ClearAll() { Items.clear(); }

// [chapters.chapter.0]
// id=1
// start_time=0:00:00.000000
// [chapters.chapter.0.tags]
// title=Opening
void TFFChapters::ParseIniString(const QString& text) {
  ClearAll();
  TIniFile ini;
  ini.SetText(text);
  // Same stopping rule and cap as the streams: the first missing chapter index ends the list.
  for (int n = 0; n <= FF_MAX_REPORT_INDEX; ++n) {
    const QString base = QStringLiteral("chapters.chapter.%1").arg(n);
    if (!ini.SectionExists(base)) break;
    TFFChapter ch;
    ch.ChapterInfo = SectionPairs(ini, base);
    ch.ChapterTags = SectionPairs(ini, base + QStringLiteral(".tags"));
    Items.append(ch);
  }
}

QString TFFChapters::AsText(const QString& sep) const {
  QString s = QStringLiteral("CHAPTERS (%1) ").arg(Items.size()) + kCrLf;
  for (qsizetype i = 0; i < Items.size(); ++i)
    s += sep + QStringLiteral("CHAPTER %1").arg(i + 1) + kCrLf + Items[i].AsText(sep + sep) + kCrLf;
  return s;
}

void TFFProbe::ClearAll() {
  Format.ClearAll();
  Streams.ClearAll();
  Chapters.ClearAll();
  FFileName.clear();
}

//   Duration: 00:00:06.00, start: 0.000000, bitrate: 68 kb/s     (dropped: indented)
// Unsupported codec with id 98314 for input stream 1             (dropped: no "=")
// [streams.stream.0]                                             (kept)
// codec_name=aac                                                 (kept)
void FilterFFprobeReportLines(QStringList& lines) {
  // Walking backwards keeps removeAt from shifting lines not yet visited; this pass drops empty
  // lines, lines starting with a blank and the "Input #" description.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString& l = lines[i];
    if (l.isEmpty() || l[0] == QLatin1Char(' ') || l.startsWith(QLatin1String("Input #"), Qt::CaseInsensitive))
      lines.removeAt(i);
  }
  // Second pass: a line opening with "[" stays only as a complete "[...]" header; any other line
  // stays only if it has a "=".
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString& l = lines[i];
    const bool bracket = l.startsWith(QLatin1Char('['));
    if (bracket ? !l.endsWith(QLatin1Char(']')) : !l.contains(QLatin1Char('='))) lines.removeAt(i);
  }
}

bool TFFProbe::ReadFile(const QString& ffprobeExe, const QString& fileName, const TToolRun& run) {
  ClearAll();
  // The name is stored before the existence check, so FileName() reports the requested file even
  // when false is returned.
  FFileName = fileName;
  if (!FileExists(fileName) || !FileExists(ffprobeExe)) return false;
  auto report = [&](const char* show) {
    const QStringList args = {QStringLiteral("-pretty"), QStringLiteral("-hide_banner"), QLatin1String(show),
                              QStringLiteral("-print_format"), QStringLiteral("ini"), QStringLiteral("-i"),
                              AbsolutePath(fileName)};
    // A caller-supplied run replaces the default runner, which collects lines under the analysis
    // memory limit.
    QStringList lines = run ? run(ffprobeExe, args) : RunFFprobe(ffprobeExe, args);
    FilterFFprobeReportLines(lines);
    return lines.join(kCrLf);
  };
  // Each section is a separate ffprobe run; a section whose flag is off stays as ClearAll left it.
  if (ReadFormatInfo) Format.ParseIniString(report("-show_format"));
  if (ReadStreamsInfo) Streams.ParseIniString(report("-show_streams"));
  if (ReadChapters) Chapters.ParseIniString(report("-show_chapters"));
  return true;
}

QString TFFProbe::AsText(const QString& sep) const {
  // Format and streams are always written, even empty ("STREAMS (0)"); chapters only when there
  // are any.
  QString s = Format.AsText(sep) + kCrLf + Streams.AsText(sep);
  if (!Chapters.Items.isEmpty()) s += kCrLf + Chapters.AsText(sep);
  return s;
}

// [chapters.chapter.1]
// id=2
// time_base=1/1000000000
// start=2000000000
// start_time=2.000000
// end_time=4.500000
void ParseMediaChapters(const QString& reportText, TVideoFileInfo& vfi) {
  TIniFile ini;
  ini.SetText(reportText);
  // Only the count is reset; slots are overwritten as chapters are read.
  vfi.ChapterCount = 0;
  // Slots are filled in order until a section is missing or a time cannot be read, and the slot
  // where that happens is marked absent.
  for (int i = 0; i < MAX_CHAPTERS; ++i) {
    TMediaChapter& ch = vfi.Chapters[i];
    const QString base = QStringLiteral("chapters.chapter.%1").arg(i);
    if (!ini.SectionExists(base)) {
      ch.Exists = false;
      break;
    }
    ch.IDStr = ReadValue(ini, base, QStringLiteral("id"));
    ch.StartTimeStr = ReadValue(ini, base, QStringLiteral("start_time"));
    ch.EndTimeStr = ReadValue(ini, base, QStringLiteral("end_time"));
    ch.StartTimeMs = ChapterTimeMs(ch.StartTimeStr);
    ch.EndTimeMs = ChapterTimeMs(ch.EndTimeStr);
    // A chapter with an unreadable start or end ends the list there and is not counted.
    if (ch.StartTimeMs < 0 || ch.EndTimeMs < 0) {
      ch.Exists = false;
      break;
    }
    // start_time "2.000000" and end_time "4.500000" give 2000 and 4500 ms, so DurationMs is 2500.
    ch.DurationMs = ch.EndTimeMs - ch.StartTimeMs;
    ch.Exists = true;
    ++vfi.ChapterCount;
    const QString tags = base + QStringLiteral(".tags");
    // The title stays empty when the chapter has no tags section; with tags but no title, the
    // third chapter read is named "Chapter 3".
    ch.Title.clear();
    if (ini.SectionExists(tags)) {
      ch.Title = ReadValue(ini, tags, QStringLiteral("title"));
      if (ch.Title.isEmpty()) ch.Title = QStringLiteral("Chapter %1").arg(vfi.ChapterCount);
    }
  }
  // Past the record's room the chapters are only counted: ChapterCount then says how many the
  // file has, so that nobody takes the first MAX_CHAPTERS for all of them.
  if (vfi.ChapterCount == MAX_CHAPTERS)
    while (ini.SectionExists(QStringLiteral("chapters.chapter.%1").arg(vfi.ChapterCount))) ++vfi.ChapterCount;
}

void ReadMediaChapters(const QString& fileName, const QString& ffprobeExe, TVideoFileInfo& vfi) {
  if (!FileExists(fileName) || !FileExists(ffprobeExe)) return;
  // Without -pretty, start_time and end_time come as plain seconds that ChapterTimeMs can read;
  // the collected lines go to the parser without FilterFFprobeReportLines.
  const QStringList lines = RunFFprobe(ffprobeExe, {QStringLiteral("-show_chapters"), QStringLiteral("-print_format"),
                                                    QStringLiteral("ini"), QStringLiteral("-i"), AbsolutePath(fileName)});
  ParseMediaChapters(lines.join(kCrLf), vfi);
}

}  // namespace sonarvo
