// AAC, Opus, Vorbis and FLAC end to end: what FFmpeg wrote (read back with ffprobe), the tags
// and covers in each container's own fields (read with TagLib's reader for that container),
// lossless FLAC, chapters and time ranges, bad switches, more channels than a format takes, an
// FFmpeg without the encoder, the shell script and several jobs at once.
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>

#include "cli_fixture.h"
#include "config/output_formats.h"
#include "conversion_run_fixture.h"
#include "cover_fixtures.h"

namespace {

// What ffprobe reads of a file's container and first audio stream, and the length of the
// samples FFmpeg decodes from it. That length, not the container's duration, is compared: a
// WMA's first samples come 92 ms after its start, and the lossy containers keep that offset.
struct TProbe {
  QString Container, Codec;
  double Kbps = 0;
  int Rate = 0, Channels = 0, Bits = 0;
  double Seconds = 0;
};

QByteArray StdoutOf(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
  }
  return p.readAllStandardOutput();
}

TProbe Probe(const TAppParams& ap, const QString& file) {
  const QJsonObject o =
      QJsonDocument::fromJson(
          StdoutOf(ap.ffprobe, {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                "format=format_name,bit_rate:stream=codec_name,sample_rate,channels,"
                                "bits_per_raw_sample",
                                "-of", "json", file}))
          .object();
  const QJsonObject f = o["format"].toObject();
  const QJsonObject s = o["streams"].toArray().at(0).toObject();
  TProbe r;
  r.Container = f["format_name"].toString();
  r.Kbps = f["bit_rate"].toString().toDouble() / 1000;
  r.Codec = s["codec_name"].toString();
  r.Rate = s["sample_rate"].toString().toInt();
  r.Channels = s["channels"].toInt();
  r.Bits = s["bits_per_raw_sample"].toString().toInt();
  const QByteArray mono16 = StdoutOf(
      ap.ffmpeg, {"-v", "error", "-nostdin", "-i", file, "-map", "0:a", "-ac", "1", "-c:a", "pcm_s16le", "-f", "s16le", "-"});
  if (r.Rate > 0) r.Seconds = static_cast<double>(mono16.size()) / 2 / r.Rate;
  return r;
}

// The MD5 of the decoded samples, as 32-bit integers whatever the file's own depth.
QByteArray DecodedMd5(const QString& ffmpeg, const QString& file) {
  return StdoutOf(ffmpeg, {"-v", "error", "-nostdin", "-i", file, "-map", "0:a", "-c:a", "pcm_s32le", "-f", "md5", "-"})
      .trimmed();
}

// A container's own tag fields (the first value of each, by the name the container gives it)
// and its pictures in stored order, read with TagLib's reader for that container, not through
// the tag layer the program writes with.
struct TOwnTags {
  QMap<QString, QString> Fields;
  QList<QByteArray> Pictures;
  QList<int> PictureTypes;  // 3: the front cover; MP4's covr has no types
};

QString FromTag(const TagLib::String& s) { return QString::fromStdString(s.to8Bit(true)); }

void AddXiphFields(const TagLib::Ogg::XiphComment* x, TOwnTags& t) {
  if (!x) return;
  for (const auto& [name, values] : x->fieldListMap())
    if (!values.isEmpty()) t.Fields[FromTag(name)] = FromTag(values.front());
}

void AddPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, TOwnTags& t) {
  for (const TagLib::FLAC::Picture* p : pictures) {
    t.Pictures << test::FromByteVector(p->data());
    t.PictureTypes << static_cast<int>(p->type());
  }
}

TOwnTags ReadMp4(const QByteArray& name) {
  TOwnTags t;
  TagLib::MP4::File f(name.constData());
  if (!f.isValid()) return t;
  for (const auto& [key, item] : f.tag()->itemMap()) {
    const std::string k = key.to8Bit(false);  // "\251ART": the atom names are Latin-1
    if (k == "covr") {
      for (const TagLib::MP4::CoverArt& c : item.toCoverArtList()) t.Pictures << test::FromByteVector(c.data());
    } else if (k == "trkn") {
      t.Fields[QStringLiteral("trkn")] = QString::number(item.toIntPair().first);
    } else {
      const TagLib::StringList values = item.toStringList();
      t.Fields[QString::fromLatin1(k.data(), static_cast<qsizetype>(k.size()))] =
          values.isEmpty() ? QString() : FromTag(values.front());
    }
  }
  return t;
}

