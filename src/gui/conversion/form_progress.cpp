/*
 * Builds and drives the conversion progress window: caption and value lines for the current file,
 * a progress bar, extra lines shown only for runs with several parallel jobs, a
 * close-after-conversion check box and an Abort button. The running conversion pushes its state in
 * through the Set methods, and whether the attached FRun is converting decides if Abort, the close
 * button, F8 and Escape abort the run or hide the window. An abort starts a single-shot timer
 * whose expiry is handed back to the run. The height is fixed to the layout after each change of
 * lines or texts, and width and check box start from the saved settings.
 */
#include "conversion/form_progress.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "components/elided_label.h"
#include "components/labels.h"
#include "config/settings_file.h"
#include "conversion/conversion_run.h"
#include "conversion/level_progress_bar.h"
#include "conversion/run_progress.h"
#include "conversion/running_jobs_list.h"
#include "ui/app_strings.h"
#include "ui/style_color_sets.h"

namespace sonarvo {

namespace {

// Milliseconds between an abort request and the run's AbortTimerExpired call.
constexpr int kAbortTimerMs = 1000;

}  // namespace

TFormProgress::TFormProgress(QWidget* parent, const QString& iniName) : TSecondaryForm(parent) {
  setObjectName(QStringLiteral("FormProgress"));
  // A title bar with the close button only, above the other windows.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  BuildLayout();
  tmAbort.setSingleShot(true);
  tmAbort.setInterval(kAbortTimerMs);
  // The expiry reaches the run only if one is still attached when the timer fires.
  connect(&tmAbort, &QTimer::timeout, this, [this] {
    if (FRun) FRun->AbortTimerExpired();
  });

  // Runs after BuildLayout because the check box must exist before the loaded setting is applied.
  LoadProgressWindowSettings(iniName, FSettings);
  chCloseAfterConversion->setChecked(FSettings.chCloseAfterConversion);
  setMinimumWidth(kProgressWindowMinWidth);
  FixHeight();
  // The saved width, never below the minimum; the height stays the one FixHeight fixed.
  resize(std::max(FSettings.Width, kProgressWindowMinWidth), height());
}

void TFormProgress::BuildLayout() {
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(10);
  int row = 0;
  // Each line is a right-aligned caption in column 0 and its value in column 1, which takes the
  // spare width; row counts lines in the order they are added.
  const auto addLine = [&](QLabel*& desc, QWidget* value) {
    desc = new QLabel(this);
    desc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(desc, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  };
  const auto elided = [this](const char* name) {
    auto* l = new TElidedLabel(this);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  lblInputFile = elided("lblInputFile");
  lblOutputFile = elided("lblOutputFile");
  lblStatus = elided("lblStatus");
  pbFile = new TLevelProgressBar(this);
  pbFile->setObjectName(QStringLiteral("pbFile"));
  lblTime = elided("lblTime");
  lblSize = elided("lblSize");
  lblBitrate = elided("lblBitrate");
  lblSpeed = new QLabel(this);
  lblSpeed->setObjectName(QStringLiteral("lblSpeed"));
  lblSpeed->setTextFormat(Qt::PlainText);
  QFont bold = lblStatus->font();
  bold.setBold(true);
  lblStatus->setFont(bold);
  addLine(lblInputFileDesc, lblInputFile);
  addLine(lblOutputFileDesc, lblOutputFile);
  addLine(lblStatusDesc, lblStatus);
  addLine(lblProgressDesc, pbFile);
  addLine(lblTimeDesc, lblTime);
  addLine(lblSizeDesc, lblSize);
  addLine(lblBitrateDesc, lblBitrate);
  addLine(lblSpeedDesc, lblSpeed);
  // The lines of a run with several jobs at once, hidden with one.
  const auto plain = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  lblRunProgress = plain("lblRunProgress");
  lblTimeLeft = plain("lblTimeLeft");
  lvRunningJobs = new TRunningJobsList(this);
  addLine(lblRunProgressDesc, lblRunProgress);
  addLine(lblTimeLeftDesc, lblTimeLeft);
  addLine(lblRunningJobsDesc, lvRunningJobs);
  // The job list is taller than one line, so its caption sits at the top instead of the centre.
  lblRunningJobsDesc->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // These stay hidden until SetParallelJobs gets a count above 1.
  for (QWidget* w : std::initializer_list<QWidget*>{lblRunProgressDesc, lblRunProgress, lblTimeLeftDesc, lblTimeLeft,
                                                    lblRunningJobsDesc, lvRunningJobs})
    w->setVisible(false);

  chCloseAfterConversion = new QCheckBox(this);
  chCloseAfterConversion->setObjectName(QStringLiteral("chCloseAfterConversion"));
  btnAbort = new QPushButton(this);
  btnAbort->setObjectName(QStringLiteral("btnAbort"));
  // Default, so Enter presses Abort.
  btnAbort->setDefault(true);
  btnAbort->setMinimumWidth(100);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(chCloseAfterConversion);
  bottom->addStretch(1);
  bottom->addWidget(btnAbort);

  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addSpacing(4);
  main->addLayout(bottom);

  actAbort = new QAction(this);
  actAbort->setObjectName(QStringLiteral("actAbort"));
  connect(actAbort, &QAction::triggered, this, [this] { actAbortExecute(); });
  connect(btnAbort, &QPushButton::clicked, actAbort, &QAction::trigger);
  actF8 = new QAction(this);
  actF8->setObjectName(QStringLiteral("actF8"));
  // F8 is a window-wide shortcut with no button; it only hides an idle window.
  actF8->setShortcut(QKeySequence(Qt::Key_F8));
  actF8->setShortcutContext(Qt::WindowShortcut);
  connect(actF8, &QAction::triggered, this, [this] { actF8Execute(); });
  addAction(actF8);

  for (TElidedLabel* l : {lblInputFile, lblOutputFile, lblStatus, lblTime, lblSize, lblBitrate}) l->SetFullText(QString());
}

void TFormProgress::FixHeight() {
  // Longer texts widen the window, never heighten it: the height is the layout's own.
  layout()->activate();
  // activate() first, so the size hint counts lines just shown or hidden.
  const int h = layout()->totalSizeHint().height();
  setMinimumHeight(h);
  setMaximumHeight(h);
}

void TFormProgress::SetLang(const TAppStrings& strings) {
  const TProgressModuleStrings& p = strings.Progress;
  setWindowTitle(p.Caption);
  const std::pair<QLabel*, QWidget*> lines[] = {
      {lblInputFileDesc, lblInputFile}, {lblOutputFileDesc, lblOutputFile}, {lblStatusDesc, lblStatus},
      {lblProgressDesc, pbFile},        {lblTimeDesc, lblTime},             {lblSizeDesc, lblSize},
      {lblBitrateDesc, lblBitrate},     {lblSpeedDesc, lblSpeed},           {lblRunProgressDesc, lblRunProgress},
      {lblTimeLeftDesc, lblTimeLeft},   {lblRunningJobsDesc, lvRunningJobs}};
  // Caption texts are in the same order as lines, pair for pair.
  const QString* texts[] = {&p.lblInputFile,   &p.lblOutputFile, &p.lblStatus,     &p.lblProgress,
                            &p.lblTime,        &p.lblSize,       &p.lblBitrate,    &p.lblSpeed,
                            &p.lblRunProgress, &p.lblTimeLeft,   &p.lblRunningJobs};
  for (size_t i = 0; i < std::size(lines); ++i) {
    lines[i].first->setText(*texts[i]);
    // Each value widget is named after its caption, for screen readers.
    lines[i].second->setAccessibleName(AccessibleCaption(*texts[i]));
  }
  chCloseAfterConversion->setText(p.chCloseAfterConversion);
  // The button reads Abort only while a run goes on; the run sets it.
  SetAbortCaption(Converting() ? p.btnAbort : strings.Main.Close);
  // New captions may change the layout's height.
  FixHeight();
}

void TFormProgress::SetStyleColors(const QString& styleName) {
  // The Windows colour set leaves the bar and the job list on their default colours (nullopt);
  // every other style passes its colour set.
  const std::optional<TStyleColorSet> colors =
      StyleColorSetIdOf(styleName) == scsWindows ? std::nullopt : std::optional(GetStyleColorSet(styleName));
  pbFile->SetColors(colors);
  lvRunningJobs->SetColors(colors);
}

TProgressWindowSettings TFormProgress::Settings() const {
  // Starts from the loaded settings, so fields not set below keep their loaded values.
  TProgressWindowSettings s = FSettings;
  s.chCloseAfterConversion = chCloseAfterConversion->isChecked();
  s.Left = x();
  s.Top = y();
  s.Width = width();
  s.Height = height();
  return s;
}

bool TFormProgress::CloseAfterConversion() const { return chCloseAfterConversion->isChecked(); }

void TFormProgress::SetInputFile(const QString& path) { lblInputFile->SetFullText(path); }

void TFormProgress::SetOutputFile(const QString& path) { lblOutputFile->SetFullText(path); }

void TFormProgress::SetStatus(const QString& text) { lblStatus->SetFullText(text); }

void TFormProgress::SetStatusColor(const QColor& color) {
  // Without a colour the line takes the window's again, and so follows a change of style.
  if (!color.isValid()) {
    lblStatus->setPalette(QPalette());
    return;
  }
  QPalette pal = lblStatus->palette();
  pal.setColor(QPalette::WindowText, color);
  lblStatus->setPalette(pal);
}

void TFormProgress::SetProgress(int percent) {
  // A progress bar repaints at once on a new value, the labels only at the next repaint of the
  // window: the bar waits for that repaint too, so the percentage and the lines always agree.
  const int value = std::clamp(percent, 0, 100);
  // Clamped first: 130 shows 100 and -5 shows 0; an unchanged value does nothing.
  if (value == pbFile->value()) return;
  pbFile->setUpdatesEnabled(false);
  pbFile->setValue(value);
  pbFile->setUpdatesEnabled(true);
}

void TFormProgress::SetDetails(const QString& time, const QString& size, const QString& bitrate,
                               const QString& speed) {
  // Four empty arguments clear every line; otherwise an empty argument keeps that line's text, so
  // ("00:01", "", "", "") changes only the time.
  const bool bClear = time.isEmpty() && size.isEmpty() && bitrate.isEmpty() && speed.isEmpty();
  if (bClear || !time.isEmpty()) lblTime->SetFullText(time);
  if (bClear || !size.isEmpty()) lblSize->SetFullText(size);
  if (bClear || !bitrate.isEmpty()) lblBitrate->SetFullText(bitrate);
  // The speed line is a plain label and is set only when its text differs.
  if ((bClear || !speed.isEmpty()) && lblSpeed->text() != speed) lblSpeed->setText(speed);
}

void TFormProgress::SetAbortCaption(const QString& caption) {
  actAbort->setText(caption);
  btnAbort->setText(caption);
}

void TFormProgress::SetParallelJobs(int count) {
  // Counts below 1 are taken as 1; only a count of 2 or more shows the run lines.
  FParallelJobs = std::max(count, 1);
  const bool bSeveral = FParallelJobs > 1;
  for (QWidget* w : std::initializer_list<QWidget*>{lblRunProgressDesc, lblRunProgress, lblTimeLeftDesc, lblTimeLeft,
                                                    lblRunningJobsDesc, lvRunningJobs})
    w->setVisible(bSeveral);
  // Size and bitrate belong to one output file: with several at once the job lines say more.
  for (QWidget* w : std::initializer_list<QWidget*>{lblSizeDesc, lblSize, lblBitrateDesc, lblBitrate})
    w->setVisible(!bSeveral);
  // The job list gets one slot per parallel job, or none with a single job.
  lvRunningJobs->SetSlots(bSeveral ? FParallelJobs : 0);
  lblRunProgress->clear();
  // The time-left line starts from EtaText's text for -1 until the first run progress arrives.
  lblTimeLeft->setText(EtaText(-1));
  FixHeight();
}

void TFormProgress::SetRunningJobs(const QList<TRunningJob>& jobs) {
  // With a single job the list is hidden and the jobs are ignored.
  if (FParallelJobs > 1) lvRunningJobs->SetJobs(jobs);
}

void TFormProgress::SetRunProgress(const TRunProgress& progress) {
  // With one job the window's own lines say all of it.
  if (FParallelJobs <= 1) return;
  // Percent 40 with 2 of 5 jobs finished gives "40% (2 / 5)". Both texts are set only when they
  // change.
  const QString run = QStringLiteral("%1% (%2 / %3)").arg(progress.Percent).arg(progress.FinishedJobs).arg(progress.TotalJobs);
  if (lblRunProgress->text() != run) lblRunProgress->setText(run);
  const QString eta = EtaText(progress.EtaMs);
  if (lblTimeLeft->text() != eta) lblTimeLeft->setText(eta);
}

QString TFormProgress::RunProgressText() const { return lblRunProgress->text(); }

QString TFormProgress::TimeLeftText() const { return lblTimeLeft->text(); }

// No run attached counts as idle.
bool TFormProgress::Converting() const { return FRun && FRun->bConverting; }

void TFormProgress::actAbortExecute() {
  // Once an abort is pending, further presses do nothing, so the timer is not restarted.
  if (FRun && FRun->bAbortRequested) return;
  // A running conversion is asked to abort and the timer started; an idle window stops any
  // leftover timer and hides, as the button then reads Close.
  if (Converting()) {
    FRun->Abort();
    tmAbort.start();
  } else {
    tmAbort.stop();
    hide();
  }
}

void TFormProgress::actF8Execute() {
  if (!Converting()) hide();
}

void TFormProgress::closeEvent(QCloseEvent* event) {
  // Closing while a conversion runs is refused and turned into an abort request; an idle window
  // stops the timer and closes.
  if (Converting()) {
    event->ignore();
    actAbortExecute();
    return;
  }
  tmAbort.stop();
  event->accept();
}

// Escape must not hide a window whose run goes on (the run would continue unseen): it closes
// only an idle window, as F8 does.
void TFormProgress::reject() { actF8Execute(); }

QString TFormProgress::StatusText() const { return lblStatus->FullText(); }

// Reads back the colour last set through SetStatusColor, or the palette's own when none was set.
QColor TFormProgress::StatusColor() const { return lblStatus->palette().color(QPalette::WindowText); }

int TFormProgress::Progress() const { return pbFile->value(); }

QString TFormProgress::DetailText(int line) const {
  switch (line) {
    case 0: return lblTime->FullText();
    case 1: return lblSize->FullText();
    case 2: return lblBitrate->FullText();
    default: return lblSpeed->text();
  }
}

QString TFormProgress::InputFileText() const { return lblInputFile->FullText(); }

QString TFormProgress::OutputFileText() const { return lblOutputFile->FullText(); }

}  // namespace sonarvo
