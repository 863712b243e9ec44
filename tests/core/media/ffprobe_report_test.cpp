/*
 * Tests the reading of ffprobe reports printed in ini form. FFUnescape undoes the tool's backslash
 * escapes, and FilterFFprobeReportLines keeps the section headers and key=value lines while
 * dropping the banner and log lines around them. ParseIniString on TFFStreams, TFFChapters and the
 * format part of TFFProbe groups the lines into per-section key/value lists, which AsText prints
 * back as an indented report. ParseMediaChapters reads the chapter sections straight into the
 * chapter table of a TVideoFileInfo, with times in milliseconds.
 */
#include "media/ffprobe_report.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace sonarvo;

namespace {

// Joins the lines with CRLF, as ChapterReport below does.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return l.join(QStringLiteral("\r\n"));
}

// An escaped colon, quote, question mark, equals sign, semicolon or hash gives the bare character,
// \t gives a tab, and \n or \r each give a CRLF. An escaped backslash yields one backslash whose
// following letter stays literal. An unknown escape or a lone final backslash is kept as written.
TEST(FFprobeReport, Unescape) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"(0\:00\:12.5)", "0:00:12.5"},
      {R"(it\'s \"quoted\"\?)", "it's \"quoted\"?"},
      {R"(a\nb\rc)", "a\r\nb\r\nc"},
      {R"(C\:\\new)", "C:\\new"},  // an escaped backslash before n stays a backslash and an n
      {R"(a\=b\;c\#d\te)", "a=b;c#d\te"},
      {R"(\x\)", "\\x\\"},  // not an escape, and a lone final backslash
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FFUnescape(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The lines dropped here are the Input and Duration banner lines, a key=value line with a leading
// space, an empty line, a log line in brackets, the tool's error text and a # comment line.
TEST(FFprobeReport, LineFilter) {
  QStringList lines{QStringLiteral("Input #0, asf, from 'x.wma':"),
                    QStringLiteral("INPUT #1, whatever=1"),
                    QStringLiteral("  Duration: 00:00:10.03, start: 0.000000, bitrate: 138 kb/s"),
                    QStringLiteral(" key=value"),
                    QString(),
                    QStringLiteral("[streams.stream.0]"),
                    QStringLiteral("[mp3 @ 0x5555] Estimating duration from bitrate"),
                    QStringLiteral("codec_name=wmav2"),
                    QStringLiteral("Unsupported codec with id 98314 for input stream 1"),
                    QStringLiteral("# ffprobe output"),
                    QStringLiteral("[streams.stream.0.tags]"),
                    QStringLiteral("language=eng")};
  FilterFFprobeReportLines(lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("[streams.stream.0]"), QStringLiteral("codec_name=wmav2"),
                                QStringLiteral("[streams.stream.0.tags]"), QStringLiteral("language=eng")}));
}

// Key lookups ignore letter case (codec_type=Audio gives ffstAudio, and DEFAULT finds default),
// and tag values are unescaped.
TEST(FFprobeReport, Streams) {
  TFFStreams s;
  s.ParseIniString(Lines({"[streams.stream.0]", "index=0", "codec_type=Audio", "codec_name=flac",
                          "[streams.stream.0.disposition]", "default=1", "[streams.stream.0.tags]",
                          R"(title=Part\: one)", "title=second", "comment=line 1\\nline 2",
                          "[streams.stream.2]", "codec_type=video"}));
  ASSERT_EQ(s.Items.size(), 1);  // no stream 1: stream 2 is not reached
  const TFFStream& st = s.Items[0];
  EXPECT_EQ(st.StreamType, ffstAudio);
  // Keys stay in the order the report gives them.
  ASSERT_EQ(st.StreamInfo.size(), 3);
  EXPECT_EQ(st.StreamInfo[2].Key, QStringLiteral("codec_name"));
  EXPECT_EQ(st.StreamInfo[2].Value, QStringLiteral("flac"));
  EXPECT_EQ(FFPairValue(st.StreamDisposition, QStringLiteral("DEFAULT")), QStringLiteral("1"));
  ASSERT_EQ(st.StreamTags.size(), 3);
  EXPECT_EQ(st.StreamTags[0].Value, QStringLiteral("Part: one"));
  EXPECT_EQ(st.StreamTags[1].Value, QStringLiteral("second"));  // a repeated key keeps its own value
  EXPECT_EQ(st.StreamTags[2].Value, QStringLiteral("line 1\r\nline 2"));

  const struct {
    const char* type;
    TFFStreamType want;
  } types[] = {{"audio", ffstAudio}, {"VIDEO", ffstVideo}, {"subtitle", ffstSubtitle}, {"data", ffstUnknown},
               {"", ffstUnknown}};
  // Each ParseIniString call replaces the earlier items. A codec type other than audio, video or
  // subtitle maps to ffstUnknown.
  for (const auto& t : types) {
    s.ParseIniString(Lines({"[streams.stream.0]", (std::string("codec_type=") + t.type).c_str()}));
    ASSERT_EQ(s.Items.size(), 1);
    EXPECT_EQ(s.Items[0].StreamType, t.want) << t.type;
  }
}

