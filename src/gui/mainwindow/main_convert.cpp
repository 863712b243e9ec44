// The conversion's commands: Convert, Save shell script, Play, the FFmpeg command-line window,
// the progress and error log windows, and the command line applied at start.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "components/platform_dialogs.h"
#include "conversion/console_runner.h"
#include "conversion/form_cmd_line.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "conversion/run_journal_keeper.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "mainwindow/encoder_switches.h"
#include "mainwindow/run_params.h"
#include "mainwindow/window_commands.h"
#include "ui/app_strings.h"
#include "ui/message_text.h"
#include "ui/run_texts.h"

namespace sonarvo {

namespace {

// Where the save dialogs of the script and the error log start: the program's folder when it
// is a portable one the user can write, else the home folder (an installed program's folder
// is the system's).
QString SaveDialogDir() {
  const QFileInfo exe(AppParams.ExeDir);
  return exe.isDir() && exe.isWritable() ? AppParams.ExeDir : QDir::homePath();
}

}  // namespace

void TFormMain::ConnectConversionWindows(const TSecondaryForms* forms) {
  if (FForms) {
    FForms->FormProgress->SetRun(nullptr);
    FForms->FormErrors->SetLog(nullptr, nullptr, QString());
  }
  if (!forms) return;
  forms->FormProgress->SetRun(FRun.get());
  forms->FormErrors->SetLog(&FErrorLog, FDialogs, SaveDialogDir());
}

void TFormMain::ApplyConversionTexts() {
  FRun->Texts = RunTextsFromStrings(AppStrings);
  ApplyAdderTexts(*FAdder, AppStrings);
  TDesktopTexts& t = FDesktop->Texts;
  t.RunDone = AppStrings.Main.NotifyRunDone;
  t.RunAborted = AppStrings.Main.NotifyRunAborted;
  t.RunCounts = AppStrings.Main.NotifyRunCounts;
  t.OpenOutputFolder = AppStrings.Main.NotifyOpenOutputFolder;
  t.ShowErrorLog = AppStrings.Main.NotifyShowErrorLog;
}

void TFormMain::ConnectDesktopIntegration() {
  FDesktop = std::make_unique<TDesktopIntegration>();
  connect(FDesktop.get(), &TDesktopIntegration::OpenOutputFolderRequested, this, &TFormMain::OpenRunOutputFolder);
  connect(FDesktop.get(), &TDesktopIntegration::ShowErrorLogRequested, this, [this] {
    if (!FForms || FClosed) return;
    FForms->FormErrors->show();
    FForms->FormErrors->raise();
    FForms->FormErrors->activateWindow();
  });
}

void TFormMain::DesktopRunStarted() {
  FRunEnd = TRunEndReport{};
  FDesktop->RunStarted(FRun->TotalJobs);
  if (!FRun->bBatchMode) FRunJournal->RunStarted();
}

void TFormMain::DesktopRunProgress(const TRunProgress& progress) {
  FDesktop->RunProgress(progress.Percent, progress.TotalJobs - progress.FinishedJobs);
}

void TFormMain::DesktopJobFinished(const TJobReport& report) {
  FRunJournal->JobFinished(report);
  const bool bConverted = !report.bSkipped && !report.bFailed && !report.bAborted;
  if (report.bSkipped)
    ++FRunEnd.Skipped;
  else if (report.bFailed)
    ++FRunEnd.Failed;
  else if (bConverted)
    ++FRunEnd.Converted;
  // The folder to open: that of the last output written, else of the first one named.
  if (!report.Output.isEmpty() && (bConverted || FRunEnd.OutputFile.isEmpty())) FRunEnd.OutputFile = report.Output;
}

void TFormMain::DesktopRunEnded(const TRunSummary* summary) {
  // summary: null when the run did not end by itself (FFmpeg could not be started).
  FRunJournal->RunEnded();
  const TRunParams& rp = AppParams.RunParams;
  const bool bClosing = FClosed || FCloseAfterRun || (rp.bAutoConvert && rp.bAutoClose);
  // Seen: the main window is shown and one of the program's windows is in front.
  const bool bSeen = isVisible() && !isMinimized() && QApplication::activeWindow() != nullptr;
  const bool bRan = summary && !summary->bEarlyExit && !FRun->bBatchMode && summary->TotalJobs > 0;
  FRunEnd.bAborted = summary && summary->bAborted;
  FRunEnd.bErrors = FRunEnd.Failed > 0 || (summary && summary->ErrorCount > 0);
  FDesktop->RunEnded(FRunEnd, bRan && !bClosing && !bSeen && AppParams.NotifyRunEnd);
}

void TFormMain::OfferRunRestore() {
  TRunJournal left;
  if (FRunJournal->IsRunning() || !ReadRunJournal(FRunJournal->JournalPath(), left)) return;
  RecogniseMovedOutputs(left);  // a job killed after its move counts as converted
  const auto done = std::count_if(left.Rows.begin(), left.Rows.end(), [](const TJournalRow& r) { return r.State == jrsDone; });
  const bool bRestore = FDialogs->Confirm(
      this, APP_NAME,
      FormatMessageText(AppStrings.Main.RestoreRunList, QString::number(done), QString::number(left.Rows.size())));
  const QList<TJournalRow> rows = FRunJournal->TakeLeftJournal(bRestore);
  if (rows.isEmpty()) return;
  // The files come back through the adder (which reads them again, chapters and all); then each
  // row takes the state its journal row had, matched by file and chapter.
  QHash<QPair<QString, int>, const TJournalRow*> byRow;
  QString last;
  for (const TJournalRow& r : rows) {
    byRow.insert({r.FileName, r.ChapterNo}, &r);
    if (r.FileName != last) FAdder->AddToList(r.FileName, true, r.BaseDir);
    last = r.FileName;
  }
  for (int i = 0; i < FFileList.RowCount(); ++i) {
    const int chapter = FFileList.IsChapterRow(i) ? FFileList.Value(i, colChapterNo).toInt() : 0;
    if (const TJournalRow* r = byRow.value({FFileList.GetNgFullFileName(i), chapter}))
      TRunJournalKeeper::ApplyRow(FFileList, i, *r);
  }
  FFileList.CalcFooter();
  InitControls();
}

void TFormMain::OpenRunOutputFolder(const QString& outputFile) {
  if (FClosed) return;
  const TExploreDirectoryTarget t = ExploreDirectoryTarget(QFileInfo(outputFile).absolutePath(), outputFile);
  ShowExploreTarget(t);
}

void TFormMain::actConvertExecute() {
  if (IsConverting()) return;
  FPreview.RunAfterPreview([this] { StartConversion(); });
}

void TFormMain::StartConversion() {
  if (IsConverting()) return;
  // The run reads the controls as they are now; edits during the run are locked out anyway.
  FRunEncoder = EncoderControls();
  FRunOutput = OutputControls();
  FRunMetadata = MetadataControls();
  FRun->ParallelJobs = ParallelJobCount(AppParams);
  FRun->ListFiles = FAdder->LoadedLists;
  try {
    const TRunSummary summary = FRun->actConvertExecute();
    DesktopRunEnded(&summary);
    if (FRun->bBatchMode && !summary.bEarlyExit && !summary.bScriptSaved)
      FDialogs->Warning(this, APP_NAME, QStringLiteral("\"%1\": %2").arg(FRun->BatchFileName, summary.ScriptError));
  } catch (const EOSError& e) {
    DesktopRunEnded(nullptr);
    FDialogs->Warning(this, APP_NAME, QString::fromLocal8Bit(e.what()));
  }
  if (FCloseAfterRun && !FClosed) {
    FCloseAfterRun = false;
    close();
  }
}

void TFormMain::actSaveBATExecute() {
  if (IsConverting()) return;
  const QString file = FDialogs->GetSaveFileName(this, SaveDialogDir(),
                                                 DialogFilter(AppStrings.Main.dlgSaveBAT_Filter, QStringLiteral("*.sh")),
                                                 QStringLiteral("sh"));
  if (file.isEmpty()) return;
  FPreview.RunAfterPreview([this, file] {
    FRun->BatchFileName = file;
    FRun->bBatchMode = true;
    StartConversion();
    FRun->bBatchMode = false;
  });
}

void TFormMain::actPlayExecute() {
  // The run's job settings live in the same records a preview fills.
  if (IsConverting()) return;
  FPreview.ClosePreview();
  if (FFileList.RowCount() > 0 && ng->SelectedRow() < 0) ng->SelectOnlyRow(0);
  const int row = ng->SelectedRow();
  FPreview.Play([this, row, ec = EncoderControls()](TPreviewCommand& cmd) {
    TPreviewInputs in;
    in.Controls = &ec;
    in.List = &FFileList;
    in.App = &AppParams;
    in.AutoText = AppStrings.Main.Auto;
    return PreparePreview(in, row, cmd);
  });
}

void TFormMain::actShowCmdLineExecute(int gridRow) {
  TFormCmdLine* w = FForms ? FForms->FormCmdLine : nullptr;
  if (!w || IsConverting()) return;
  const bool bFromGrid = gridRow != -2;
  if (bFromGrid) {
    if (!w->isVisible()) return;  // the grid only refreshes a window that is shown
  } else if (w->isVisible()) {
    w->hide();
    return;
  }
  const TEncoderControls ec = EncoderControls();
  TPreviewInputs in;
  in.Controls = &ec;
  in.List = &FFileList;
  in.App = &AppParams;
  in.AutoText = AppStrings.Main.Auto;
  w->SetCommandLine(CommandLineWindowTextForRow(in, bFromGrid ? gridRow : ng->SelectedRow()));
  w->SetLang(AppStrings);
  if (!w->isVisible()) w->show();
}

void TFormMain::actShowProgressWindowExecute() {
  if (!FForms) return;
  FForms->FormProgress->show();
  FForms->FormProgress->raise();
}

void TFormMain::actShowHideFormErrorsExecute() {
  if (!FForms) return;
  TFormErrors* w = FForms->FormErrors;
  if (w->isVisible()) {
    w->hide();
  } else {
    w->show();
    w->raise();
  }
}

void TFormMain::ApplyEncoderSwitches() {
  TEncoderControls ec = EncoderControls();
  QString error;
  if (sonarvo::ApplyEncoderSwitches(ec, AppParams.RunParams, &error)) {
    SetEncoderControls(ec);
    return;
  }
  // Nothing is converted with settings that were not asked for; the window stays as the
  // profile left it.
  std::fprintf(stderr, "sonarvo: %s\n", qPrintable(error));
  TRunParams& rp = AppParams.RunParams;
  const bool bUnattended = rp.bAutoConvert && rp.bAutoClose;
  rp.bAutoConvert = false;
  if (rp.Silent == 0)
    QTimer::singleShot(0, this, [this, error, bUnattended] {
      if (FClosed) return;
      FDialogs->Warning(this, APP_NAME, error);
      if (bUnattended) close();
    });
  else if (bUnattended)
    QTimer::singleShot(0, this, [this] { close(); });
}

void TFormMain::ParseRunParams(const QStringList& args) {
  // The adding options are those the settings file gave; only -ALLMEDIA changes one.
  SyncAdderOptions();
  FNotAdded.clear();
  TRunParamsActions actions;
  actions.AddFile = [this](const QString& file) { FAdder->AddToList(file, true); };
  actions.AddFolder = [this](const QString& dir) { FAdder->AddFolder(dir); };
  actions.AcceptAllMediaFiles = [this] { FAdder->Options.AcceptAllMediaFiles = true; };
  actions.LoadFileList = [this](const QString& lstFile) {
    QString error;
    if (!FAdder->LoadFileList(lstFile, &error)) FNotAdded << lstFile + QStringLiteral(": ") + error;
  };
  actions.LoadProfile = [this](const QString& iniFile) { LoadProfileFile(iniFile); };
  actions.SetDefaultEncoderSettings = [this] { actSetDefaultEncoderSettingsExecute(); };
  // Bad switches are ignored without a box; whoever started the program from a terminal sees why.
  actions.Warning = [](const QString& message) { std::fprintf(stderr, "sonarvo: %s\n", qPrintable(message)); };
  // Busy while the named files are added: the control state is refreshed once at the end.
  ng->SetBusyText(QStringLiteral("Adding files..."));
  for (const QString& unknown : sonarvo::ParseRunParams(args, AppParams, actions))
    std::fprintf(stderr, "sonarvo: unknown switch ignored: %s\n", qPrintable(unknown));
  ng->SetBusyText(QString());

  ApplyEncoderSwitches();

  const QStringList notAdded = FNotAdded, notes = FAddNotes;
  FNotAdded.clear();
  FAddNotes.clear();
  for (const QString& message : notAdded + notes) std::fprintf(stderr, "sonarvo: %s\n", qPrintable(message));
  // An unattended run shows no message; otherwise the window says it once it is up.
  const TRunParams& rp = AppParams.RunParams;
  if ((!notAdded.isEmpty() || !notes.isEmpty()) && !rp.bAutoConvert && rp.Silent == 0)
    QTimer::singleShot(0, this, [this, notAdded, notes] {
      if (FClosed) return;
      if (!notAdded.isEmpty()) ShowNotAddedSummary(notAdded);
      if (!notes.isEmpty()) FDialogs->Warning(this, APP_NAME, notes.join(QLatin1Char('\n')));
    });
}

}  // namespace sonarvo
