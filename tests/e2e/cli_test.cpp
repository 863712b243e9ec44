// sonarvo-cli end to end: switches, files, the per-job lines, the error log, exit statuses.
#include "cli_fixture.h"

namespace {

TEST_F(Cli, ConvertsReportsFailuresAndExitsWithOne) {
  const QString a = Copy("tagged.wma", "a.wma");
  const QString b = Copy("empty.wma", "b \"broken\".wma");
  const QString c = Copy("mono.wma", "Ångström $c.wma");
  EXPECT_EQ(Run({a, b, c, "-OUTDIR=" + tmp.path() + "/out", "-bogus"}), 1u) << out.join('\n').toStdString();
  const QString text = out.join('\n');
  EXPECT_TRUE(text.contains("warning: unknown switch ignored: -bogus"));
  EXPECT_TRUE(text.contains(a + "\t" + tmp.path() + "/out/a.mp3\tOK"));
  EXPECT_TRUE(text.contains(b + "\t" + tmp.path() + "/out/b \"broken\".mp3\tError ("));
  EXPECT_TRUE(text.contains("File no 2 \"" + b + "\" is probably damaged!"));
  EXPECT_GT(QFileInfo(tmp.path() + "/out/Ångström $c.mp3").size(), 0);
}

TEST_F(Cli, NothingToRunExitsWithTwo) {
  EXPECT_EQ(Run({tmp.path() + "/missing.wma"}), 2u);
  EXPECT_TRUE(out.join('\n').contains("no such file"));
  const QString notWm = Copy("tagged.mp3", "x.mp3");
  EXPECT_EQ(Run({notWm}), 2u);
  EXPECT_TRUE(out.join('\n').contains("not added"));
  EXPECT_EQ(Run({}), 2u);
  EXPECT_EQ(Run({"--help"}), 0u);
  EXPECT_TRUE(out.join('\n').contains("-OVERWRITE="));
  const QString a = Copy("mono.wma", "a.wma");
  EXPECT_EQ(Run({a, "-FFMPEG=/nonexistent", "-TOOLS=/nonexistent"}), 0u);  // bad tool paths are ignored
  EXPECT_EQ(Run({a, "-OUTDIR=/proc/no/such/dir"}), 2u);
  EXPECT_EQ(out.join('\n').count("Couldn't create directory"), 1) << out.join('\n').toStdString();
}

TEST_F(Cli, RelativeOutputDirectoryIsOurs) {
  Copy("mono.wma", "a.wma");
  out.clear();
  // Started in tmp, with names relative to it; FFmpeg itself runs elsewhere.
  EXPECT_EQ(RunConsoleProcess(kCli, {"a.wma", "-OUTDIR=rel out"}, &out, {}, tmp.path()), 0u) << out.join('\n').toStdString();
  EXPECT_GT(QFileInfo(tmp.path() + "/rel out/a.mp3").size(), 0);
}

TEST_F(Cli, SkipAndScript) {
  const QString a = Copy("mono.wma", "a b.wma");
  EXPECT_EQ(Run({a}), 0u);
  EXPECT_EQ(Run({a, "-overwrite=skip"}), 0u);
  EXPECT_TRUE(out.join('\n').contains("\tSkipped"));
  const QString script = tmp.path() + "/go.sh";
  EXPECT_EQ(Run({a, "--save-script=" + script}), 0u) << out.join('\n').toStdString();
  const QString text = QString::fromUtf8(test::ReadFile(script));
  EXPECT_TRUE(text.startsWith("#!/bin/sh\n# UTF-8 encoding\n\nffmpeg="));
  EXPECT_TRUE(text.contains("a b_001.mp3"));  // the name that was free when the script was made
  EXPECT_TRUE(QFileInfo(script).isExecutable());
}

TEST_F(Cli, CtrlCAbortsAndExitsWith130) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("mono.wma", "b.wma");
  QElapsedTimer t;
  t.start();
  int sent = 0;
  TRunnerHooks hooks = RunnerHooks;
  hooks.ProcessPendingEvents = [&] {
    // The stand-in FFmpeg ignores "q": one Ctrl+C aborts, the abort timer then ends it.
    if (sent == 0 && t.elapsed() > 800 && RunningProcess.ProcessId != 0) {
      ::kill(static_cast<pid_t>(RunningProcess.ProcessId), SIGINT);
      ++sent;
    }
  };
  const TRunnerHooksGuard guard(hooks);
  const uint32_t code = Run({a, b, "-FFMPEG=" SONARVO_EMIT_BYTES, "-JOBS=1"});
  EXPECT_EQ(code, 130u) << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains("\tAborted"));
  EXPECT_FALSE(out.join('\n').contains(b));  // the second job never started
}