TEST(FFprobeReport, TextForms) {
  TFFStreams empty;
  // An empty list still prints its header, with a count of 0 and a trailing space.
  EXPECT_EQ(empty.AsText(QStringLiteral("  ")), QStringLiteral("STREAMS (0) \r\n"));

  TFFProbe p;
  p.Format.ParseIniString(Lines({"[format]", "filename=a.wma", "nb_streams=1", "[format.tags]", "title=T"}));
  p.Streams.ParseIniString(Lines({"[streams.stream.0]", "index=0", "[streams.stream.0.tags]", "language=eng"}));
  // Each nesting level repeats the indent string once more. Stream entries sit four levels deep,
  // and streams are numbered from 1.
  EXPECT_EQ(p.AsText(QStringLiteral("-")),
            QStringLiteral("FORMAT\r\n-FORMAT INFO\r\n--filename=a.wma\r\n--nb_streams=1\r\n-FORMAT TAGS\r\n--title=T\r\n"
                           "\r\n"
                           "STREAMS (1) \r\n-STREAM 1\r\n--STREAM INFO\r\n----index=0\r\n--STREAM TAGS\r\n"
                           "----language=eng\r\n\r\n"));
  // The chapters block appears after the streams, and only once chapters have been read.
  p.Chapters.ParseIniString(Lines({"[chapters.chapter.0]", "id=1", "[chapters.chapter.0.tags]", "title=Intro"}));
  EXPECT_TRUE(p.AsText(QStringLiteral("-")).endsWith(
      QStringLiteral("\r\nCHAPTERS (1) \r\n-CHAPTER 1\r\n--CHAPTER INFO\r\n----id=1\r\n--CHAPTER TAGS\r\n"
                     "----title=Intro\r\n\r\n")));
  p.ClearAll();
  EXPECT_TRUE(p.Format.FormatInfo.isEmpty());
  EXPECT_TRUE(p.Streams.Items.isEmpty());
  EXPECT_TRUE(p.Chapters.Items.isEmpty());
}

// Builds a report with banner lines and a # line ahead of the sections. Chapter i runs from 2i to
// 2i + 2 seconds and may have a tags section, which may in turn hold a title.
QString ChapterReport(int count, bool bTags, bool bTitles) {
  QStringList l{QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'book.m4b':"),
                QStringLiteral("  Duration: 00:10:00.00, start: 0.000000, bitrate: 68 kb/s"),
                QStringLiteral("# ffprobe output"), QString()};
  for (int i = 0; i < count; ++i) {
    l << QStringLiteral("[chapters.chapter.%1]").arg(i) << QStringLiteral("id=%1").arg(i + 1)
      << QStringLiteral("time_base=1/1000") << QStringLiteral("start_time=%1.000000").arg(i * 2)
      << QStringLiteral("end_time=%1.000000").arg(i * 2 + 2) << QString();
    if (bTags) {
      l << QStringLiteral("[chapters.chapter.%1.tags]").arg(i);
      if (bTitles) l << QStringLiteral("title=Part %1").arg(i + 1);
      l << QString();
    }
  }
  return l.join(QStringLiteral("\r\n"));
}

TEST(FFprobeReport, MediaChapters) {
  TVideoFileInfo v;
  ParseMediaChapters(ChapterReport(3, true, true), v);
  ASSERT_EQ(v.ChapterCount, 3);
  // Title, id text and start text are copied as given. Chapter 3 ends at 3 × 2 = 6 s, which is
  // 6000 ms, and the slot after the last chapter stays empty.
  EXPECT_EQ(v.Chapters[1].Title, QStringLiteral("Part 2"));
  EXPECT_EQ(v.Chapters[1].IDStr, QStringLiteral("2"));
  EXPECT_EQ(v.Chapters[1].StartTimeStr, QStringLiteral("2.000000"));
  EXPECT_EQ(v.Chapters[2].EndTimeMs, 6000);
  EXPECT_FALSE(v.Chapters[3].Exists);

  TVideoFileInfo untitled;
  ParseMediaChapters(ChapterReport(2, true, false), untitled);
  // A tags section without a title gives Chapter plus the 1-based number. With no tags section at
  // all, the title stays empty.
  EXPECT_EQ(untitled.Chapters[0].Title, QStringLiteral("Chapter 1"));
  EXPECT_EQ(untitled.Chapters[1].Title, QStringLiteral("Chapter 2"));

  TVideoFileInfo noTags;
  ParseMediaChapters(ChapterReport(2, false, false), noTags);
  EXPECT_EQ(noTags.ChapterCount, 2);
  EXPECT_TRUE(noTags.Chapters[0].Title.isEmpty());

  TVideoFileInfo many;
  ParseMediaChapters(ChapterReport(300, false, false), many);
  // The record holds the first 256; the count says how many the file has.
  EXPECT_EQ(many.ChapterCount, 300);
  // Chapter 256 ends at 2 × 255 + 2 = 512 s.
  EXPECT_EQ(many.Chapters[255].EndTimeMs, 512000);
  TFFChapters list;
  list.ParseIniString(ChapterReport(300, true, true));
  EXPECT_EQ(list.Items.size(), 201);
}

