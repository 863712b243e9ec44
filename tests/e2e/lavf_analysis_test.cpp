// The analysis in this process against FFmpeg's own "ffmpeg -i": the same facts, file by file.
#include <gtest/gtest.h>

#include <QFile>
#include <sys/resource.h>

#include "conversion/console_runner.h"
#include "media/banner_parser.h"
#include "media/lavf_banner.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// What the banner parser makes of one text.
TVideoFileInfo FactsOf(const QString& file, const QStringList& lines) {
  TVideoFileInfo vfi;
  vfi.FileName = file;
  ParseFFmpegBanner(lines, vfi);
  ApplyDerivedStreamValues(vfi);
  return vfi;
}

QString Dump(const TVideoFileInfo& v) {
  QStringList l{QStringLiteral("seconds %1 duration %2 start %3 bitrate %4 format %5 audio %6 video %7 data %8 "
                               "chapters %9")
                    .arg(v.Seconds)
                    .arg(v.Duration)
                    .arg(v.Start)
                    .arg(v.OverallBitrate)
                    .arg(v.Format)
                    .arg(v.NumberOfAudioStreams)
                    .arg(v.NumberOfVideoStreams)
                    .arg(v.NumberOfDataStreams)
                    .arg(v.ChapterCount)};
  for (const TSTreamInfoStr& s : v.StreamsStr)
    if (s.StreamExists) l << s.Str1;
  return l.join(QLatin1Char('\n'));
}

TEST(LavfAnalysis, SameFactsAsFFmpegItself) {
  TAppParams ap;
  test::LocateRealTools(ap);
  ASSERT_TRUE(test::RealToolsFound(ap));
  // This machine's ffmpeg is built on the libraries we link: the in-process path is the one a
  // run takes.
  ASSERT_TRUE(SameLibrariesAs(ap.ffmpeg));
  // Windows Media, video, several audio streams with languages, chapters with and without
  // titles, PCM without a channel mask (FFmpeg guesses its layout), ten unplaced channels,
  // covers, raw AAC, Ogg, and broken files.
  for (const char* name : {"tagged.wma", "mono.wma", "video.wmv", "plain.asf", "three.mka", "three.mkv",
                           "chapters.m4a", "untitled_chapters.mka", "tone.wav", "noise24.wav", "noise_float.wav",
                           "ten_channels.wav", "ten_unnamed.wav", "covered.mp3", "covered.m4a", "covered.flac",
                           "stream.aac", "tone.opus", "tone.ogg", "Zürich Ångström.wma", "empty.wma",
                           "truncated.wma", "no-such-file.wma"}) {
    const QString file = test::MediaFile(QString::fromUtf8(name));
    QStringList byProgram;
    RunConsoleProcess(ap.ffmpeg, BannerArgs(file), &byProgram);
    const TVideoFileInfo expected = FactsOf(file, byProgram);
    const TVideoFileInfo actual = FactsOf(file, LavfBannerLines(file));
    EXPECT_TRUE(actual == expected) << name << "\n-- ffmpeg -i:\n"
                                    << Dump(expected).toStdString() << "\n-- in this process:\n"
                                    << Dump(actual).toStdString();
  }
}

// The fuzz target's way in: the same bytes from memory give the same facts as the file.
TEST(LavfAnalysis, InputFromMemoryGivesTheFactsOfTheFile) {
  for (const char* name : {"tagged.wma", "three.mka", "chapters.m4a", "tone.wav", "covered.flac", "stream.aac",
                           "empty.wma", "truncated.wma"}) {
    const QString file = test::MediaFile(QString::fromUtf8(name));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = f.readAll();
    const QStringList fromMemory = LavfBannerLines(bytes, file);
    ASSERT_FALSE(fromMemory.isEmpty()) << name;
    EXPECT_TRUE(FactsOf(file, fromMemory) == FactsOf(file, LavfBannerLines(file))) << name;
  }
  EXPECT_FALSE(LavfBannerLines(QByteArray(), QStringLiteral("/in/nothing.wma")).isEmpty());  // the error line
}

