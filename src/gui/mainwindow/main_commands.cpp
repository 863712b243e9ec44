// The main window's commands that belong to no other part: Stay on top, Explore directory,
// Browse and Explore output directory, the web pages, and the Metadata panel's Copy, Paste
// and Clear.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QUrl>

#include "components/platform_dialogs.h"
#include "components/secondary_form.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "mainwindow/metadata_clipboard.h"
#include "mainwindow/window_commands.h"

namespace sonarvo {

namespace {

void SetStayOnTop(QWidget* w, bool bOnTop) {
  const bool bVisible = w->isVisible();
  // Changing the flag re-creates the window, hidden; it comes back where it was.
  w->setWindowFlag(Qt::WindowStaysOnTopHint, bOnTop);
  if (bVisible) w->show();
}

}  // namespace

void TFormMain::ConnectWindowCommands() {
  const TMainActions& a = FActions;
  const auto on = [this](QAction* act, auto handler) { connect(act, &QAction::triggered, this, handler); };
  on(a.actStayOnTop, [this] { actStayOnTopExecute(); });
  on(a.actExploreDirectory, [this] { actExploreDirectoryExecute(); });
  on(a.actExploreOutDir, [this] { actExploreOutDirExecute(); });
  on(a.actBrowseOutDir, [this] { actBrowseOutDirExecute(); });
  const auto web = [this](TWebPage page) { FDialogs->OpenUrl(QUrl(WebPageUrl(page, AppParams.LanguageIni))); };
  on(a.actHelp, [web] { web(wpHelp); });
  on(a.actGoToHomePage, [web] { web(wpHomePage); });
  on(a.actGoToDonation, [web] { web(wpDonation); });
  // The project has no pages on those services: the entries stay out of the menus.
  for (QAction* act : {a.actGoToFacebook, a.actGoToTwitter}) act->setVisible(false);
  on(a.actTagCopy, [this] { actTagCopyExecute(); });
  on(a.actTagPaste, [this] { actTagPasteExecute(); });
  on(a.actTagClear, [this] { actTagClearExecute(); });
}

void TFormMain::actStayOnTopExecute() {
  bStayOnTop = !bStayOnTop;
  SetStayOnTop(this, bStayOnTop);
  // The other windows follow, so that they still open above the main window.
  if (FForms)
    for (TSecondaryForm* f : FForms->InCreationOrder())
      if (f) SetStayOnTop(f, bStayOnTop);
  FActions.actStayOnTop->setChecked(bStayOnTop);
}

void TFormMain::ShowExploreTarget(const TExploreDirectoryTarget& t) {
  switch (t.Kind) {
    case TExploreDirectoryTarget::ekWarning:
      FDialogs->Warning(this, EXPLORE_WARNING_TITLE, t.WarningText);
      break;
    case TExploreDirectoryTarget::ekShowFile:
      if (!FDialogs->ShowInFileManager(t.Path)) FDialogs->OpenUrl(QUrl::fromLocalFile(QFileInfo(t.Path).absolutePath()));
      break;
    case TExploreDirectoryTarget::ekOpenDirectory:
      FDialogs->OpenUrl(QUrl::fromLocalFile(t.Path));
      break;
    case TExploreDirectoryTarget::ekNothing:
      break;
  }
}

void TFormMain::actExploreDirectoryExecute() {
  const int row = ng->SelectedRow();
  if (!FFileList.IsValidRowIndex(row)) return;
  const TExploreDirectoryTarget t =
      ExploreDirectoryTarget(FFileList.GetNgDirectory(row), FFileList.GetNgFullFileName(row));
  ShowExploreTarget(t);
}

void TFormMain::actExploreOutDirExecute() {
  FDialogs->OpenUrl(QUrl::fromLocalFile(OutputDirOrFallback(FOut.cbOutDir->currentText(), AppParams)));
}

void TFormMain::actBrowseOutDirExecute() {
  const QString dir = FDialogs->GetExistingDirectory(this, OutputDirOrFallback(FOut.cbOutDir->currentText(), AppParams));
  if (!dir.isEmpty()) FOut.cbOutDir->setEditText(dir);
}

void TFormMain::actTagCopyExecute() {
  FTagClipboard = CopyMetadataFields(MetadataControls());
  bMetadataCopied = true;
  InitControls();
}

void TFormMain::actTagPasteExecute() {
  TMetadataControls mc = MetadataControls();
  PasteMetadataFields(FTagClipboard, mc);
  SetMetadataControls(mc);
}

void TFormMain::actTagClearExecute() {
  TMetadataControls mc = MetadataControls();
  ClearMetadataFields(mc);
  SetMetadataControls(mc);
}

}  // namespace sonarvo