// A chapter counts only if its start is 0 or more and an end is present, yet the times that were
// read are stored either way. An unreadable time is stored as -1, and the duration is -1 unless
// the chapter counts. A start of 0.0015 s is 1.5 ms, rounded to 2, so the duration is 1000 − 2 =
// 998.
TEST(FFprobeReport, ChapterTimes) {
  const struct {
    const char* start;
    const char* end;
    int count;
    int32_t startMs, endMs, durationMs;
  } cases[] = {
      {"12.5", "20", 1, 12500, 20000, 7500},
      {"12,5", "20,0", 1, 12500, 20000, 7500},  // a decimal comma is read too
      {"0.0015", "1", 1, 2, 1000, 998},
      {"1", "", 0, 1000, -1, -1},  // no end: the list ends here
      {"-0.5", "1", 0, -500, 1000, -1},
      {"N/A", "1", 0, -1, 1000, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    QStringList l{QStringLiteral("[chapters.chapter.0]"), QStringLiteral("start_time=") + QLatin1String(c.start)};
    if (*c.end) l << QStringLiteral("end_time=") + QLatin1String(c.end);
    TVideoFileInfo v;
    ParseMediaChapters(l.join(QStringLiteral("\r\n")), v);
    EXPECT_EQ(v.ChapterCount, c.count);
    EXPECT_EQ(v.Chapters[0].Exists, c.count == 1);
    EXPECT_EQ(v.Chapters[0].StartTimeMs, c.startMs);
    EXPECT_EQ(v.Chapters[0].EndTimeMs, c.endMs);
    EXPECT_EQ(v.Chapters[0].DurationMs, c.durationMs);
  }
}

// A crafted title cannot smuggle in a chapter: escaped line breaks stay inside the value.
TEST(FFprobeReport, EscapedLineBreakStaysInValue) {
  TVideoFileInfo v;
  ParseMediaChapters(Lines({"[chapters.chapter.0]", "start_time=0", "end_time=1", "[chapters.chapter.0.tags]",
                            R"(title=A\n[chapters.chapter.1]\nstart_time=5\nend_time=9)"}),
                     v);
  EXPECT_EQ(v.ChapterCount, 1);
  // Lines are split before values are unescaped, so each \n becomes a CRLF inside the title.
  EXPECT_EQ(v.Chapters[0].Title, QStringLiteral("A\r\n[chapters.chapter.1]\r\nstart_time=5\r\nend_time=9"));
}

// Broken sections yield no chapter, and every parser as well as AsText must finish on each input.
TEST(FFprobeReport, BadInputIsSurvived) {
  const QByteArray raw[] = {
      "[chapters.chapter.0",
      "[chapters.chapter.0]\r\nstart_time=1\r\nend_ti",
      "[]\r\n=\r\n==\r\n[[[]]]\r\n\\",
      "[streams.stream.0]\r\n\xff\xfe=\x80\r\ncodec_type=\xc3\x28",
      QByteArray("[format]\r\n\0\0=\0\r\n", 16),
  };
  for (const QByteArray& r : raw) {
    const QString text = QString::fromUtf8(r);
    TVideoFileInfo v;
    ParseMediaChapters(text, v);
    EXPECT_EQ(v.ChapterCount, 0);
    TFFProbe p;
    p.Format.ParseIniString(text);
    p.Streams.ParseIniString(text);
    p.Chapters.ParseIniString(text);
    p.AsText(QStringLiteral(" "));
  }
  TFFStreams s;
  // Each pair of backslashes unescapes to one, so 500000 become 250000.
  s.ParseIniString(QStringLiteral("[streams.stream.0]\r\nk=") + QString(500000, QLatin1Char('\\')));
  ASSERT_EQ(s.Items.size(), 1);
  EXPECT_EQ(s.Items[0].StreamInfo[0].Value.size(), 250000);

  const char* fragments[] = {"[", "]", "chapters.chapter.", "streams.stream.", "0", "1", ".tags", "=", "\\",
                             "n", ":", "start_time", "end_time", "title", "\r\n", " ", "\xff", ";"};
  // The fixed seed repeats the same 2000 random texts on every run. These rounds check only that
  // parsing and unescaping finish.
  QRandomGenerator rng(99);
  for (int round = 0; round < 2000; ++round) {
    QByteArray t;
    for (int k = rng.bounded(40); k >= 0; --k) t += fragments[rng.bounded(int(std::size(fragments)))];
    const QString text = QString::fromUtf8(t);
    TVideoFileInfo v;
    ParseMediaChapters(text, v);
    TFFStreams st;
    st.ParseIniString(text);
    FFUnescape(text);
  }
}

}  // namespace