template <class TOggFile>
TOwnTags ReadOgg(const QByteArray& name) {
  TOwnTags t;
  TOggFile f(name.constData());
  if (!f.isValid()) return t;
  AddXiphFields(f.tag(), t);
  AddPictures(f.tag()->pictureList(), t);
  return t;
}

TOwnTags ReadFlac(const QByteArray& name) {
  TOwnTags t;
  TagLib::FLAC::File f(name.constData());
  if (!f.isValid()) return t;
  if (f.hasXiphComment()) AddXiphFields(f.xiphComment(), t);
  AddPictures(f.pictureList(), t);
  return t;
}

// Each new format: its container's reader and the names it gives the tags the program writes.
struct TTagLayout {
  TOutputFormatId Format;
  TOwnTags (*Read)(const QByteArray&);
  const char *Artist, *Title, *Album, *Track, *Encoder;
  const char* EncoderOptions;  // nullptr: the container has no field of its own for them
  const char* CodecArgs;       // in the encoder options
};

const TTagLayout kTagLayouts[] = {
    {ofAAC, ReadMp4, "\251ART", "\251nam", "\251alb", "trkn", "\251too", nullptr, "-c:a aac"},
    {ofOpus, ReadOgg<TagLib::Ogg::Opus::File>, "ARTIST", "TITLE", "ALBUM", "TRACKNUMBER", "ENCODER",
     "ENCODER_OPTIONS", "-c:a libopus"},
    {ofVorbis, ReadOgg<TagLib::Ogg::Vorbis::File>, "ARTIST", "TITLE", "ALBUM", "TRACKNUMBER", "ENCODER",
     "ENCODER_OPTIONS", "-c:a libvorbis"},
    {ofFLAC, ReadFlac, "ARTIST", "TITLE", "ALBUM", "TRACKNUMBER", "ENCODER", "ENCODER_OPTIONS", "-c:a flac"},
};

TOwnTags ReadOwnTags(const QString& file) {
  const QString ext = QFileInfo(file).suffix();
  for (const TTagLayout& l : kTagLayouts)
    if (ext == QLatin1String(OutputFormat(l.Format).Ext)) return l.Read(QFile::encodeName(file));
  return {};
}

QString Latin1(const char* s) { return QString::fromLatin1(s); }

// ---------------------------------------------------------------------------------------------
// sonarvo-cli runs.

class OutputFormatsCli : public Cli {
 protected:
  void SetUp() override {
    test::LocateRealTools(ap);
    ASSERT_TRUE(test::RealToolsFound(ap));
  }
  // Every file (hidden ones too) a run left in dir: a folder never created holds none.
  static QStringList Left(const QString& dir) { return test::FilesIn(dir); }
  TProbe ProbeOf(const QString& file) const { return Probe(ap, file); }
  QString Text() const { return out.join('\n'); }
  TAppParams ap;
};

// The switches pick the encoder, its container and its setting: read back from the file on
// pink noise, where the bitrate an encoder spends follows its setting.
TEST_F(OutputFormatsCli, CodecContainerLengthAndBitrateFollowTheSwitches) {
  const struct {
    const char* name;
    QStringList switches;
    const char *ext, *container, *codec;
    int rate;
    double kbps;     // 0: lossless, none to check
    double spread;   // the part of kbps the result may differ by
    double frameMs;  // the length may differ by a frame; lossless not at all
    int bits;        // 0: a lossy stream has no depth of its own
  } cases[] = {
      {"AAC 128 kbit/s", {"-FORMAT=AAC", "-BITRATE=128"}, "m4a", "mov,mp4,m4a,3gp,3g2,mj2", "aac", 44100, 128, 0.1,
       1024.0 / 44.1, 0},
      // Opus resamples to 48 kHz; its variable bitrate strays further from the target.
      {"Opus 96 kbit/s, switches in small letters", {"-format=opus", "-bitrate=96"}, "opus", "ogg", "opus", 48000, 96,
       0.2, 20, 0},
      {"Vorbis quality 3", {"-FORMAT=VORBIS", "-QUALITY=3"}, "ogg", "ogg", "vorbis", 44100, 112, 0.2, 2048.0 / 44.1, 0},
      // The lowest quality goes to the encoder another way than the others.
      {"Vorbis quality -1", {"-FORMAT=Vorbis", "-QUALITY=-1"}, "ogg", "ogg", "vorbis", 44100, 45, 0.2,
       2048.0 / 44.1, 0},
      {"Vorbis average 192 kbit/s", {"-FORMAT=VORBIS", "-BITRATE=192"}, "ogg", "ogg", "vorbis", 44100, 192, 0.2,
       2048.0 / 44.1, 0},
      {"FLAC level 8", {"-FORMAT=FLAC", "-QUALITY=8"}, "flac", "flac", "flac", 44100, 0, 0, 0.5, 16},
  };
  const QString in = Copy("noise16.wav", "noise.wav");
  const TProbe source = ProbeOf(in);
  ASSERT_NEAR(source.Seconds, 6.0, 0.001);
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = tmp.path() + QStringLiteral("/out%1").arg(++i);
    EXPECT_EQ(Run(QStringList{in, "-ALLMEDIA", "-OUTDIR=" + dir} + c.switches), 0u) << Text().toStdString();
    const QString file = dir + "/noise." + c.ext;
    ASSERT_EQ(Left(dir), QStringList{QFileInfo(file).fileName()});
    const TProbe p = ProbeOf(file);
    EXPECT_EQ(p.Container, c.container);
    EXPECT_EQ(p.Codec, c.codec);
    EXPECT_EQ(p.Rate, c.rate);
    EXPECT_EQ(p.Channels, 2);
    EXPECT_EQ(p.Bits, c.bits);
    EXPECT_NEAR(p.Seconds, source.Seconds, c.frameMs / 1000 + 0.001);
    if (c.kbps > 0) {
      EXPECT_NEAR(p.Kbps, c.kbps, c.kbps * c.spread);
    }
  }
}