TEST_F(Cli, TwoQuickCtrlCsStillAbort) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("mono.wma", "b.wma");
  QElapsedTimer t;
  t.start();
  bool sent = false;
  TRunnerHooks hooks = RunnerHooks;
  hooks.ProcessPendingEvents = [&] {
    const pid_t pid = static_cast<pid_t>(RunningProcess.ProcessId);
    if (!sent && t.elapsed() > 800 && pid != 0) {
      // Two signals a moment apart (not merged into one), both before the program looks.
      ::kill(pid, SIGINT);
      ::usleep(5000);
      ::kill(pid, SIGINT);
      sent = true;
    }
    if (t.elapsed() > 15000 && pid != 0) ::kill(pid, SIGKILL);  // the abort was lost
  };
  const TRunnerHooksGuard guard(hooks);
  const uint32_t code = Run({a, b, "-FFMPEG=" SONARVO_EMIT_BYTES, "-JOBS=1"});
  EXPECT_EQ(code, 130u) << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains("\tAborted"));
  EXPECT_FALSE(out.join('\n').contains(b));
}

}  // namespace

namespace {

struct DiskCase {
  const char* name;
  const char* conversion;  // the stand-in's conversion, empty for the real FFmpeg
  int signal;              // sent to sonarvo-cli once the conversion runs (0: none)
  int signalCount;
  bool bKillFFmpeg;        // SIGKILL to the FFmpeg process itself instead
  bool bFullDisk;          // the output folder is a 64 KiB tmpfs (root only)
  int exitCode;
  const char* status;      // the job line's status, from its start
};

// Every way a job can end: the output folder afterwards holds a complete output or nothing
// (no temporary file either), the status and the exit code say what happened, and no FFmpeg
// or stand-in is left running.
TEST_F(CliDisk, EveryEndLeavesACompleteOutputOrNone) {
  const char* slow = "touch MARK; echo $$ > PIDS; exec 'REAL' -re \"$@\"";  // real time: ~10 s
  const DiskCase cases[] = {
      {"converted", "", 0, 0, false, false, 0, "OK"},
      {"exit 0 without writing", "touch MARK; exit 0", 0, 0, false, false, 1, "Error"},
      {"Ctrl+C", slow, SIGINT, 1, false, false, 130, "Aborted"},
      {"SIGTERM", slow, SIGTERM, 1, false, false, 130, "Aborted"},
      {"SIGHUP (terminal closed)", slow, SIGHUP, 1, false, false, 130, "Aborted"},
      {"a wrapper that hangs silently, two Ctrl+C", "touch MARK; sleep 600 & echo $! > PIDS; wait", SIGINT, 2, false,
       false, 130, "Aborted"},
      {"FFmpeg killed", slow, 0, 0, true, false, 1, "Error (137)"},
      {"full disk", "", 0, 0, false, true, 1, "Error"},
  };
  int i = 0;
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(tmp.path() + "/started");
    QFile::remove(tmp.path() + "/pid");
    const QString in = Copy("tagged.wma", QStringLiteral("song%1.wma").arg(++i));
    const QString outDir = tmp.path() + QStringLiteral("/out%1").arg(i);
    QDir().mkpath(outDir);
    if (c.bFullDisk && ::mount("tmpfs", QFile::encodeName(outDir).constData(), "tmpfs", 0, "size=64k") != 0) {
      std::cout << "[  SKIPPED ] full disk: cannot mount a tmpfs here (needs root)\n";
      continue;
    }
    QStringList args{in, "-OUTDIR=" + outDir};
    if (*c.conversion) args << "-FFMPEG=" + Shim(QStringLiteral("ffmpeg%1").arg(i), QString::fromLatin1(c.conversion));
    TCliProcess cli(tmp.path(), QStringLiteral("run%1").arg(i));
    cli.Start(args, tmp.path());
    if (c.signal || c.bKillFFmpeg) {
      ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(tmp.path() + "/pid"); }, 20000));
      ::usleep(700000);  // some of the song is written
      if (c.bKillFFmpeg) ::kill(PidIn(tmp.path() + "/pid"), SIGKILL);
      for (int n = 0; n < c.signalCount; ++n) {
        cli.Signal(c.signal);
        ::usleep(300000);
      }
    }
    EXPECT_EQ(cli.Wait(), c.exitCode) << cli.Err().toStdString();
    const QString output = outDir + QStringLiteral("/song%1.mp3").arg(i);
    EXPECT_TRUE(cli.Out().startsWith(in + "\t" + output + "\t" + c.status)) << cli.Out().toStdString();
    const QStringList left = test::FilesIn(outDir);
    if (c.exitCode == 0) {
      EXPECT_EQ(left, QStringList{QFileInfo(output).fileName()});
      EXPECT_GT(QFileInfo(output).size(), 100000);
    } else {
      EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
    if (QFileInfo::exists(tmp.path() + "/pid")) {
      const pid_t child = PidIn(tmp.path() + "/pid");
      EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child); }, 3000)) << "still running: " << child;
      if (!ProcessGone(child)) ::kill(child, SIGKILL);
    }
    if (c.bFullDisk) {
      EXPECT_TRUE(cli.Err().contains("was not written")) << cli.Err().toStdString();
      EXPECT_TRUE(cli.Err().contains("No space left on device"));
      ::umount(QFile::encodeName(outDir).constData());
    }
  }
}

