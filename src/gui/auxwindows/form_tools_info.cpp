/*
 * Shows a read-only, unwrapped, monospaced report on the external tools, with buttons to copy it,
 * save it to a file and close the window. ShowToolsInfo rebuilds the text from the given
 * parameters on every call and brings the existing window forward. Copy and Save both take the
 * text that is currently in the view. SetLang sets the captions and the save filter, so the filter
 * Save offers comes from the most recent SetLang call.
 */
#include "auxwindows/form_tools_info.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "auxwindows/tools_info.h"
#include "components/report_text.h"
#include "ui/app_strings.h"
#include "ui/style_names.h"

namespace sonarvo {

// The window starts at a fixed size and can be shrunk down to 420 by 260; the report view takes
// all the spare height.
TFormToolsInfo::TFormToolsInfo(QWidget* parent, IPlatformDialogs& dialogs) : TSecondaryForm(parent), FDialogs(dialogs) {
  setObjectName(QStringLiteral("FormToolsInfo"));
  setSizeGripEnabled(true);
  setMinimumSize(420, 260);
  resize(798, 579);

  mmoInfo = new QPlainTextEdit(this);
  mmoInfo->setObjectName(QStringLiteral("mmoInfo"));
  mmoInfo->setReadOnly(true);
  mmoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoInfo->setFont(MonospaceFont());
  mmoInfo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

  lnBar = new QFrame(this);
  lnBar->setFrameShape(QFrame::HLine);
  lnBar->setFrameShadow(QFrame::Sunken);
  btnCopy = new QPushButton(this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnSave = new QPushButton(this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose = new QPushButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 6, 8, 8);
  bar->addWidget(btnCopy);
  bar->addWidget(btnSave);
  bar->addStretch(1);
  bar->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mmoInfo, 1);
  layout->addWidget(lnBar);
  layout->addLayout(bar);

  connect(btnCopy, &QPushButton::clicked, this, &TFormToolsInfo::actCopyExecute);
  connect(btnSave, &QPushButton::clicked, this, &TFormToolsInfo::actSaveExecute);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  // Ctrl+A selects the whole report wherever the focus is in the window.
  auto* actSelectAll = new QAction(this);
  actSelectAll->setShortcut(QKeySequence::SelectAll);
  actSelectAll->setShortcutContext(Qt::WindowShortcut);
  connect(actSelectAll, &QAction::triggered, mmoInfo, &QPlainTextEdit::selectAll);
  addAction(actSelectAll);
}

// The Copy and Save buttons reuse the file information window's strings, and the save filter is
// kept for actSaveExecute.
void TFormToolsInfo::SetLang(const TAppStrings& strings) {
  setWindowTitle(strings.ToolsInfo.Caption);
  btnClose->setText(strings.ToolsInfo.actClose);
  btnCopy->setText(strings.FileInfo.btnCopy);
  btnCopy->setToolTip(strings.FileInfo.actCopy);
  btnSave->setText(strings.FileInfo.actSave);
  mmoInfo->setAccessibleName(strings.ToolsInfo.Caption);
  FSaveFilter = strings.FileInfo.dlgSaveFilter;
}

void TFormToolsInfo::SetStyleColors(const QString& styleName) {
  // The platform's look separates the button bar by a line; styles draw their own panels.
  lnBar->setVisible(IsWindowsStyle(styleName));
}

// The view is cleared before the new text is set. show, raise and activateWindow bring an already
// open window to the front.
void TFormToolsInfo::ShowToolsInfo(const TAppParams& ap) {
  mmoInfo->clear();
  mmoInfo->setPlainText(ToLfLines(GetToolsInfo(ap)));
  show();
  raise();
  activateWindow();
}

QString TFormToolsInfo::ReportText() const { return mmoInfo->toPlainText(); }

void TFormToolsInfo::actCopyExecute() { CopyReport(ReportText()); }

// Proposes a file in the home folder, using the filter stored by SetLang.
void TFormToolsInfo::actSaveExecute() {
  SaveReportAs(this, FDialogs, QDir::homePath() + QStringLiteral("/Sonarvo_tools_info.txt"), FSaveFilter,
               ReportText());
}

}  // namespace sonarvo
