// The Convert command on the core's conversion run, and the command line applied at start.
#include <QTimer>
#include <cstdio>

#include "components/platform_dialogs.h"
#include "conversion/console_runner.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "mainwindow/run_params.h"
#include "ui/app_strings.h"
#include "ui/run_texts.h"

namespace sonarvo {

void TFormMain::actConvertExecute() {
  if (IsConverting()) return;
  // The run reads the controls as they are now; edits during the run are locked out anyway.
  FRunEncoder = EncoderControls();
  FRunOutput = OutputControls();
  FRunMetadata = MetadataControls();
  FRun->Texts = RunTextsFromStrings(AppStrings);
  FRun->ParallelJobs = ParallelJobCount(AppParams);
  try {
    FRun->actConvertExecute();
  } catch (const EOSError& e) {
    FDialogs->Warning(this, APP_NAME, QString::fromLocal8Bit(e.what()));
  }
  if (FCloseAfterRun && !FClosed) {
    FCloseAfterRun = false;
    close();
  }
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

  const QStringList notAdded = FNotAdded;
  FNotAdded.clear();
  for (const QString& message : notAdded) std::fprintf(stderr, "sonarvo: %s\n", qPrintable(message));
  // An unattended run shows no message; otherwise the window says it once it is up.
  const TRunParams& rp = AppParams.RunParams;
  if (!notAdded.isEmpty() && !rp.bAutoConvert && rp.Silent == 0)
    QTimer::singleShot(0, this, [this, notAdded] {
      if (!FClosed) ShowNotAddedSummary(notAdded);
    });
}

}  // namespace sonarvo
