// Loudness in real runs of sonarvo-cli: ReplayGain track and album tags in every format that
// has them, albums with a broken or a silent member, normalised outputs measured again, and
// the shell script's gains and comment.
#include <QDir>
#include <cmath>

#include "cli_fixture.h"
#include "conversion/loudness_tags.h"
#include "media/loudness.h"

namespace {

class LoudnessRun : public Cli {
 protected:
  // A WMA source: pink noise at a level, as collections mastered at different levels have.
  QString Make(const QString& name, double amplitude, const QString& album, double seconds = 8,
               const QString& source = QString()) {
    const QString path = tmp.path() + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString lavfi = source.isEmpty()
                              ? QStringLiteral("anoisesrc=color=pink:amplitude=%1:sample_rate=44100:duration=%2:seed=7")
                                    .arg(amplitude)
                                    .arg(seconds)
                              : source;
    QStringList args{"-hide_banner", "-nostdin", "-y", "-f", "lavfi", "-i", lavfi, "-ac", "2"};
    if (!album.isEmpty()) args << "-metadata" << "album=" + album;
    args << "-c:a" << "wmav2" << "-b:a" << "192k" << path;
    QStringList console;
    EXPECT_EQ(RunConsoleProcess("ffmpeg", args, &console), 0u) << console.join('\n').toStdString();
    return path;
  }

  // Tags carry the sample peak; normalising keeps the true peak under the ceiling.
  static std::unique_ptr<TLoudnessMeter> Meter(const QString& path, unsigned what = lmeIntegrated | lmeSamplePeak) {
    return MeasureLoudness("ffmpeg", {"-i", path}, {}, 2, 44100, "stereo", nullptr, what);
  }

  static double GainOf(const QString& text) { return text.section(' ', 0, 0).toDouble(); }

