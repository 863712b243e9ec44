/*
 * Shows a TErrorLog in an editable text and keeps the two in step both ways: the log's OnChanged
 * callback reloads the text, and each edit of the text writes the lines back into the log.
 * FUpdating marks a reload, so the textChanged it causes is not written back as an edit. Without a
 * log, Save log does nothing and Clear log empties only the text.
 */
#include "conversion/form_errors.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "components/platform_dialogs.h"
#include "components/report_text.h"
#include "config/app_params.h"
#include "conversion/error_log.h"
#include "ui/app_strings.h"

namespace sonarvo {

TFormErrors::TFormErrors(QWidget* parent) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormErrors"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setMinimumSize(400, 200);
  resize(720, 420);

  me = new QPlainTextEdit(this);
  me->setObjectName(QStringLiteral("me"));
  me->setFrameShape(QFrame::NoFrame);
  me->setLineWrapMode(QPlainTextEdit::NoWrap);
  me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setTabChangesFocus(true);  // the buttons stay reachable by keyboard
  me->setFont(MonospaceFont());
  connect(me, &QPlainTextEdit::textChanged, this, [this] { MemoEdited(); });

  // Each command is an action that its button triggers; the buttons are not auto-default.
  const auto button = [this](QAction*& act, QPushButton*& btn, const char* actName, const char* btnName) {
    act = new QAction(this);
    act->setObjectName(QLatin1String(actName));
    btn = new QPushButton(this);
    btn->setObjectName(QLatin1String(btnName));
    btn->setAutoDefault(false);
    connect(btn, &QPushButton::clicked, act, &QAction::trigger);
  };
  button(actClearLog, btnClearLog, "actClearLog", "btnClearLog");
  button(actSaveLog, btnSaveLog, "actSaveLog", "btnSaveLog");
  button(actClose, btnClose, "actClose", "btnClose");
  connect(actClearLog, &QAction::triggered, this, [this] { actClearLogExecute(); });
  connect(actSaveLog, &QAction::triggered, this, [this] { actSaveLogExecute(); });
  connect(actClose, &QAction::triggered, this, [this] { actCloseExecute(); });

  auto* pnBottom = new QHBoxLayout;
  pnBottom->setContentsMargins(8, 6, 8, 8);
  pnBottom->addStretch(1);
  pnBottom->addWidget(btnClearLog);
  pnBottom->addWidget(btnSaveLog);
  pnBottom->addWidget(btnClose);
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(me, 1);
  main->addLayout(pnBottom);
}

TFormErrors::~TFormErrors() {
  // The log holds a callback that captures this window; clearing it keeps the log from calling
  // into a destroyed window.
  if (FLog) FLog->OnChanged = nullptr;
}

void TFormErrors::SetLog(TErrorLog* log, IPlatformDialogs* dialogs, const QString& dir) {
  // The previous log's callback is cleared first, so only the current log can reload the window.
  if (FLog) FLog->OnChanged = nullptr;
  FLog = log;
  FDialogs = dialogs;
  FDir = dir;
  if (FLog) FLog->OnChanged = [this] { ReloadFromLog(); };
  // Shows the new log at once, or an empty text when log is null.
  ReloadFromLog();
}

void TFormErrors::SetLang(const TAppStrings& strings) {
  const TErrorsModuleStrings& e = strings.Errors;
  setWindowTitle(e.Caption);
  const std::pair<QAction*, QPushButton*> commands[] = {
      {actClearLog, btnClearLog}, {actSaveLog, btnSaveLog}, {actClose, btnClose}};
  const QString* texts[] = {&e.actClearLog, &e.actSaveLog, &e.actClose};
  for (size_t i = 0; i < std::size(commands); ++i) {
    commands[i].first->setText(*texts[i]);
    commands[i].second->setText(*texts[i]);
  }
  me->setAccessibleName(e.Caption);
  FSaveFilter = DialogFilter(e.dlgSaveLogFilter, QStringLiteral("*.log"));
}

void TFormErrors::SetStyleColors(const QString& /*styleName*/) {
  // The active style's palette reaches the text and the buttons; nothing is drawn here.
}

void TFormErrors::ReloadFromLog() {
  FUpdating = true;
  me->setPlainText(FLog ? FLog->Text() : QString());
  // Scrolls to the end so that the newest lines are in view after each reload.
  me->verticalScrollBar()->setValue(me->verticalScrollBar()->maximum());
  FUpdating = false;
}

void TFormErrors::MemoEdited() {
  // Edits caused by ReloadFromLog, or made without a log, are not written back.
  if (FUpdating || !FLog) return;
  const QString text = me->toPlainText();
  // Empty text gives no lines rather than one empty line, which split would return for an empty
  // string.
  FLog->SetLines(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

void TFormErrors::actSaveLogExecute() {
  if (!FDialogs || !FLog) return;
  // The dialog proposes the fixed file name inside FDir, with log as the default suffix.
  const QString file = FDialogs->GetSaveFileName(this, QDir(FDir).filePath(QStringLiteral("Sonarvo_Errors.log")),
                                                 FSaveFilter, QStringLiteral("log"));
  if (file.isEmpty()) return;
  QString error;
  // A failed save shows the file name and the error text the log gave.
  if (!FLog->SaveToFile(file, &error)) FDialogs->Warning(this, APP_NAME, QStringLiteral("\"%1\": %2").arg(file, error));
}

void TFormErrors::actClearLogExecute() {
  // With a log the log is cleared; with none, only the text is emptied.
  if (FLog)
    FLog->Clear();
  else
    me->clear();
}

void TFormErrors::actCloseExecute() { close(); }

}  // namespace sonarvo
