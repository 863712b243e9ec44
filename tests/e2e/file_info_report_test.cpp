// The file information and tools reports with the real ffmpeg, ffprobe and libmediainfo on
// generated media, through the core functions and through sonarvo-cli.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFileInfo>
#include <QProcess>

#include "auxwindows/tools_info.h"
#include "config/app_params.h"
#include "media/file_info_report.h"
#include "media/file_info_texts.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// The separator between report sections is a line of 71 hyphens, and it is compared whole against
// report lines.
const QString SEP = QString(71, QLatin1Char('-'));
// The report joins its lines with CRLF, so splitting on it gives one entry per line; a bare LF
// would stay inside an entry.
const QString CRLF = QStringLiteral("\r\n");

class FileInfoReport : public ::testing::Test {
 protected:
  // The tool paths are looked up once for the whole suite and kept in the shared AppParams, which
  // every test then passes on.
  static void SetUpTestSuite() {
    test::LocateRealTools(AppParams);
  }
  void SetUp() override {
    // Each test stops here when the real tools were not found, before any report text is compared.
    ASSERT_TRUE(test::RealToolsFound(AppParams));
  }
  // zlib computes the expected checksum independently of the code under test. The result is "$"
  // and eight upper-case, zero-padded hex digits: a CRC of 0x1a2b becomes "$00001A2B".
  static QString ZlibCrc(const QString& path) {
    const QByteArray b = test::ReadFile(path);
    // crc32(0, Z_NULL, 0) gives zlib's starting value, and the whole file is then fed to it in one
    // call.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size()));
    return QStringLiteral("$%1").arg(qulonglong(crc), 8, 16, QLatin1Char('0')).toUpper();
  }
  // The lines of one block: from the line after heading up to the next empty line.
  static QStringList Block(const QStringList& lines, const QString& heading) {
    // indexOf matches whole lines, so the heading must equal its line exactly, padding included; a
    // missing heading gives an empty block.
    const qsizetype at = lines.indexOf(heading);
    if (at < 0) return {};
    QStringList block;
    // Collection stops at the first empty line or at the end of the report, so a heading that is
    // followed at once by an empty line yields an empty block.
    for (qsizetype i = at + 1; i < lines.size() && !lines[i].isEmpty(); ++i) block << lines[i];
    return block;
  }
};