  // The output gain of an Ogg Opus file's identification header (RFC 7845, 5.1): a signed
  // 16-bit little-endian Q7.8 value 16 bytes into the "OpusHead" packet. -1 when absent.
  static int OpusHeaderGain(const QString& path) {
    const QByteArray data = test::ReadFile(path);
    const qsizetype at = data.indexOf("OpusHead");
    if (at < 0 || at + 18 > data.size()) return -1;
    return static_cast<int16_t>(static_cast<uint8_t>(data[at + 16]) | (static_cast<uint8_t>(data[at + 17]) << 8));
  }
};

TEST_F(LoudnessRun, AlbumOfThreeGetsTrackAndAlbumTagsInEveryFormat) {
  const QStringList inputs{Make("a/1.wma", 0.5, "Mixed"), Make("a/2.wma", 0.12, "Mixed"), Make("a/3.wma", 0.03, "Mixed")};
  std::vector<std::unique_ptr<TLoudnessMeter>> meters;
  for (const QString& in : inputs) meters.push_back(Meter(in));
  const TLoudness album = AlbumLoudness({meters[0].get(), meters[1].get(), meters[2].get()});
  ASSERT_TRUE(album.bValid);

  const struct {
    const char* Format;
    TOutputFormatId Id;
    const char* Ext;
  } formats[] = {{"MP3", ofMP3, "mp3"}, {"AAC", ofAAC, "m4a"}, {"VORBIS", ofVorbis, "ogg"},
                 {"FLAC", ofFLAC, "flac"}, {"OPUS", ofOpus, "opus"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.Format);
    const QString outDir = tmp.path() + "/out_" + f.Ext;
    ASSERT_EQ(Run(QStringList(inputs) << "-FORMAT=" + QString(f.Format) << "-REPLAYGAIN=ALBUM" << "-OUTDIR=" + outDir),
              0u)
        << out.join('\n').toStdString();
    for (int i = 0; i < 3; ++i) {
      const TLoudness track = meters[size_t(i)]->Result();
      const QMap<QString, QString> tags =
          ReadReplayGainTags(outDir + QStringLiteral("/%1.%2").arg(i + 1).arg(f.Ext), OutputFormat(f.Id));
      if (f.Id == ofOpus) {
        // The gain is for players that read the tags; the header's output gain, which every
        // player applies, stays 0 so that the file plays as converted.
        EXPECT_EQ(OpusHeaderGain(outDir + QStringLiteral("/%1.opus").arg(i + 1)), 0);
        EXPECT_NEAR(tags.value("R128_TRACK_GAIN").toInt(), R128GainQ78(track.Integrated), 13);  // 0.05 dB
        EXPECT_EQ(tags.value("R128_ALBUM_GAIN").toInt(), R128GainQ78(album.Integrated));
        EXPECT_FALSE(tags.contains("REPLAYGAIN_TRACK_GAIN"));
        continue;
      }
      EXPECT_NEAR(GainOf(tags.value("REPLAYGAIN_TRACK_GAIN")), -18.0 - track.Integrated, 0.05) << tags.value("REPLAYGAIN_TRACK_GAIN").toStdString();
      EXPECT_TRUE(tags.value("REPLAYGAIN_TRACK_GAIN").endsWith(" dB"));
      EXPECT_NEAR(tags.value("REPLAYGAIN_TRACK_PEAK").toDouble(), track.TruePeak, 0.001);
      EXPECT_EQ(tags.value("REPLAYGAIN_ALBUM_GAIN"), ReplayGainText(-18.0 - album.Integrated));
      EXPECT_EQ(tags.value("REPLAYGAIN_ALBUM_PEAK"), ReplayGainPeakText(album.TruePeak));
    }
  }
  // An album's gain is the whole album's, not an average of its tracks.
  double mean = 0;
  for (const auto& m : meters) mean += m->Result().Integrated / 3;
  EXPECT_GT(std::fabs(album.Integrated - mean), 0.5);
}

TEST_F(LoudnessRun, WavAndStreamCopyGetNoTagsAndTrackModeNoAlbumTags) {
  const QString in = Make("t.wma", 0.2, "X");
  ASSERT_EQ(Run({in, "-FORMAT=MP3", "-REPLAYGAIN=TRACK", "-OUTDIR=" + tmp.path() + "/mp3"}), 0u);
  const QMap<QString, QString> tags = ReadReplayGainTags(tmp.path() + "/mp3/t.mp3", OutputFormat(ofMP3));
  EXPECT_TRUE(tags.contains("REPLAYGAIN_TRACK_GAIN"));
  EXPECT_FALSE(tags.contains("REPLAYGAIN_ALBUM_GAIN"));
  for (const char* f : {"WAV", "COPY"}) {
    const QString dir = tmp.path() + "/" + f;
    ASSERT_EQ(Run({in, QStringLiteral("-FORMAT=%1").arg(f), "-REPLAYGAIN=ALBUM", "-OUTDIR=" + dir}), 0u);
    const QStringList files = QDir(dir).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // No tag layer reads REPLAYGAIN from these: a note in the file would be plain text.
    EXPECT_FALSE(test::ReadFile(dir + "/" + files[0]).contains("REPLAYGAIN")) << f;
  }
}

TEST_F(LoudnessRun, BrokenAndSilentMembersLeaveTheAlbumToTheRest) {
  const QString a = Make("b/a.wma", 0.4, "Box"), c = Make("b/c.wma", 0.05, "Box");
  const QString silent = Make("b/s.wma", 0, "Box", 5, "anullsrc=r=44100:cl=stereo:d=5");
  const QString broken = tmp.path() + "/b/x.wma";
  ASSERT_TRUE(test::WriteFile(broken, QByteArray(4096, 'x')));
  const QString outDir = tmp.path() + "/out";
  EXPECT_EQ(Run({a, broken, c, silent, "-REPLAYGAIN=ALBUM", "-OUTDIR=" + outDir}), 1u);  // the broken file fails
  const QString text = out.join('\n');
  EXPECT_TRUE(text.contains("\"" + silent + "\" is silent or shorter than 400 ms")) << text.toStdString();

  const auto ma = Meter(a), mc = Meter(c);
  const TLoudness album = AlbumLoudness({ma.get(), mc.get()});
  for (const QString name : {"a", "c", "s"}) {
    const QMap<QString, QString> tags = ReadReplayGainTags(outDir + "/" + name + ".mp3", OutputFormat(ofMP3));
    EXPECT_EQ(tags.value("REPLAYGAIN_ALBUM_GAIN"), ReplayGainText(-18.0 - album.Integrated)) << name.toStdString();
    for (const QString& v : tags) EXPECT_FALSE(v.contains("inf") || v.contains("nan")) << v.toStdString();
  }
  EXPECT_FALSE(ReadReplayGainTags(outDir + "/s.mp3", OutputFormat(ofMP3)).contains("REPLAYGAIN_TRACK_GAIN"));

  // A short clip has no gating block: no track gain, no infinity, a note.
  const QString clip = Make("clip.wma", 0.3, "", 0.3);
  EXPECT_EQ(Run({clip, "-REPLAYGAIN=TRACK", "-OUTDIR=" + outDir}), 0u);
  EXPECT_TRUE(out.join('\n').contains("shorter than 400 ms"));
  EXPECT_TRUE(ReadReplayGainTags(outDir + "/clip.mp3", OutputFormat(ofMP3)).isEmpty());
}

TEST_F(LoudnessRun, NormalisedOutputsReachTheTargetUnderTheCeiling) {
  const QStringList inputs{Make("n/loud.wma", 0.6, ""), Make("n/mid.wma", 0.1, ""), Make("n/quiet.wma", 0.02, "")};
  // Mostly quiet with one loud click: the peak, not the loudness, decides its gain.
  const QString spiky = Make("n/spiky.wma", 0, "", 6,
                             "aevalsrc=0.01*sin(2*PI*440*t)+if(between(t\\,3\\,3.002)\\,0.9\\,0):s=44100:d=6");
  for (const char* format : {"FLAC", "MP3"}) {
    SCOPED_TRACE(format);
    const QString outDir = tmp.path() + "/norm_" + format;
    ASSERT_EQ(Run(QStringList(inputs) << spiky << QStringLiteral("-FORMAT=%1").arg(format) << "-NORMALIZE=-16"
                                      << "-TRUEPEAK=-1" << "-OUTDIR=" + outDir),
              0u)
        << out.join('\n').toStdString();
    const QString text = out.join('\n');
    EXPECT_TRUE(text.contains("\"" + spiky + "\" could not reach the target loudness because of its peaks"))
        << text.toStdString();
    const bool bLossless = QString(format) == "FLAC";
    for (const QString& f : QDir(outDir).entryList(QDir::Files)) {
      SCOPED_TRACE(f.toStdString());
      const TLoudness l = Meter(outDir + "/" + f, lmeIntegrated | lmeTruePeak)->Result();
      ASSERT_TRUE(l.bValid);
      // A lossy encoder moves the peaks a little; the lossless output keeps them exactly.
      EXPECT_LE(l.TruePeakDb(), -1.0 + (bLossless ? 0.05 : 0.6));
      if (!f.startsWith("spiky")) {
        EXPECT_NEAR(l.Integrated, -16.0, 0.5);
      }
    }
  }
}

TEST_F(LoudnessRun, ScriptCarriesTheGainsAndNamesTheTagsItCannotWrite) {
  const QString in = Make("s.wma", 0.1, "");
  const QString script = tmp.path() + "/go.sh";
  ASSERT_EQ(Run({in, "-NORMALIZE=-16", "--save-script=" + script}), 0u) << out.join('\n').toStdString();
  const TLoudness l = Meter(in, lmeIntegrated | lmeTruePeak)->Result();
  const TNormaliseGain g = NormaliseGain(l, -16, -1);
  EXPECT_TRUE(QString::fromUtf8(test::ReadFile(script)).contains(QStringLiteral("-af volume=%1dB").arg(g.GainDb, 0, 'f', 2)));

  ASSERT_EQ(Run({in, "-REPLAYGAIN=ALBUM", "--save-script=" + script}), 0u);
  const QString text = QString::fromUtf8(test::ReadFile(script));
  EXPECT_TRUE(text.contains("# This script writes no loudness tags; Sonarvo would have written REPLAYGAIN_TRACK_GAIN, "
                            "REPLAYGAIN_TRACK_PEAK, REPLAYGAIN_ALBUM_GAIN, REPLAYGAIN_ALBUM_PEAK."))
      << text.toStdString();
}

}  // namespace

