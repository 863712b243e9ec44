#include "run_command.h"

#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QSize>
#include <QTextStream>

#include "cli_view.h"
#include "config/app_params.h"
#include "config/encoder_controls.h"
#include "config/profiles.h"
#include "config/settings_file.h"
#include "conversion/console_runner.h"
#include "conversion/conversion_run.h"
#include "filelist/analysis_tools.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "mainwindow/run_params.h"

namespace sonarvo {

namespace {

void OnInterrupt(int) { g_InterruptCount = g_InterruptCount + 1; }

}  // namespace

int RunConversion(const QStringList& args) {
  QTextStream err(stderr);
  InitAppParams(AppParams);
  FindFFmpeg(AppParams);
  FindFFplay(AppParams);
  FindFFprobe(AppParams);
  FindMediaInfoDll(AppParams);

  // Later sources win: defaults, the last-used profile, the settings file, the switches.
  TEncoderControls controls;
  SetDefaultParams(controls, nullptr);
  LoadProfile(AppParams.LastProfileFile, controls);
  TSettingsRecords settings;
  LoadSettingsFromIni(AppParams, settings, QSize(1920, 1080));

  QString scriptFile;
  QStringList switches;
  for (const QString& a : args) {
    if (a.startsWith(QLatin1String("--save-script="))) {
      scriptFile = a.mid(14);
      if (scriptFile.isEmpty()) {
        err << "sonarvo-cli: --save-script needs a file name\n";
        return EXIT_NOTHING_RAN;
      }
    } else if (a.startsWith(QLatin1String("--"))) {
      err << "sonarvo-cli: unknown option " << a << "; see --help\n";
      return EXIT_NOTHING_RAN;
    } else {
      switches << a;
    }
  }

  TFileListModel list;
  TFileAdder adder(list, RealAnalysisTools(AppParams));
  // The adding options come from the settings file; no switch changes them.
  adder.Options = TAdderOptions{AppParams.FileAnalysis, AppParams.SplitChapters, AppParams.AcceptAllMediaFiles,
                                AppParams.DragAcceptDirectories};
  TRunParamsActions actions;
  actions.AddFile = [&](const QString& f) {
    if (!adder.AddToList(f, true))
      err << "sonarvo-cli: not added (type not accepted or already listed): " << f << "\n";
  };
  actions.LoadFileList = [&](const QString& f) {
    QString error;
    if (!adder.LoadFileList(f, &error)) err << "sonarvo-cli: cannot read " << f << ": " << error << "\n";
  };
  actions.LoadProfile = [&](const QString& f) { LoadProfile(f, controls); };
  actions.SetDefaultEncoderSettings = [&] { SetDefaultParams(controls, nullptr); };
  for (const QString& unknown : ParseRunParams(switches, AppParams, actions))
    err << "sonarvo-cli: warning: unknown switch ignored: " << unknown << "\n";
  for (const QString& a : switches) {
    const QString t = a.trimmed();
    if (!t.startsWith(QLatin1Char('-')) && !t.isEmpty() && !QFileInfo(t).isFile())
      err << "sonarvo-cli: no such file: " << t << "\n";
  }
  AppParams.RunParams.bAutoConvert = true;
  AppParams.RunParams.bAutoClose = true;

  if (list.GetNgCheckedCount() == 0) {
    err << "sonarvo-cli: nothing to convert\n";
    return EXIT_NOTHING_RAN;
  }

  const bool bLive = isatty(STDERR_FILENO) && AppParams.RunParams.Silent == 0;
  TCliView view(bLive, false);
  TErrorLog log;
  TConversionRun run(list, controls, settings.Output, settings.Metadata, AppParams, view, log);
  run.bRepaintPauses = false;
  run.bBatchMode = !scriptFile.isEmpty();
  run.BatchFileName = scriptFile;
  view.SetRun(&run);

  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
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
  view.EndLiveLine();

  if (!log.Lines().isEmpty() && AppParams.RunParams.Silent != 2) {
    err << log.Text() << "\n";
  }
  if (run.bBatchMode) {
    if (summary.bEarlyExit) return EXIT_NOTHING_RAN;
    if (!summary.bScriptSaved) {
      err << "sonarvo-cli: cannot write " << scriptFile << ": " << summary.ScriptError << "\n";
      return EXIT_NOTHING_RAN;
    }
    err << "sonarvo-cli: script written to " << scriptFile << "\n";
    return g_InterruptCount > 0 ? EXIT_INTERRUPTED : EXIT_ALL_DONE;
  }
  if (bLive)
    err << QStringLiteral("%1 converted, %2 failed, %3 skipped\n").arg(view.Succeeded()).arg(view.Failed()).arg(view.Skipped());
  if (g_InterruptCount > 0) return EXIT_INTERRUPTED;
  if (summary.bEarlyExit && view.Succeeded() + view.Failed() + view.Skipped() == 0) return EXIT_NOTHING_RAN;
  if (summary.ErrorCount > 0 || view.Failed() > 0 || summary.bEarlyExit) return EXIT_JOB_FAILED;
  return EXIT_ALL_DONE;
}

}  // namespace sonarvo