TEST_F(FileInfoReport, TaggedWma) {
  const QString path = test::MediaFile(QStringLiteral("tagged.wma"));
  const QString report = GetFileInfoReport(path, AppParams);
  const QStringList l = report.split(CRLF);
  // This guards the fixed indexes used below.
  ASSERT_GT(l.size(), 40);
  const int64_t size = QFileInfo(path).size();
  const QStringList head = {
      QStringLiteral("Sonarvo 1.4  [64-bit] - File information report"),
      QStringLiteral("https://sonarvo.org"),
      QString(),
      QStringLiteral("File: ") + path,
      QString(),
      SEP,
      QStringLiteral("GENERAL INFO"),
      QString(),
      QStringLiteral("File size: ") + IntToStrEx(size) + QStringLiteral(" bytes (") + FileSizeToStr(size) +
          QLatin1Char(')'),
      QStringLiteral("CRC32: ") + ZlibCrc(path),
      QStringLiteral("Duration: 00:00:10.03"),
      QStringLiteral("Overall bitrate: 138 kbit/s"),
      QStringLiteral("Format: Windows Media"),
  };
  // The first 14 lines are fixed. Size and CRC come from QFileInfo and zlib, not from the report
  // code.
  EXPECT_EQ(l.mid(0, head.size()), head);
  // The encoder's name depends on the tool that made the file, so only the label is checked.
  EXPECT_TRUE(l[13].startsWith(QStringLiteral("Encoded application:")));
  EXPECT_EQ(l[14], QStringLiteral("Number of all data streams: 1"));
  EXPECT_EQ(l[15], QStringLiteral("Number of audio streams: 1"));
  EXPECT_EQ(l.mid(16, 3), (QStringList{QString(), SEP, QStringLiteral("AUDIO STREAM 1")}));

  const QStringList audio = Block(l, QStringLiteral("AUDIO STREAM 1"));
  // Exactly 12 lines keep the indexes below on fixed fields. Entries 5, 8 and 10 vary and are not
  // compared.
  ASSERT_EQ(audio.size(), 12);
  EXPECT_EQ(audio[0], QStringLiteral("Audio codec: WMA - Version 2 (Windows Media Audio)"));  // no "(ID: 161)"
  EXPECT_EQ(audio[1], QStringLiteral("Profile: "));
  // The expected text keeps two trailing blanks, so the exact padding of this line is pinned.
  EXPECT_EQ(audio[2], QStringLiteral("Bitrate: 138 kbit/s  "));
  EXPECT_EQ(audio[3], QStringLiteral("Channels: 2"));
  EXPECT_EQ(audio[4], QStringLiteral("Sampling rate: 44 100 Hz"));
  // Only the start of the approximate sample count is checked.
  EXPECT_TRUE(audio[6].startsWith(QStringLiteral("Samples: ~ 44")));
  EXPECT_EQ(audio[7], QStringLiteral("Video delay: 0 ms"));
  EXPECT_TRUE(audio[9].startsWith(QStringLiteral("Stream size: ")));
  EXPECT_TRUE(audio[9].endsWith(QStringLiteral("%)")));
  EXPECT_EQ(audio[11], QStringLiteral("Stream index: 0"));

  // The heading is matched with its three inner blanks exactly.
  const QStringList streams = Block(l, QStringLiteral("DATA STREAMS:   (FFmpeg)"));
  ASSERT_EQ(streams.size(), 1);
  // Rows start with three blanks and a 1-based number, followed by FFmpeg's own stream name.
  EXPECT_TRUE(streams[0].startsWith(QStringLiteral("   1: Stream #0:0 - Audio: wmav2 "))) << streams[0].toStdString();

  // MediaInfo's names lose five blanks of their padding; FFprobe's report follows indented.
  const QStringList mediaInfo = Block(l, QStringLiteral("MediaInfo"));
  // Because Block stops at the first empty line, an empty result proves that the line right after
  // the heading is empty.
  EXPECT_TRUE(mediaInfo.isEmpty());  // an empty line follows the heading
  const qsizetype mi = l.indexOf(QStringLiteral("MediaInfo"));
  ASSERT_GT(mi, 0);
  // The four lines around the heading are an empty line, the separator, the heading and an empty
  // line.
  EXPECT_EQ(l.mid(mi - 2, 4), (QStringList{QString(), SEP, QStringLiteral("MediaInfo"), QString()}));
  EXPECT_EQ(l[mi + 2], QStringLiteral("General"));
  EXPECT_TRUE(l.contains(QStringLiteral("Complete name                       : ") + path));
  const qsizetype fp = l.indexOf(QStringLiteral("FFprobe"));
  // The FFprobe part must come after the MediaInfo part.
  ASSERT_GT(fp, mi);
  EXPECT_EQ(l.mid(fp - 2, 5), (QStringList{QString(), SEP, QStringLiteral("FFprobe"), QString(), QStringLiteral("FORMAT")}));
  // Inside the FFprobe part, section names are indented by two blanks and keys by four, as in "
  // format_name=asf".
  EXPECT_EQ(l[fp + 3], QStringLiteral("  FORMAT INFO"));
  EXPECT_TRUE(l.contains(QStringLiteral("    format_name=asf")));

  // The tools report closes the text, with 20-character labels.
  const QString tools = GetToolsInfo(AppParams, 20);
  // The report must end with exactly the tools text, after a separator, the heading and an empty
  // line.
  EXPECT_TRUE(report.endsWith(CRLF + SEP + CRLF + QStringLiteral("TOOLS INFO") + CRLF + CRLF + tools));
  // Labels are right-aligned to 20 characters: "File name:" has 10, so 10 blanks precede it.
  EXPECT_TRUE(tools.contains(QStringLiteral("FFmpeg\r\n          File name: ") + AppParams.ffmpeg + CRLF));
}

TEST_F(FileInfoReport, ThreeAudioStreams) {
  const QString path = test::MediaFile(QStringLiteral("three.mka"));
  const QStringList l = GetFileInfoReport(path, AppParams).split(CRLF);
  EXPECT_TRUE(l.contains(QStringLiteral("Number of audio streams: 3")));
  EXPECT_TRUE(l.contains(QStringLiteral("Format: Matroska")));
  const QStringList languages = {QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("Polish")};
  const QStringList codecs = {QStringLiteral("Vorbis"), QStringLiteral("FLAC"), QStringLiteral("Opus")};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Headings count from 1 while "Stream index" counts from 0, so stream i has heading i + 1 and
    // index i.
    const QStringList a = Block(l, QStringLiteral("AUDIO STREAM %1").arg(i + 1));
    ASSERT_EQ(a.size(), 12);
    EXPECT_EQ(a[0], QStringLiteral("Audio codec: ") + codecs[i]);
    EXPECT_EQ(a[3], QStringLiteral("Channels: 1"));
    EXPECT_EQ(a[8], QStringLiteral("Language: ") + languages[i]);
    EXPECT_EQ(a[11], QStringLiteral("Stream index: %1").arg(i));
  }
  // The rates differ, 44,100 and 48,000 Hz, so each block is shown to read its own stream rather
  // than repeat the first.
  EXPECT_EQ(Block(l, QStringLiteral("AUDIO STREAM 1"))[4], QStringLiteral("Sampling rate: 44 100 Hz"));
  EXPECT_EQ(Block(l, QStringLiteral("AUDIO STREAM 2"))[4], QStringLiteral("Sampling rate: 48 000 Hz"));
  EXPECT_FALSE(l.contains(QStringLiteral("AUDIO STREAM 4")));

  const QStringList streams = Block(l, QStringLiteral("DATA STREAMS:   (FFmpeg)"));
  ASSERT_EQ(streams.size(), 3);
  // The stream rows carry FFmpeg's three-letter language codes, while the audio blocks above show
  // full language names.
  EXPECT_TRUE(streams[0].startsWith(QStringLiteral("   1: Stream #0:0(eng) - Audio: vorbis, 44100 Hz, mono")));
  EXPECT_TRUE(streams[1].startsWith(QStringLiteral("   2: Stream #0:1(ger) - Audio: flac, 48000 Hz, mono")));
  EXPECT_TRUE(streams[2].startsWith(QStringLiteral("   3: Stream #0:2(pol) - Audio: opus, 48000 Hz, mono")));
}