namespace {

TEST_F(LoudnessRun, AlbumNormalisationGivesEveryTrackTheAlbumsGainAlsoWithSeveralJobs) {
  const QStringList inputs{Make("al/1.wma", 0.2, "Set"), Make("al/2.wma", 0.1, "Set"), Make("al/3.wma", 0.05, "Set")};
  const QString outDir = tmp.path() + "/al_out";
  ASSERT_EQ(Run(QStringList(inputs) << "-FORMAT=FLAC" << "-REPLAYGAIN=ALBUM" << "-NORMALIZE=-23" << "-JOBS=2"
                                    << "-OUTDIR=" + outDir),
            0u)
      << out.join('\n').toStdString();
  std::vector<std::unique_ptr<TLoudnessMeter>> outs;
  QList<double> gains;
  for (int i = 0; i < 3; ++i) {
    const auto in = Meter(inputs[i]);
    outs.push_back(Meter(outDir + QStringLiteral("/%1.flac").arg(i + 1)));
    gains << outs.back()->Result().Integrated - in->Result().Integrated;
  }
  // One gain for the album: the tracks keep their distances, the album reaches the target.
  EXPECT_NEAR(gains[0], gains[1], 0.05);
  EXPECT_NEAR(gains[0], gains[2], 0.05);
  EXPECT_NEAR(AlbumLoudness({outs[0].get(), outs[1].get(), outs[2].get()}).Integrated, -23.0, 0.5);

  // Tags from jobs that run side by side.
  const QString tagDir = tmp.path() + "/al_tags";
  ASSERT_EQ(Run(QStringList(inputs) << "-REPLAYGAIN=ALBUM" << "-JOBS=3" << "-OUTDIR=" + tagDir), 0u);
  QSet<QString> albumGains;
  for (int i = 1; i <= 3; ++i) {
    const QMap<QString, QString> tags = ReadReplayGainTags(tagDir + QStringLiteral("/%1.mp3").arg(i), OutputFormat(ofMP3));
    EXPECT_TRUE(tags.contains("REPLAYGAIN_TRACK_GAIN"));
    albumGains << tags.value("REPLAYGAIN_ALBUM_GAIN");
  }
  EXPECT_EQ(albumGains.size(), 1);
}

}  // namespace

