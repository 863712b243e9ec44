#include "mainwindow/form_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "auxwindows/form_about.h"
#include "auxwindows/form_check_update.h"
#include "auxwindows/form_file_info.h"
#include "auxwindows/form_options.h"
#include "auxwindows/form_tools_info.h"
#include "components/platform_dialogs.h"
#include "conversion/run_journal_keeper.h"
#include "components/tool_tip_duration.h"
#include "config/app_locations.h"
#include "config/directory_lists.h"
#include "config/settings_file.h"
#include "conversion/console_runner.h"
#include "conversion/form_cmd_line.h"
#include "conversion/form_errors.h"
#include "conversion/form_progress.h"
#include "conversion/gui_run_view.h"
#include "conversion/system_shutdown.h"
#include "filelist/analysis_tools.h"
#include "filelist/file_list_view.h"
#include "platform/paths.h"
#include "ui/app_strings.h"
#include "ui/gui_icons.h"
#include "ui/lang_init.h"
#include "ui/lang_list.h"
#include "ui/message_text.h"
#include "ui/style_activation.h"
#include "ui/style_manager.h"
#include "ui/visual_styles.h"

namespace sonarvo {

namespace {

constexpr int kExitTimerMs = 200;

}  // namespace

TFormMain::TFormMain(const TStartupOptions& options) : QMainWindow(nullptr) {
  setObjectName(QStringLiteral("FormMain"));
  FormCreate(options);
}

TFormMain::~TFormMain() {
  // The grid goes before the list it shows.
  ng->setModel(nullptr);
}

void TFormMain::FormCreate(const TStartupOptions& options) {
  FDialogs = options.Dialogs ? options.Dialogs : &SystemDialogs();
  InitIconTheme();

  // 1. Size, icon, the controls as designed.
  setWindowIcon(AppIcon());
  qApp->installEventFilter(new TToolTipDuration(kToolTipDurationMs, this));
  setMinimumSize(kMainWindowMinWidth, kMainWindowMinHeight);
  resize(1024, 722);
  BuildLayout();
  CreateTrayIcon();

  // 2. and 3. Flags (all start cleared), paths and tools.
  if (options.ExeDir.isEmpty())
    InitAppParams(AppParams);
  else
    InitAppParams(AppParams, options.ExeDir);
  FindFFmpeg(AppParams);
  FindFFplay(AppParams);
  FindFFprobe(AppParams);
  FindMediaInfoDll(AppParams);
  AppParams.StyleName = WINDOWS_STYLE_NAME;

  // 4. and 5. Strings, the file adder, the run, the caption.
  AppStrings.SetEN();
  AppParams.BatPreview = DefaultBatPreviewPath();
  FAdder = std::make_unique<TFileAdder>(FFileList, RealAnalysisTools(AppParams));
  TGuiRunView::TTargets targets;
  targets.MainWindow = this;
  targets.Dialogs = FDialogs;
  targets.DisableAll = [this] { DisableAll(); };
  targets.EnableAll = [this] { EnableAll(); };
  targets.CloseMainWindow = [this] { close(); };
  targets.RowStatusChanged = [this](int row) { ng->scrollTo(FFileList.index(row, 0)); };
  targets.RunStarted = [this] { DesktopRunStarted(); };
  targets.RunProgressChanged = [this](const TRunProgress& p) { DesktopRunProgress(p); };
  targets.JobFinished = [this](const TJobReport& r) { DesktopJobFinished(r); };
  // The run journal lives beside the settings file.
  FRunJournal = new TRunJournalKeeper(RunJournalPath(QFileInfo(AppParams.IniName).absolutePath()), FFileList, this);
  targets.JobOutputReserved = [this](int row, const QString& temp, const QString& final, const QString& status) {
    FRunJournal->JobOutputReserved(row, temp, final, status);
  };
  targets.JobOutputMoving = [this](int row, const QString& target, const QString& status) {
    FRunJournal->JobOutputMoving(row, target, status);
  };
  FRunView = std::make_unique<TGuiRunView>(targets);
  FRun = std::make_unique<TConversionRun>(FFileList, FRunEncoder, FRunOutput, FRunMetadata, AppParams, *FRunView,
                                          FErrorLog);
  // Processing the pending events repaints the windows: no pauses needed for that.
  FRun->bRepaintPauses = false;
  FRun->OnShutdown = options.Shutdown ? options.Shutdown : std::function<void()>(&PowerOffComputer);
  ConnectDesktopIntegration();
  setWindowTitle(APP_TITLE);
  const QScreen* screen = QGuiApplication::primaryScreen();
  FScreen = screen ? screen->size() : QSize(1920, 1080);

  // 6. and 7. The first language, the output directory lists.
  InitLang(AppStrings, LangIniList, AppParams, CheckIniFile(AppParams.IniName),
           options.SystemLanguage.value_or(QLocale::system().language()));
  LoadListFiles(AppParams);

  // 9. and 10. Controls and the default encoder settings.
  PrepareControls();
  ConnectChangeHandlers();
  ConnectActionHandlers();
  {
    TEncoderControls ec;
    TOutputControls oc = OutputControls();
    SetDefaultParams(ec, &oc, AppStrings.Main.Auto);
    SetEncoderControls(ec);
    SetOutputControls(oc);
  }

  // 11. and 12. Dialog folders, the style catalogue, the profiles directory.
  FLastDir = AppParams.ExeDir;
  InstallStyleActivator();
  // A window created again in the same process (tests) starts from the platform's look too.
  if (StyleManager().ActiveStyleName() != WINDOWS_STYLE_NAME) StyleManager().TrySetStyle(WINDOWS_STYLE_NAME);
  // The user's own styles first, then the shipped ones (an installed program has both).
  FStyles = std::make_unique<TVisualStyles>(UserAndSharedDirs(AppParams, AppParams.StylesDir));
  QDir().mkpath(AppParams.ProfilesDir);

  // 13. to 15. The last-used settings, the settings file, captions, control state, profiles.
  if (FileExists(AppParams.LastProfileFile)) LoadProfileFile(AppParams.LastProfileFile);
  FActions.actEsc->setEnabled(false);
  LoadSettingsFromIni();
  SetLang();
  InitControls();
  GetProfiles();

  // 16. The visual style.
  if (!AppParams.StyleName.isEmpty()) FStyles->SetStyle(AppParams.StyleName);
  SetStyleColors(AppParams.StyleName);

  // 17. The command line.
  ParseRunParams(options.Arguments);
  FFileList.CalcFooter();
  InitControls();
  if (!bSettingsPanelHidden) SetSettingsColumnWidth(FSettingsColumnWidth);
}

void TFormMain::SetSecondaryForms(const TSecondaryForms* forms) {
  ConnectConversionWindows(forms);
  FForms = forms;
  FRunView->SetSecondaryWindows(forms ? forms->FormProgress : nullptr, forms ? forms->FormErrors : nullptr);
}

void TFormMain::ShowAtStart() {
  if (windowState() & Qt::WindowMaximized)
    showMaximized();
  else
    show();
}

void TFormMain::RequestClose(bool bFromSignal) {
  if (FClosed) return;
  if (IsConverting() && bFromSignal) {
    // A logout or kill asks nobody: the run is aborted and the window closes after it.
    FCloseAfterRun = true;
    FRun->Abort();
    return;
  }
  close();
}

void TFormMain::actExitExecute() { close(); }

void TFormMain::actEscExecute() {
  if (!IsConverting()) close();
}

void TFormMain::CloseAllSecondaryForms() {
  if (!FForms) return;
  for (QWidget* w : {static_cast<QWidget*>(FForms->FormCmdLine), static_cast<QWidget*>(FForms->FormFileInfo),
                     static_cast<QWidget*>(FForms->FormAbout), static_cast<QWidget*>(FForms->FormErrors),
                     static_cast<QWidget*>(FForms->FormOptions), static_cast<QWidget*>(FForms->FormProgress),
                     static_cast<QWidget*>(FForms->FormCheckUpdate), static_cast<QWidget*>(FForms->FormToolsInfo)})
    if (w) w->close();
}

void TFormMain::closeEvent(QCloseEvent* event) {
  if (FClosed) {
    event->accept();
    return;
  }
  // A close during a run: the window stays and the run goes on, unless the user agrees to
  // abort it; then the window closes once the run has ended. Nothing is saved mid-run. The
  // question does not wait: the run (which called us from its event processing) keeps going
  // and showing its progress while it is open.
  if (IsConverting()) {
    event->ignore();
    if (FCloseAfterRun || FCloseQuestionOpen) return;
    FCloseQuestionOpen = true;
    FDialogs->AskConfirm(this, APP_NAME, FormatMessageText(AppStrings.Main.AbortAndClose, APP_NAME),
                         [this, alive = QPointer<TFormMain>(this)](bool bYes) {
                           if (!alive) return;
                           FCloseQuestionOpen = false;
                           if (!bYes || FClosed) return;
                           if (IsConverting()) {
                             FCloseAfterRun = true;
                             FRun->Abort();
                           } else {
                             close();  // the run ended while the question was open
                           }
                         });
    return;
  }
  FAdder->bStopAdding = true;
  // A preview still playing is stopped first; the close is repeated once it has gone.
  if (RunningProcess.ProcessHandle != 0) {
    event->ignore();
    SendToConsoleProcess(QStringLiteral("q"));
    if (!AppParams.ffplay.isEmpty()) TerminateApp(AppParams.ffplay);
    QTimer::singleShot(kExitTimerMs, this, [this] {
      RunningProcess = TRunningProcess{};
      close();
    });
    return;
  }
  SaveSettingsOnClose();
  CloseAllSecondaryForms();
  FTrayIcon->hide();
  FClosed = true;
  event->accept();
}

}  // namespace sonarvo