TEST_F(FileInfoReport, WindowRowsFromRealAnalysis) {
  const TVideoFileInfo vfi = GetVideoFileInfo(test::MediaFile(QStringLiteral("three.mka")), AppParams.ffmpeg);
  const QList<TDataStreamRow> rows = GetDataStreamRows(vfi);
  ASSERT_EQ(rows.size(), 3);
  for (const TDataStreamRow& r : rows) EXPECT_EQ(r.Kind, irkAudio);
  EXPECT_EQ(rows[1].Name, QStringLiteral("Stream #0:1(ger)"));
  // Asking for track 2 gives item index 1 here, so selector items are counted from 0.
  const TAudioStreamSelector sel = GetAudioStreamSelector(vfi, 2);
  EXPECT_TRUE(sel.bEnabled);
  EXPECT_EQ(sel.ItemIndex, 1);
  EXPECT_EQ(GetAudioStreamTexts(vfi.AudioStreams[1]).Language, QStringLiteral("German"));

  TFFProbe probe;
  ASSERT_TRUE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("three.mka"))));
  QStringList top;
  QStringList streamRows;
  for (const TFFProbeTreeRow& r : GetFFProbeTreeRows(probe)) {
    if (r.Level == 0) top << r.Text;
    // Only level-1 rows starting with "Stream " are taken; the other level-1 rows are skipped.
    if (r.Level == 1 && r.Text.startsWith(QStringLiteral("Stream "))) {
      streamRows << r.Text;
      EXPECT_EQ(r.Kind, irkAudio);
    }
  }
  // ffprobe's stream rows are numbered from 1, and the top level has only FORMAT and STREAMS for a
  // file without chapters.
  EXPECT_EQ(top, (QStringList{"FORMAT - matroska,webm", "STREAMS (3)"}));
  EXPECT_EQ(streamRows, (QStringList{"Stream 1 - audio - vorbis", "Stream 2 - audio - flac", "Stream 3 - audio - opus"}));

  ASSERT_TRUE(probe.ReadFile(AppParams.ffprobe, test::MediaFile(QStringLiteral("chapters.m4a"))));
  top.clear();
  for (const TFFProbeTreeRow& r : GetFFProbeTreeRows(probe))
    if (r.Level == 0) top << r.Text;
  // The same probe is read again. Exactly three top rows show that nothing from the first file
  // remains.
  ASSERT_EQ(top.size(), 3);
  // A file with chapters gets a third top-level row carrying their count.
  EXPECT_EQ(top[2], QStringLiteral("CHAPTERS 3"));
}

// sonarvo-cli prints the same reports, with LF line ends.
TEST_F(FileInfoReport, CommandLine) {
  // SONARVO_BIN_DIR is a string literal joined with the path at compile time.
  const QString cli = QStringLiteral(SONARVO_BIN_DIR "/sonarvo-cli");
  ASSERT_TRUE(QFileInfo::exists(cli));
  // Each run waits up to 60 s, returns stdout decoded as UTF-8 and passes the exit code back
  // through the pointer.
  const auto run = [&](const QStringList& args, int* code) {
    QProcess p;
    p.start(cli, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  int code = -1;
  const QString path = test::MediaFile(QStringLiteral("tagged.wma"));
  QString out = run({QStringLiteral("--info"), path}, &code);
  EXPECT_EQ(code, 0);
  // The CLI output must equal the in-process report with CRLF turned into LF and one newline
  // added, so both paths produce the same text.
  EXPECT_EQ(out, GetFileInfoReport(path, AppParams).replace(CRLF, QStringLiteral("\n")) + QLatin1Char('\n'));
  out = run({QStringLiteral("--tools-info")}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out, GetToolsInfo(AppParams).replace(CRLF, QStringLiteral("\n")) + QLatin1Char('\n'));
  // A missing file and a missing argument both exit with code 2.
  run({QStringLiteral("--info"), test::MediaFile(QStringLiteral("no such file.wma"))}, &code);
  EXPECT_EQ(code, 2);
  run({QStringLiteral("--info")}, &code);
  EXPECT_EQ(code, 2);
}

}  // namespace