namespace {

TEST_F(LoudnessRun, ChapterRowsOfOneFileFormOneAlbum) {
  // A book of three chapters at three levels, and beside it a file that shares its folder and
  // its Album tag: the chapters are one album, the other file is not part of it.
  const QString meta = tmp.path() + "/chapters.txt";
  ASSERT_TRUE(test::WriteFile(meta, ";FFMETADATA1\nalbum=Book\n"
                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=4000\ntitle=Loud\n"
                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=4000\nEND=8000\ntitle=Middle\n"
                                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=8000\nEND=12000\ntitle=Quiet\n"));
  const QString book = tmp.path() + "/c/book.m4b";
  QDir().mkpath(tmp.path() + "/c");
  QString graph;
  const double levels[] = {0.5, 0.1, 0.02};
  for (int i = 0; i < 3; ++i)
    graph += QStringLiteral("anoisesrc=color=pink:amplitude=%1:sample_rate=44100:duration=4:seed=%2[s%2];")
                 .arg(levels[i])
                 .arg(i);
  graph += "[s0][s1][s2]concat=n=3:v=0:a=1,aformat=channel_layouts=stereo[o]";
  QStringList console;
  ASSERT_EQ(RunConsoleProcess("ffmpeg",
                              {"-hide_banner", "-nostdin", "-y", "-filter_complex", graph, "-i", meta, "-map", "[o]",
                               "-map_metadata", "0", "-map_chapters", "0", "-c:a", "aac", "-b:a", "192k", "-f", "mp4",
                               book},
                              &console),
            0u)
      << console.join('\n').toStdString();
  const QString other = Make("c/other.wma", 0.3, "Book");

  const QString outDir = tmp.path() + "/c_out";
  ASSERT_EQ(Run({book, other, "-ALLMEDIA", "-REPLAYGAIN=ALBUM", "-OUTDIR=" + outDir}), 0u) << out.join('\n').toStdString();
  const QStringList chapters{"book - 01 - Loud.mp3", "book - 02 - Middle.mp3", "book - 03 - Quiet.mp3"};
  const auto whole = Meter(book);
  QSet<QString> albumGains;
  QList<double> trackGains;
  for (const QString& name : chapters) {
    SCOPED_TRACE(name.toStdString());
    const QMap<QString, QString> tags = ReadReplayGainTags(outDir + "/" + name, OutputFormat(ofMP3));
    ASSERT_TRUE(tags.contains("REPLAYGAIN_ALBUM_GAIN")) << QStringList(tags.keys()).join(',').toStdString();
    albumGains << tags.value("REPLAYGAIN_ALBUM_GAIN");
    trackGains << GainOf(tags.value("REPLAYGAIN_TRACK_GAIN"));
    // The album is the book as a whole; only the gating blocks across the chapter cuts differ.
    EXPECT_NEAR(GainOf(tags.value("REPLAYGAIN_ALBUM_GAIN")), -18.0 - whole->Result().Integrated, 0.1);
  }
  EXPECT_EQ(albumGains.size(), 1);
  EXPECT_LT(trackGains[0] + 10, trackGains[2]);  // the quiet chapter gets the larger track gain

  // The file beside it is an album of its own: its album gain is its track gain.
  const QMap<QString, QString> alone = ReadReplayGainTags(outDir + "/other.mp3", OutputFormat(ofMP3));
  EXPECT_EQ(alone.value("REPLAYGAIN_ALBUM_GAIN"), alone.value("REPLAYGAIN_TRACK_GAIN"));
  EXPECT_FALSE(albumGains.contains(alone.value("REPLAYGAIN_ALBUM_GAIN")));
}

}  // namespace