// A program that is killed outright cannot clean up, but the FFmpeg it started dies with it,
// even one that writes nothing (a broken pipe would not stop that one).
TEST_F(CliDisk, FFmpegDiesWithTheProgram) {
  const QString in = Copy("tagged.wma", "a.wma");
  const QString shim = Shim("ffmpeg-silent", "echo $$ > PIDS; exec sleep 600");
  TCliProcess cli(tmp.path(), "killed");
  cli.Start({in, "-OUTDIR=" + tmp.path() + "/out", "-FFMPEG=" + shim}, tmp.path());
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(tmp.path() + "/pid"); }, 20000));
  const pid_t ffmpeg = PidIn(tmp.path() + "/pid");
  ASSERT_FALSE(ProcessGone(ffmpeg));
  cli.Signal(SIGKILL);
  EXPECT_EQ(cli.Wait(), 128 + SIGKILL);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(ffmpeg); }, 3000)) << "FFmpeg outlived the program";
  if (!ProcessGone(ffmpeg)) ::kill(ffmpeg, SIGKILL);
}

// Two runs writing out/a.mp3 at once. The first stand-in waits until the second has started
// its conversion, the second until the first's output is there: both named a.mp3 while it
// was free, and the second finds it taken when its file is complete.
TEST_F(CliDisk, TwoRunsWritingTheSameNameAtOnce) {
  const struct {
    const char* rule;
    QStringList files;
    const char* secondStatus;
  } cases[] = {{"-OVERWRITE=RENAME", {"a.mp3", "a_001.mp3"}, "OK - Renamed"},
               {"-OVERWRITE=SKIP", {"a.mp3"}, "Skipped"},
               {"-OVERWRITE=OVERWRITE", {"a.mp3"}, "OK - Overwritten"}};
  const QString a1 = Copy("tagged.wma", "a.wma");
  QDir().mkpath(tmp.path() + "/other");
  ASSERT_TRUE(QFile::copy(MediaFile("mono.wma"), tmp.path() + "/other/a.wma"));  // 4 s, not 10
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const QString out = tmp.path() + QStringLiteral("/same%1").arg(++n);
    QDir().mkpath(out);
    const QString second = tmp.path() + "/second-started";
    QFile::remove(second);
    const QString first = Shim("ffmpeg-first", QStringLiteral("i=0; until [ -e '%1' ] || [ $i -gt 300 ]; do sleep 0.05; "
                                                              "i=$((i+1)); done; exec 'REAL' \"$@\"").arg(second));
    const QString late = Shim("ffmpeg-second", QStringLiteral("touch '%1'; i=0; until [ -e '%2/a.mp3' ] || [ $i -gt 300 ]; "
                                                              "do sleep 0.05; i=$((i+1)); done; exec 'REAL' \"$@\"")
                                                   .arg(second, out));
    TCliProcess p1(tmp.path(), "first"), p2(tmp.path(), "second");
    p1.Start({a1, "-OUTDIR=" + out, "-FFMPEG=" + first, c.rule}, tmp.path());
    p2.Start({tmp.path() + "/other/a.wma", "-OUTDIR=" + out, "-FFMPEG=" + late, c.rule}, tmp.path());
    EXPECT_EQ(p1.Wait(), 0) << p1.Err().toStdString();
    EXPECT_EQ(p2.Wait(), 0) << p2.Err().toStdString();
    EXPECT_TRUE(p1.Out().endsWith("\tOK\n")) << p1.Out().toStdString();
    EXPECT_TRUE(p2.Out().contains(QStringLiteral("\t") + c.secondStatus + "\n")) << p2.Out().toStdString();
    EXPECT_EQ(test::FilesIn(out), c.files);
    // Each file is one whole encode: 10 s from the first run, 4 s from the second.
    for (const QString& f : c.files) {
      TVideoFileInfo v;
      GetVideoFileInfo(out + "/" + f, ap.ffmpeg, v);
      const bool bFirst = f == "a.mp3" && QString(c.rule) != "-OVERWRITE=OVERWRITE";
      EXPECT_NEAR(v.Duration, bFirst ? 10000 : 4000, 150) << f.toStdString();
    }
  }
}

