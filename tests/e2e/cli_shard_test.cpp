// sonarvo-cli --shard=K/N and --report=FILE end to end: parts of one list run one after
// another against one run of the whole list, refused values, an empty part, the report's lines.
#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>

#include "cli_fixture.h"

namespace {

// A report's or stdout's job line: input, output, status (and the report's seconds).
struct TJobLine {
  QString Input, Output, Status;
  double Seconds = -1;
  bool operator<(const TJobLine& o) const {
    return std::tie(Input, Output, Status) < std::tie(o.Input, o.Output, o.Status);
  }
  bool operator==(const TJobLine& o) const {
    return Input == o.Input && Output == o.Output && Status == o.Status;
  }
};

void PrintTo(const TJobLine& l, std::ostream* os) {
  *os << (l.Input + " -> " + l.Output + ": " + l.Status).toStdString();
}

class CliShard : public Cli {
 protected:
  void SetUp() override { music = tmp.path() + "/Music"; }

  void Put(const QString& fixture, const QString& rel) {
    const QString p = music + "/" + rel;
    QDir().mkpath(QFileInfo(p).absolutePath());
    ASSERT_TRUE(QFile::copy(MediaFile(fixture), p)) << rel.toStdString();
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
  }
  // The report's lines, each checked for its four fields and its seconds.
  static QList<TJobLine> ReportLines(const QString& file) {
    QList<TJobLine> lines;
    const QString text = QString::fromUtf8(test::ReadFile(file));
    EXPECT_TRUE(text.isEmpty() || text.endsWith('\n')) << file.toStdString();
    static const QRegularExpression kSeconds(QStringLiteral("^[0-9]+\\.[0-9][0-9]$"));
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
      const QStringList f = line.split('\t');
      EXPECT_EQ(f.size(), 4) << line.toStdString();
      if (f.size() != 4) continue;
      EXPECT_TRUE(kSeconds.match(f[3]).hasMatch()) << line.toStdString();
      lines << TJobLine{f[0], f[1], f[2], f[3].toDouble()};
    }
    return lines;
  }
  // The job lines among a run's stdout and stderr.
  QList<TJobLine> StdoutLines() const {
    QList<TJobLine> lines;
    for (const QString& line : out)
      if (const QStringList f = line.split('\t'); f.size() == 3) lines << TJobLine{f[0], f[1], f[2]};
    return lines;
  }
  // Every file below dir with its size, by its path relative to dir.
  static QMap<QString, qint64> Tree(const QString& dir) {
    QMap<QString, qint64> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      files[QDir(dir).relativeFilePath(p)] = QFileInfo(p).size();
    }
    return files;
  }
  QString music;
};

