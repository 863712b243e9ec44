// The Convert command on the core's conversion run, and the command line applied at start.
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
  // The adding options are those the settings file gave; no switch changes them.
  FAdder->Options = TAdderOptions{AppParams.FileAnalysis, AppParams.SplitChapters, AppParams.AcceptAllMediaFiles,
                                  AppParams.DragAcceptDirectories};
  TRunParamsActions actions;
  actions.AddFile = [this](const QString& file) { FAdder->AddToList(file, true); };
  actions.LoadFileList = [this](const QString& lstFile) { FAdder->LoadFileList(lstFile); };
  actions.LoadProfile = [this](const QString& iniFile) { LoadProfileFile(iniFile); };
  actions.SetDefaultEncoderSettings = [this] { actSetDefaultEncoderSettingsExecute(); };
  sonarvo::ParseRunParams(args, AppParams, actions);
}

}  // namespace sonarvo