// FLAC keeps every sample of a 16-bit, a 24-bit and a FLAC source, at the source's depth. Float
// samples become 24-bit integers, and the run says so; a lossy source's float samples hold no
// more than 16 bits.
TEST_F(OutputFormatsCli, FlacKeepsEverySampleAtTheSourcesDepth) {
  const struct {
    const char* fixture;
    int bits;
    bool bLossless;  // float samples do not fit the integers
    bool bNote;
  } cases[] = {
      {"noise16.wav", 16, true, false},     {"noise24.wav", 24, true, false},
      {"noise24.flac", 24, true, false},    {"noise_float.wav", 24, false, true},
      {"tagged.wma", 16, false, false},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const QString in = Copy(c.fixture, c.fixture);
    const QString dir = tmp.path() + QStringLiteral("/out%1").arg(++i);
    EXPECT_EQ(Run({in, "-ALLMEDIA", "-FORMAT=FLAC", "-OUTDIR=" + dir}), 0u) << Text().toStdString();
    const QString file = dir + "/" + QFileInfo(in).completeBaseName() + ".flac";
    const TProbe p = ProbeOf(file);
    EXPECT_EQ(p.Codec, "flac");
    EXPECT_EQ(p.Bits, c.bits);
    EXPECT_EQ(p.Rate, ProbeOf(in).Rate);
    if (c.bLossless) {
      const QByteArray md5 = DecodedMd5(ap.ffmpeg, in);
      EXPECT_TRUE(md5.startsWith("MD5=")) << md5.toStdString();
      EXPECT_EQ(DecodedMd5(ap.ffmpeg, file), md5);
    }
    const QString note =
        "\"" + in + "\" has 32-bit samples and FLAC holds at most 24 bits: it was converted to 24 bits.";
    EXPECT_EQ(Text().contains(note), c.bNote) << Text().toStdString();
  }
}

// A format, bitrate or quality that cannot be had converts nothing, with a message naming what
// would be allowed.
TEST_F(OutputFormatsCli, BadFormatBitrateOrQualityConvertsNothing) {
  const struct {
    QStringList switches;
    const char* message;
  } cases[] = {
      {{"-FORMAT=MP4"}, "-FORMAT=MP4: not an output format; use one of MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC"},
      {{"-FORMAT=OPUS", "-BITRATE=600"}, "-BITRATE=600: OPUS takes 6 to 510 kbit/s"},
      {{"-FORMAT=OPUS", "-BITRATE=5"}, "-BITRATE=5: OPUS takes 6 to 510 kbit/s"},
      {{"-FORMAT=FLAC", "-QUALITY=13"}, "-QUALITY=13: FLAC takes 0 to 12"},
      {{"-FORMAT=VORBIS", "-QUALITY=-2"}, "-QUALITY=-2: VORBIS takes -1 to 10"},
      {{"-FORMAT=FLAC", "-BITRATE=128"}, "-BITRATE=128: FLAC has no bitrate"},
      {{"-FORMAT=AAC", "-QUALITY=5"}, "-QUALITY=5: AAC has no quality setting; use -BITRATE="},
      {{"-FORMAT=VORBIS", "-BITRATE=128", "-QUALITY=5"}, "VORBIS takes one or the other, not both"},
  };
  const QString in = Copy("mono.wma", "a.wma");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(QStringList{in, "-OUTDIR=" + tmp.path() + "/out"} + c.switches), 2u);
    EXPECT_TRUE(Text().contains(c.message)) << Text().toStdString();
    EXPECT_EQ(Left(tmp.path() + "/out"), QStringList());
    EXPECT_EQ(Left(tmp.path()), QStringList{"a.wma"});
  }
}

