#include "run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QTextStream>
#include <cerrno>
#include <cstring>

#include "cli_view.h"
#include "config/app_params.h"
#include "config/encoder_controls.h"
#include "config/profiles.h"
#include "config/settings_file.h"
#include "conversion/console_runner.h"
#include "conversion/conversion_run.h"
#include "conversion/ffmpeg_encoders.h"
#include "filelist/analysis_tools.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "media/lavf_banner.h"
#include "mainwindow/encoder_switches.h"
#include "mainwindow/run_params.h"
#include "mainwindow/shard.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

void OnInterrupt(int) { g_InterruptCount = g_InterruptCount + 1; }

// Bytes that are not printable ASCII as \xNN, so that a name that is not UTF-8 can be shown.
QString EscapedBytes(const QByteArray& bytes) {
  QString s;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && u != '\\')
      s += QLatin1Char(c);
    else
      s += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
  }
  return s;
}

// The --report file, open from before the list is made until the run has ended.
class TReportFile {
 public:
  ~TReportFile() {
    if (FFd >= 0) ::close(FFd);
  }
  // Opened for appending and kept as it is: whether it may be emptied is known only once the
  // inputs are (the file could be one of them). Not inherited by FFmpeg.
  bool Open(const QString& path, QString& error) {
    FFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (FFd < 0) {
      error = QStringLiteral("cannot write the report %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    return true;
  }
  // The input or list of the run that the report is, if any (the same file under any name).
  QString SameFileAs(const QStringList& paths) const {
    struct stat own {};
    if (FFd < 0 || ::fstat(FFd, &own) != 0 || !S_ISREG(own.st_mode)) return QString();
    for (const QString& p : paths) {
      struct stat st {};
      if (::stat(QFile::encodeName(p).constData(), &st) == 0 && st.st_dev == own.st_dev && st.st_ino == own.st_ino)
        return p;
    }
    return QString();
  }
  // Each run's report holds that run's jobs only (a device or pipe is written as it is).
  void Empty() {
    struct stat st {};
    if (FFd >= 0 && ::fstat(FFd, &st) == 0 && S_ISREG(st.st_mode)) (void)::ftruncate(FFd, 0);
  }
  int Fd() const { return FFd; }

 private:
  int FFd = -1;
};

}  // namespace

int RunConversion(const QStringList& args, const QList<QByteArray>& notUtf8) {
  QTextStream err(stderr);
  int failedInputs = 0;
  for (const QByteArray& a : notUtf8) {
    err << "sonarvo-cli: not valid UTF-8, skipped: " << EscapedBytes(a) << "\n";
    ++failedInputs;
  }
  InitAppParams(AppParams);
  FindFFmpeg(AppParams);
  FindFFplay(AppParams);
  FindFFprobe(AppParams);
  FindMediaInfoDll(AppParams);
  // Two quick questions to FFmpeg, answered while the list is made.
  PrefetchLibraryVersions(AppParams.ffmpeg);
  PrefetchEncoderList(AppParams.ffmpeg);

  // Later sources win: defaults, the last-used profile, the settings file, the switches.
  TEncoderControls controls;
  SetDefaultParams(controls, nullptr);
  LoadProfile(AppParams.LastProfileFile, controls);
  TSettingsRecords settings;
  LoadSettingsFromIni(AppParams, settings, QSize(1920, 1080));

  QString scriptFile, reportName;
  bool bSharded = false;
  TShard shard;
  QStringList switches;
  for (const QString& a : args) {
    if (a.startsWith(QLatin1String("--save-script="))) {
      scriptFile = a.mid(14);
      if (scriptFile.isEmpty()) {
        err << "sonarvo-cli: --save-script needs a file name\n";
        return EXIT_NOTHING_RAN;
      }
    } else if (a.startsWith(QLatin1String("--shard="))) {
      QString error;
      if (!ParseShard(a.mid(8), shard, error)) {
        err << "sonarvo-cli: " << error << "\n";
        return EXIT_NOTHING_RAN;
      }
      bSharded = true;
    } else if (a.startsWith(QLatin1String("--report="))) {
      reportName = a.mid(9);
      // As in the switches' values: the shell leaves "~" after "=" alone.
      if (reportName.startsWith(QLatin1String("~/"))) reportName = QDir::homePath() + reportName.mid(1);
      reportName = ExpandFileName(reportName);
      if (reportName.isEmpty()) {
        err << "sonarvo-cli: --report needs a file name\n";
        return EXIT_NOTHING_RAN;
      }
    } else if (a.startsWith(QLatin1String("--"))) {
      err << "sonarvo-cli: unknown option " << a << "; see --help\n";
      return EXIT_NOTHING_RAN;
    } else {
      switches << a;
    }
  }

  // A report that cannot be written is known before a long list is made, let alone converted.
  TReportFile report;
  if (QString error; !reportName.isEmpty() && !report.Open(reportName, error)) {
    err << "sonarvo-cli: " << error << "\n";
    return EXIT_NOTHING_RAN;
  }

  TFileListModel list;
  TFileAdder adder(list, RealAnalysisTools(AppParams));
  adder.Hooks.NotAdded = [&](const QString&, TNotAddedReason reason, const QString& message) {
    err << "sonarvo-cli: " << message << "\n";
    if (reason == narInvalidName) ++failedInputs;
  };
  QStringList lists;
  // The adding options come from the settings file; only -ALLMEDIA changes one of them.
  adder.Options = TAdderOptions{AppParams.FileAnalysis, AppParams.SplitChapters, AppParams.AcceptAllMediaFiles,
                                AppParams.DragAcceptDirectories};
  // Every machine lists the same files in the same order; this one reads and converts only
  // its part of them.
  adder.Options.ShardNumber = shard.Number;
  adder.Options.ShardCount = shard.Count;
  TRunParamsActions actions;
  actions.AddFile = [&](const QString& f) {
    if (!adder.AddToList(f, true))
      err << "sonarvo-cli: not added (type not accepted or already listed): " << f << "\n";
  };
  actions.AddFolder = [&](const QString& dir) {
    const int before = list.RowCount();
    adder.AddFolder(dir);
    if (list.RowCount() == before) err << "sonarvo-cli: nothing added from folder " << dir << "\n";
  };
  actions.AcceptAllMediaFiles = [&] { adder.Options.AcceptAllMediaFiles = true; };
  actions.LoadFileList = [&](const QString& f) {
    QString error;
    lists << f;
    if (!adder.LoadFileList(f, &error)) err << "sonarvo-cli: cannot read " << f << ": " << error << "\n";
  };
  actions.Warning = [&](const QString& w) { err << "sonarvo-cli: warning: " << w << "\n"; };
  actions.LoadProfile = [&](const QString& f) { LoadProfile(f, controls); };
  actions.SetDefaultEncoderSettings = [&] { SetDefaultParams(controls, nullptr); };
  for (const QString& unknown : ParseRunParams(switches, AppParams, actions))
    err << "sonarvo-cli: warning: unknown switch ignored: " << unknown << "\n";
  // A format, bitrate or quality that cannot be had converts nothing: no file in a format
  // that was not asked for.
  if (QString error; !ApplyEncoderSwitches(controls, AppParams.RunParams, &error)) {
    err << "sonarvo-cli: " << error << "\n";
    return EXIT_NOTHING_RAN;
  }
  for (const QString& a : switches) {
    // A file name is taken as given, blanks included.
    if (a.trimmed().startsWith(QLatin1Char('-')) || a.isEmpty() || QFileInfo(a).isFile() ||
        QFileInfo(a).isDir())
      continue;
    if (QFileInfo::exists(a) && !QFileInfo(a).isDir())
      err << "sonarvo-cli: not a regular file, skipped: " << a << "\n";
    else
      err << "sonarvo-cli: no such file: " << a << "\n";
  }
  AppParams.RunParams.bAutoConvert = true;
  AppParams.RunParams.bAutoClose = true;

  if (report.Fd() >= 0) {
    QStringList inputs = lists;
    for (int row = 0; row < list.RowCount(); ++row) inputs << list.GetNgFullFileName(row);
    if (const QString same = report.SameFileAs(inputs); !same.isEmpty()) {
      err << "sonarvo-cli: the report would replace " << same << ", a file of this run\n";
      return EXIT_NOTHING_RAN;
    }
    report.Empty();
  }
  const int jobs = list.GetNgCheckedCount();
  if (jobs == 0 && bSharded && list.RowCount() > 0) {
    err << QStringLiteral("sonarvo-cli: shard %1/%2 has no files (the list has %3)\n")
               .arg(shard.Number)
               .arg(shard.Count)
               .arg(list.RowCount());
    return failedInputs > 0 ? EXIT_JOB_FAILED : EXIT_ALL_DONE;
  }
  if (jobs == 0) {
    err << "sonarvo-cli: nothing to convert\n";
    return failedInputs > 0 ? EXIT_JOB_FAILED : EXIT_NOTHING_RAN;
  }

  const bool bLive = isatty(STDERR_FILENO) && AppParams.RunParams.Silent == 0;
  TCliView view(bLive, false);
  view.SetReport(report.Fd());
  TErrorLog log;
  TConversionRun run(list, controls, settings.Output, settings.Metadata, AppParams, view, log);
  run.bRepaintPauses = false;
  run.ParallelJobs = ParallelJobCount(AppParams);
  run.bBatchMode = !scriptFile.isEmpty();
  run.BatchFileName = scriptFile;
  run.ListFiles = lists;
  view.SetRun(&run);

  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  // A closed terminal (SIGHUP) or a service stop (SIGTERM) ends the run as Ctrl+C does: the
  // current job is aborted and leaves nothing behind.
  struct sigaction oldInt {}, oldTerm {}, oldHup {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  sigaction(SIGHUP, &sa, &oldHup);
  TRunSummary summary;
  try {
    summary = run.actConvertExecute();
  } catch (const EOSError& e) {
    view.EndLiveLine();
    err << "sonarvo-cli: " << e.what() << "\n";
    return EXIT_NOTHING_RAN;
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  view.EndLiveLine();

  if (!log.Lines().isEmpty() && AppParams.RunParams.Silent != 2) {
    err << log.Text() << "\n";
  }
  if (run.bBatchMode) {
    if (summary.bEarlyExit) return failedInputs > 0 ? EXIT_JOB_FAILED : EXIT_NOTHING_RAN;
    if (!summary.bScriptSaved) {
      err << "sonarvo-cli: cannot write " << scriptFile << ": " << summary.ScriptError << "\n";
      return EXIT_NOTHING_RAN;
    }
    err << "sonarvo-cli: script written to " << scriptFile << "\n";
    if (g_InterruptCount > 0) return EXIT_INTERRUPTED;
    return failedInputs > 0 ? EXIT_JOB_FAILED : EXIT_ALL_DONE;
  }
  if (bLive)
    err << QStringLiteral("%1 converted, %2 failed, %3 skipped\n").arg(view.Succeeded()).arg(view.Failed()).arg(view.Skipped());
  if (g_InterruptCount > 0) return EXIT_INTERRUPTED;
  if (summary.bEarlyExit && view.Succeeded() + view.Failed() + view.Skipped() == 0) return EXIT_NOTHING_RAN;
  if (summary.ErrorCount > 0 || view.Failed() > 0 || summary.bEarlyExit || failedInputs > 0 || view.ReportFailed())
    return EXIT_JOB_FAILED;
  return EXIT_ALL_DONE;
}

}  // namespace sonarvo