// Seven files in list order (folders by name, files by name), nine jobs (a split file's chapters
// each a job); the parts take every third file:
//   part 1: 0 A/broken.wma (fails), 3 B/book.m4b (chapters 1 to 3), 6 C/x.wma
//   part 2: 1 A/song.wma, 4 C/song.wma        part 3: 2 A/x.wma, 5 C/w.wma
// In one output folder A/song and C/song (both in part 2) meet in the order of a single run;
// A/x and C/x (parts 3 and 1) meet the other way round.
TEST_F(CliShard, ThreePartsGiveWhatOneRunGives) {
  Put("empty.wma", "A/broken.wma");
  Put("mono.wma", "A/song.wma");
  Put("mono.wma", "A/x.wma");
  Put("chapters.m4b", "B/book.m4b");
  Put("mono.wma", "C/song.wma");
  Put("plain.asf", "C/w.wma");
  Put("mono.wma", "C/x.wma");
  const QStringList common{"-ALLMEDIA", "-OVERWRITE=RENAME", music};
  const struct {
    const char* name;
    QStringList args;
  } configs[] = {
      {"one folder, one job at a time", {"-JOBS=1"}},
      {"the folder tree, two jobs at once", {"-KEEPTREE", "-JOBS=2"}},
  };
  for (const auto& c : configs) {
    SCOPED_TRACE(c.name);
    const QString dir = tmp.path() + "/" + QString::fromLatin1(c.name).replace(' ', '_');
    ASSERT_TRUE(QDir().mkpath(dir));
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(Run(common + c.args + QStringList{"-OUTDIR=" + dir + "/whole", "--report=" + dir + "/whole.tsv"}), 1u)
        << out.join('\n').toStdString();  // the broken file fails
    const double wholeSeconds = clock.elapsed() / 1000.0;
    const QList<TJobLine> whole = ReportLines(dir + "/whole.tsv");
    ASSERT_EQ(whole.size(), 9) << out.join('\n').toStdString();
    // The report holds the stdout lines, in the same order, with the seconds.
    EXPECT_EQ(whole, StdoutLines());
    double sum = 0;
    for (const TJobLine& l : whole) {
      if (l.Status.startsWith("OK")) {
        EXPECT_GT(l.Seconds, 0) << l.Input.toStdString();
      }
      EXPECT_LE(l.Seconds, wholeSeconds);
      sum += l.Seconds;
    }
    if (c.args.contains("-JOBS=1")) {
      EXPECT_LE(sum, wholeSeconds);  // one after another: no overlap
    }

    QList<TJobLine> joined;
    for (int k = 1; k <= 3; ++k) {
      const QString report = dir + QStringLiteral("/part%1.tsv").arg(k);
      const uint32_t code =
          Run(common + c.args + QStringList{QStringLiteral("--shard=%1/3").arg(k), "-OUTDIR=" + dir + "/parts",
                                            "--report=" + report});
      EXPECT_EQ(code, k == 1 ? 1u : 0u) << k << out.join('\n').toStdString();
      const QList<TJobLine> part = ReportLines(report);
      EXPECT_EQ(part.size(), k == 1 ? 5 : 2) << k;  // the parts share out files, not chapters
      EXPECT_EQ(part, StdoutLines()) << k;
      joined += part;
    }
    // The same files under the same names (identical inputs give identical outputs).
    EXPECT_EQ(Tree(dir + "/parts"), Tree(dir + "/whole"));
    // Every job once, with the single run's output name and status. Only where a later row's
    // part ran first does it take the free name and the earlier row the numbered one.
    const auto relative = [&](QList<TJobLine> lines, const QString& outDir) {
      for (TJobLine& l : lines) l.Output = QDir(outDir).relativeFilePath(l.Output);
      std::sort(lines.begin(), lines.end());
      return lines;
    };
    QList<TJobLine> want = relative(whole, dir + "/whole");
    if (!c.args.contains("-KEEPTREE")) {
      for (TJobLine& l : want) {
        if (l.Input == music + "/A/x.wma") l = TJobLine{l.Input, "x_001.mp3", "OK - Renamed"};
        else if (l.Input == music + "/C/x.wma") l = TJobLine{l.Input, "x.mp3", "OK"};
      }
      std::sort(want.begin(), want.end());
    }
    EXPECT_EQ(relative(joined, dir + "/parts"), want);
  }
}