// Inputs the command line names: FIFOs, blanks, names that are not UTF-8, oversized lists;
// and lines that stay one per job whatever a name holds.
TEST_F(CliDisk, InputsNamesAndJobLines) {
  const QString lead = Copy("mono.wma", " lead.wma");
  Copy("mono.wma", "lead.wma");
  const QString odd = Copy("mono.wma", "tab\there, new\nline, back\\slash.wma");
  const QString fifo = tmp.path() + "/pipe.wma";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString lst = tmp.path() + "/list.lst";
  ASSERT_TRUE(test::WriteFile(lst, fifo.toUtf8() + "\n" + lead.toUtf8() + "\n"));
  const QString outDir = tmp.path() + "/out";
  TCliProcess cli(tmp.path(), "inputs");
  cli.Start({lst, odd, "-OUTDIR=" + outDir, "-PROFILE=no such profile", "-FFMPEG=/no/ffmpeg"}, tmp.path());
  EXPECT_EQ(cli.Wait(30000), 0) << cli.Err().toStdString();
  const QString err = cli.Err();
  EXPECT_TRUE(err.contains("Not a regular file, skipped: " + fifo)) << err.toStdString();
  EXPECT_TRUE(err.contains("warning: -PROFILE=no such profile: no such profile, ignored"));
  EXPECT_TRUE(err.contains("warning: -FFMPEG=/no/ffmpeg: no such file, ignored"));
  QStringList lines = cli.Out().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << cli.Out().toStdString();
  lines.sort();  // jobs run at once report in the order they end
  EXPECT_EQ(lines[0], lead + "\t" + outDir + "/ lead.mp3\tOK");  // not lead.wma
  EXPECT_EQ(lines[1], tmp.path() + "/tab\\there, new\\nline, back\\\\slash.wma\t" + outDir +
                          "/tab\\there, new\\nline, back\\\\slash.mp3\tOK");
  EXPECT_TRUE(QFileInfo::exists(outDir + "/ lead.mp3"));

  // A name that is not UTF-8 is a failed input, not a missing file with exit 0.
  const QByteArray bad = QFile::encodeName(tmp.path()) + "/bad\xff.wma";
  ASSERT_EQ(::rename(QFile::encodeName(Copy("mono.wma", "soon-bad.wma")).constData(), bad.constData()), 0);
  const QString good = Copy("mono.wma", "fine.wma");
  TCliProcess badCli(tmp.path(), "bad");
  // The raw bytes reach the program as a shell would pass them.
  {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(::open(QFile::encodeName(tmp.path() + "/bad.err").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      ::dup2(::open("/dev/null", O_WRONLY), 1);
      const QByteArray cli = QFile::encodeName(kCli), g = QFile::encodeName(good), o = ("-OUTDIR=" + outDir).toUtf8();
      ::execl(cli.constData(), cli.constData(), bad.constData(), g.constData(), o.constData(), nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
  EXPECT_TRUE(badCli.Err().contains("not valid UTF-8, skipped: " + tmp.path() + "/bad\\xff.wma")) << badCli.Err().toStdString();
  EXPECT_TRUE(QFileInfo::exists(outDir + "/fine.mp3"));  // the other input is still converted

  // A list past the reader's cap is refused with a message, not read whole.
  const QString huge = tmp.path() + "/huge.lst";
  ASSERT_TRUE(test::WriteFile(huge, lead.toUtf8() + "\n"));
  ASSERT_TRUE(QFile::resize(huge, 17 * 1024 * 1024));
  EXPECT_EQ(Run({huge}), 2u);
  EXPECT_TRUE(out.join('\n').contains("The list is larger than 16 MiB")) << out.join('\n').toStdString();
}

// The shell script: never over an input or a list, in place into a FIFO, ending with a newline;
// and an explicit output name that is another input of the run.
TEST_F(CliDisk, ScriptTargetsAndOutputsOverInputs) {
  const QString a = Copy("mono.wma", "a.wma");
  const QString b = Copy("tagged.wma", "b.wma");
  const QString lst = tmp.path() + "/l.lst";
  ASSERT_TRUE(test::WriteFile(lst, a.toUtf8() + "\n"));
  const QByteArray aBytes = test::ReadFile(a), lstBytes = test::ReadFile(lst);
  for (const QString& target : {a, lst}) {
    EXPECT_EQ(Run({lst, b, "--save-script=" + target}), 2u);
    EXPECT_TRUE(out.join('\n').contains("The shell script would replace")) << out.join('\n').toStdString();
  }
  EXPECT_EQ(test::ReadFile(a), aBytes);
  EXPECT_EQ(test::ReadFile(lst), lstBytes);

  const QString fifo = tmp.path() + "/script.fifo";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QByteArray script;
  std::thread reader([&] { script = test::ReadFile(fifo); });
  EXPECT_EQ(Run({a, "--save-script=" + fifo}), 0u) << out.join('\n').toStdString();
  reader.join();
  EXPECT_TRUE(script.startsWith("#!/bin/sh\n"));
  EXPECT_TRUE(script.endsWith("echo 'Done.'\n"));
  EXPECT_FALSE(QFileInfo(fifo).isFile());

  // "-OUTFILE=b.wma" would convert a.wma over b.wma before b.wma is read.
  EXPECT_EQ(Run({a, b, "-OUTFILE=b.wma", "-OVERWRITE=OVERWRITE"}), 0u) << out.join('\n').toStdString();
  EXPECT_EQ(test::ReadFile(a), aBytes);
  EXPECT_TRUE(out.join('\n').contains(a + "\t" + tmp.path() + "/b_001.wma\tOK - Renamed")) << out.join('\n').toStdString();
  EXPECT_TRUE(out.join('\n').contains(b + "\t" + tmp.path() + "/b_002.wma\tOK - Renamed"));
}

}  // namespace