// Ten channels are more than any of the new formats takes: the output is a stereo downmix and
// the run says so.
class OutputFormatsChannels : public OutputFormatsCli {
 protected:
  void ExpectStereoDownmix(const QString& fixture, const QString& format, const QString& ext, int n) {
    const QString in = Copy(fixture, QStringLiteral("ten%1.wav").arg(n));
    const QString dir = tmp.path() + QStringLiteral("/out%1").arg(n);
    EXPECT_EQ(Run({in, "-ALLMEDIA", "-FORMAT=" + format, "-OUTDIR=" + dir}), 0u) << Text().toStdString();
    const QString file = dir + QStringLiteral("/ten%1.").arg(n) + ext;
    EXPECT_EQ(Left(dir), QStringList{QFileInfo(file).fileName()});
    const TProbe p = ProbeOf(file);
    EXPECT_EQ(p.Channels, 2);
    EXPECT_NEAR(p.Seconds, 2.0, 0.05);
    const QString note = "\"" + in + "\" has 10 channels, more than the output format takes: it was converted to stereo.";
    EXPECT_TRUE(Text().contains(note)) << Text().toStdString();
  }
};

TEST_F(OutputFormatsChannels, TenNamedChannelsBecomeStereo) {
  const struct {
    const char *format, *ext;
  } cases[] = {{"OPUS", "opus"}, {"AAC", "m4a"}, {"VORBIS", "ogg"}, {"FLAC", "flac"}};
  ASSERT_EQ(ProbeOf(MediaFile("ten_channels.wav")).Channels, 10);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    ExpectStereoDownmix("ten_channels.wav", c.format, c.ext, ++n);
  }
}

// Without their positions FFmpeg cannot place ten channels in a stereo pair by itself: they
// are mixed by hand.
TEST_F(OutputFormatsChannels, TenChannelsWithoutPositionsBecomeStereo) {
  ExpectStereoDownmix("ten_unnamed.wav", "OPUS", "opus", 1);
  ExpectStereoDownmix("ten_unnamed.wav", "FLAC", "flac", 2);
}

// An FFmpeg built without libopus: every Opus job fails with an entry that says why, and
// leaves no output and no temporary file. The same FFmpeg still makes Vorbis.
TEST_F(OutputFormatsCli, AnFFmpegWithoutTheEncoderFailsEveryJob) {
  const QString ffmpeg = tmp.path() + "/ffmpeg-without-libopus";
  const QString text = QStringLiteral(
      "#!/bin/sh\n"
      "for a in \"$@\"; do\n"
      "  if [ \"$a\" = -encoders ]; then '%1' \"$@\" | grep -v libopus; exit 0; fi\n"
      "done\n"
      "exec '%1' \"$@\"\n");
  ASSERT_TRUE(test::WriteScript(ffmpeg, text.arg(ap.ffmpeg).toUtf8()));
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("tagged.wma", "b.wma");
  const QString dir = tmp.path() + "/out";
  EXPECT_EQ(Run({a, b, "-FORMAT=OPUS", "-OUTDIR=" + dir, "-FFMPEG=" + ffmpeg}), 1u) << Text().toStdString();
  EXPECT_EQ(Text().count("This FFmpeg has no libopus encoder."), 2) << Text().toStdString();
  EXPECT_EQ(Left(dir), QStringList());
  EXPECT_EQ(Left(tmp.path()), (QStringList{"a.wma", "b.wma", "ffmpeg-without-libopus"}));

  EXPECT_EQ(Run({a, "-FORMAT=VORBIS", "-OUTDIR=" + dir, "-FFMPEG=" + ffmpeg}), 0u) << Text().toStdString();
  EXPECT_EQ(Left(dir), QStringList{"a.ogg"});
}