TEST_F(CliShard, BadShardOrReportConvertsNothing) {
  Put("mono.wma", "a.wma");
  const QString outDir = tmp.path() + "/out";
  const QString input = music + "/a.wma";
  const QByteArray inputBytes = test::ReadFile(input);
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/list.lst", input.toUtf8() + "\n"));
  // A folder nobody may write to: read-only for a user, a read-only mount for root.
  const QString locked = tmp.path() + "/locked";
  QDir().mkpath(locked);
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  const bool bMounted = ::geteuid() == 0 &&
                        ::mount("tmpfs", QFile::encodeName(locked).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
  const bool bLocked = !test::WriteFile(locked + "/probe", "x");

  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {{"--shard=0/3"}, "part K must be from 1 to 3"},
      {{"--shard=4/3"}, "part K must be from 1 to 3"},
      {{"--shard=1/0"}, "must be at least 1"},
      {{"--shard=x"}, "--shard needs K/N"},
      {{"--shard="}, "--shard needs K/N"},
      {{"--report="}, "--report needs a file name"},
      {{"--report=" + tmp.path()}, "Is a directory"},
      {{"--report=" + tmp.path() + "/missing/r.tsv"}, "No such file or directory"},
      {{"--report=" + locked + "/r.tsv"}, "cannot write the report"},
      {{"--report=" + input}, "the report would replace"},
      {{"--report=" + tmp.path() + "/list.lst", tmp.path() + "/list.lst"}, "the report would replace"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    if (c.args.first().startsWith("--report=" + locked) && !bLocked) {
      std::cout << "[  SKIPPED ] a folder that cannot be written: none to be had here\n";
      continue;
    }
    QStringList args = c.args;
    if (!args.contains(tmp.path() + "/list.lst")) args << input;
    EXPECT_EQ(Run(args + QStringList{"-OUTDIR=" + outDir}), 2u) << out.join('\n').toStdString();
    EXPECT_TRUE(out.join('\n').contains("sonarvo-cli: ")) << out.join('\n').toStdString();
    EXPECT_TRUE(out.join('\n').contains(c.says)) << out.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(outDir));  // not even the output folder was made
  }
  EXPECT_EQ(test::ReadFile(input), inputBytes);
  EXPECT_EQ(test::ReadFile(tmp.path() + "/list.lst"), input.toUtf8() + "\n");
  if (bMounted) ::umount(QFile::encodeName(locked).constData());
}

TEST_F(CliShard, APartWithoutJobsSaysSoAndLeavesAnEmptyReport) {
  Put("mono.wma", "a.wma");
  Put("mono.wma", "b.wma");
  const QString report = tmp.path() + "/r3.tsv";
  ASSERT_TRUE(test::WriteFile(report, "an earlier run's line\n"));
  EXPECT_EQ(Run({"--shard=3/3", "--report=" + report, "-OUTDIR=" + tmp.path() + "/out", music}), 0u)
      << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains("sonarvo-cli: shard 3/3 has no files")) << out.join('\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/out"));
  // Present and empty, so that a cat of every part's report still works.
  EXPECT_TRUE(QFileInfo::exists(report));
  EXPECT_EQ(QFileInfo(report).size(), 0);
}

TEST_F(CliShard, AReportThatCannotBeWrittenOnIsSaidAndTheJobsStillRun) {
  Put("mono.wma", "a.wma");
  Put("mono.wma", "b.wma");
  const QString outDir = tmp.path() + "/out";
  EXPECT_EQ(Run({"--report=/dev/full", "-JOBS=1", "-OUTDIR=" + outDir, music}), 1u) << out.join('\n').toStdString();
  EXPECT_EQ(out.join('\n').count("cannot write the report: No space left on device"), 1) << out.join('\n').toStdString();
  EXPECT_EQ(test::FilesIn(outDir), (QStringList{"a.mp3", "b.mp3"}));
}

// Each line is on the disk once its job has ended: a run killed in its second job leaves the
// first job's line, whole.
TEST_F(CliShard, AKilledRunLeavesTheLinesOfTheJobsThatEnded) {
  Put("mono.wma", "a.wma");
  Put("long.wma", "b.wma");  // fifteen minutes of audio: still converting when killed
  const QString report = tmp.path() + "/r.tsv";
  TCliProcess cli(tmp.path(), "killed");
  cli.Start({"--report=" + report, "-JOBS=1", "-OUTDIR=" + tmp.path() + "/out", music}, tmp.path());
  ASSERT_TRUE(WaitUntil([&] { return test::ReadFile(report).contains('\n'); }, 30000));
  cli.Signal(SIGKILL);
  EXPECT_EQ(cli.Wait(), 128 + SIGKILL);
  const QList<TJobLine> lines = ReportLines(report);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].Input, music + "/a.wma");
  EXPECT_EQ(lines[0].Status, "OK");
}

}  // namespace