// A 2 KB WAV whose INFO chunk claims 2 GB: libavformat would allocate and clear all of it in
// this process. The probe's allocation limit refuses that; the answer is a message, and the
// process does not grow by gigabytes.
TEST(LavfAnalysis, AHugeChunkSizeIsNotAllocated) {
  QFile f(QStringLiteral(SONARVO_SOURCE_DIR "/fuzz/regressions/fuzz_lavf_banner/wav-info-chunk-2gb"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray wav = f.readAll().mid(1);  // the fuzz target's first byte picks the name
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const QStringList lines = LavfBannerLines(wav, QStringLiteral("/in/huge-chunk.wav"));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_FALSE(lines.isEmpty());
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 512L * 1024) << "KB";
}

// A long file's packet index is allocated in one piece, larger than any fixed limit that still
// stops a damaged header: a 4-hour Opus track in MP4 at 2.5 ms packets (5.76 M entries, 138 MB
// of index for 17 MB of file) is analysed as FFmpeg itself does, with its bitrate.
TEST(LavfAnalysis, ALongFilesIndexIsNotRefused) {
  TAppParams ap;
  test::LocateRealTools(ap);
  ASSERT_TRUE(test::RealToolsFound(ap));
  QTemporaryDir tmp;
  const QString minute = tmp.path() + "/minute.mp4", file = tmp.path() + "/four-hours.mp4";
  ASSERT_EQ(RunConsoleProcess(ap.ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "60",
                                          "-c:a", "libopus", "-frame_duration", "2.5", "-b:a", "6k", minute},
                              nullptr),
            0);
  ASSERT_EQ(RunConsoleProcess(ap.ffmpeg, {"-v", "error", "-stream_loop", "239", "-i", minute, "-c", "copy", file}, nullptr),
            0);
  QStringList byProgram;
  RunConsoleProcess(ap.ffmpeg, BannerArgs(file), &byProgram);
  const TVideoFileInfo expected = FactsOf(file, byProgram), actual = FactsOf(file, LavfBannerLines(file));
  EXPECT_EQ(expected.Seconds, 4 * 3600);
  EXPECT_TRUE(actual == expected) << "-- ffmpeg -i:\n"
                                  << Dump(expected).toStdString() << "\n-- in this process:\n"
                                  << Dump(actual).toStdString();
}

// An FFmpeg whose libraries are not ours is asked itself; so is a program that is no FFmpeg.
TEST(LavfAnalysis, OnlyAnFFmpegOnOurLibrariesIsReplaced) {
  EXPECT_EQ(ReportedLibraryVersions({"ffmpeg version 6.0 Copyright (c) 2000-2023 the FFmpeg developers",
                                     "libavutil      58.  2.100 / 58.  2.100",
                                     "libavcodec     60.  3.100 / 60.  3.100",
                                     "libavformat    60.  3.100 / 60.  3.100",
                                     "libavdevice    60.  1.100 / 60.  1.100"}),
            (QStringList{"58.2.100", "60.3.100", "60.3.100"}));
  EXPECT_EQ(ReportedLibraryVersions({"libavutilx 1. 2.3 / 1. 2.3"}), (QStringList{"", "", ""}));
  EXPECT_EQ(LinkedLibraryVersions().size(), 3);

  QTemporaryDir tmp;
  const QString other = tmp.path() + "/ffmpeg";
  ASSERT_TRUE(test::WriteScript(other, "#!/bin/sh\necho 'libavutil      58.  2.100 / 58.  2.100'\n"
                                       "echo 'libavcodec     60.  3.100 / 60.  3.100'\n"
                                       "echo 'libavformat    60.  3.100 / 60.  3.100'\n"));
  EXPECT_FALSE(SameLibrariesAs(other));
  const QString fake = tmp.path() + "/not-ffmpeg";
  ASSERT_TRUE(test::WriteScript(fake, "#!/bin/sh\nexit 1\n"));
  EXPECT_FALSE(SameLibrariesAs(fake));
  EXPECT_FALSE(SameLibrariesAs(tmp.path() + "/missing"));
}

}  // namespace