// The shell script holds each format's FFmpeg command, and running it makes that format.
TEST_F(OutputFormatsCli, TheShellScriptMakesEachFormat) {
  const struct {
    QStringList switches;
    const char *args, *ext, *codec;
    double frameMs;
  } cases[] = {
      {{"-FORMAT=AAC", "-BITRATE=160"}, "-c:a aac -b:a 160k", "m4a", "aac", 1024 / 22.05},
      {{"-FORMAT=OPUS", "-BITRATE=64"}, "-c:a libopus -b:a 64k", "opus", "opus", 20},
      {{"-FORMAT=VORBIS", "-QUALITY=-1"}, "-c:a libvorbis -flags:a +qscale -global_quality:a -118", "ogg", "vorbis",
       2048 / 22.05},
      {{"-FORMAT=FLAC", "-QUALITY=12"}, "-c:a flac -compression_level 12 -sample_fmt s16", "flac", "flac", 0.5},
  };
  const QString in = Copy("mono.wma", "it's a song.wma");
  const double seconds = ProbeOf(in).Seconds;
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const QString dir = tmp.path() + QStringLiteral("/out%1").arg(++i);
    const QString script = tmp.path() + QStringLiteral("/convert%1.sh").arg(i);
    EXPECT_EQ(Run(QStringList{in, "-OUTDIR=" + dir, "--save-script=" + script} + c.switches), 0u)
        << Text().toStdString();
    const QString text = QString::fromUtf8(test::ReadFile(script));
    EXPECT_TRUE(text.contains(c.args)) << text.toStdString();
    EXPECT_EQ(Left(dir), QStringList());  // nothing converted yet
    QStringList shOut;
    EXPECT_EQ(RunConsoleProcess("/bin/sh", {script}, &shOut), 0u) << shOut.join('\n').toStdString();
    const TProbe p = ProbeOf(dir + "/it's a song." + c.ext);
    EXPECT_EQ(p.Codec, c.codec);
    EXPECT_NEAR(p.Seconds, seconds, c.frameMs / 1000 + 0.001);  // AAC pads its last frame
  }
}

// Several jobs at once in a new format: each output complete, with its own source's tags.
TEST_F(OutputFormatsCli, SeveralJobsAtOnce) {
  const QStringList in{Copy("tagged.wma", "1.wma"), Copy("tagged.wma", "2.wma"), Copy("tagged.wma", "3.wma")};
  const double seconds = ProbeOf(in[0]).Seconds;
  const QString dir = tmp.path() + "/out";
  EXPECT_EQ(Run(in + QStringList{"-FORMAT=OPUS", "-JOBS=2", "-OUTDIR=" + dir}), 0u) << Text().toStdString();
  EXPECT_EQ(Text().count("\tOK"), 3) << Text().toStdString();
  ASSERT_EQ(Left(dir), (QStringList{"1.opus", "2.opus", "3.opus"}));
  for (const QString& f : Left(dir)) {
    SCOPED_TRACE(f.toStdString());
    const TProbe p = ProbeOf(dir + "/" + f);
    EXPECT_EQ(p.Codec, "opus");
    EXPECT_NEAR(p.Seconds, seconds, 0.02);
    EXPECT_EQ(ReadOwnTags(dir + "/" + f).Fields.value("ARTIST"), "Test Artist");
  }
}

// ---------------------------------------------------------------------------------------------
// Runs with the window's settings: the metadata modes, chapters and time ranges.

class OutputFormatsRun : public ConversionRun {
 protected:
  void SetUp() override {
    ConversionRun::SetUp();
    ASSERT_TRUE(test::RealToolsFound(ap));
    output.cbOutDirMode = kOutDirModeCustom;
  }
  // The format with the other settings at their defaults: a rate Opus forced stays otherwise.
  void Select(TOutputFormatId format) {
    SetDefaultParams(controls, nullptr);
    SelectOutputFormat(controls, format);
  }
  // Converts the list into its own folder below tmp; the run's reports of this run only.
  QList<TJobReport> RunInto(const QString& folder) {
    output.cbOutDir = tmp.path() + "/" + folder + "/";
    view.jobs.clear();
    Run();
    return view.jobs;
  }
};

// Tags and the front cover of a tagged WMA, in each container's own fields: copied, written
// over with the panel's fields and the encoder's name and settings, or left out altogether.
TEST_F(OutputFormatsRun, TagsAndCoverInEachContainersOwnFields) {
  const QByteArray cover = test::ReadFile(MediaFile("cover.png"));
  ASSERT_FALSE(cover.isEmpty());
  const QString in = Copy("tagged.wma", "song.wma");
  QFile::setPermissions(in, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(test::AddWmPictures(in, {cover}));
  Add(in);
  const QString customTitle = QStringLiteral("Łódź (live)");
  const QString encoder = APP_TITLE + " - " + APP_HOME_URL;
  for (const TTagLayout& l : kTagLayouts) {
    for (const int mode : {kTagSettingsCopy, kTagSettingsAdd, kTagSettingsNone}) {
      const QString name = QStringLiteral("%1-%2").arg(OutputFormat(l.Format).SwitchName).arg(mode);
      SCOPED_TRACE(name.toStdString());
      Select(l.Format);
      metadata.cbTagSettings = mode;
      metadata.edTagArtist = TAG_COPY_MARKER;
      metadata.edTagTitle = customTitle;
      metadata.chTagAddEncoderInfo = true;
      const QList<TJobReport> jobs = RunInto(name);
      ASSERT_EQ(jobs.size(), 1);
      ASSERT_FALSE(jobs[0].bFailed) << log.Text().toStdString();
      const QString out = tmp.path() + "/" + name + "/song." + OutputFormat(l.Format).Ext;
      ASSERT_EQ(jobs[0].Output, out);
      const TOwnTags t = l.Read(QFile::encodeName(out));
      if (mode == kTagSettingsNone) {
        EXPECT_EQ(t.Fields, (QMap<QString, QString>{}));
        EXPECT_TRUE(t.Pictures.isEmpty());
        continue;
      }
      EXPECT_EQ(t.Fields.value(Latin1(l.Artist)), "Test Artist");
      ASSERT_EQ(t.Pictures.size(), 1);
      EXPECT_EQ(t.Pictures[0], cover);
      if (!t.PictureTypes.isEmpty()) {
        EXPECT_EQ(t.PictureTypes[0], 3);
      }
      if (mode == kTagSettingsCopy) {
        EXPECT_EQ(t.Fields.value(Latin1(l.Title)), "Test Title");
        EXPECT_EQ(t.Fields.value(Latin1(l.Album)), "Test Album");
        EXPECT_EQ(t.Fields.value(Latin1(l.Track)), "7");
      } else {
        EXPECT_EQ(t.Fields.value(Latin1(l.Title)), customTitle);
        EXPECT_FALSE(t.Fields.contains(Latin1(l.Album)));  // an empty field clears the copied one
        EXPECT_EQ(t.Fields.value(Latin1(l.Encoder)), encoder);
        if (l.EncoderOptions) {
          EXPECT_TRUE(t.Fields.value(Latin1(l.EncoderOptions)).contains(l.CodecArgs))
              << t.Fields.value(Latin1(l.EncoderOptions)).toStdString();
        }
      }
    }
  }
}

// A chapter per output and a time range, each of its own length, in a lossy format and FLAC.
TEST_F(OutputFormatsRun, ChaptersAndTimeRangeGiveTheirLengths) {
  Add(Copy("chapters.m4a", "book.m4a"));
  Add(Copy("tagged.wma", "range.wma"));
  ASSERT_EQ(list.RowCount(), 5);  // the book, its three chapters, the range
  const struct {
    TOutputFormatId format;
    double frameMs;
  } cases[] = {{ofOpus, 20}, {ofFLAC, 1}};
  const struct {
    const char* name;
    double seconds;
  } outputs[] = {
      {"book - 01 - Opening", 2.0}, {"book - 02 - Middle part", 2.5}, {"book - 03 - The end", 1.5}, {"range", 3.5}};
  for (const auto& c : cases) {
    const TOutputFormat& f = OutputFormat(c.format);
    SCOPED_TRACE(f.SwitchName);
    Select(c.format);
    controls.TimeStart = TTimeOffsetControls{true, 0, 0, 2, 500};
    controls.TimeEnd = TTimeOffsetControls{true, 0, 0, 6, 0};
    const QList<TJobReport> jobs = RunInto(f.SwitchName);
    ASSERT_EQ(jobs.size(), 4) << log.Text().toStdString();
    for (int i = 0; i < 4; ++i) {
      const QString file = tmp.path() + "/" + f.SwitchName + "/" + outputs[i].name + "." + f.Ext;
      EXPECT_EQ(jobs[i].Output, file);
      EXPECT_FALSE(jobs[i].bFailed);
      EXPECT_NEAR(Probe(ap, file).Seconds, outputs[i].seconds, c.frameMs / 1000) << outputs[i].name;
    }
  }
}

}  // namespace
