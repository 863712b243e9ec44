/*
 * A read-only three-column table with one line per parallel job slot: the file name, a level
 * progress bar laid over the percentage cell, and the speed. SetSlots sizes it to the slot count,
 * creating any missing items and bars and clearing them through SetJobs. It caps the visible
 * height at kMaxShownLines, so further slots scroll. SetJobs then fills the first lines from the
 * running jobs and hides the bars of the rest. The colour set is kept so bars created later get
 * the same colours.
 */
#include "conversion/running_jobs_list.h"

#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>

#include "conversion/level_progress_bar.h"

namespace sonarvo {

namespace {

constexpr int kMaxShownLines = 6;
constexpr int kBarWidth = 110;

}  // namespace

TRunningJobsList::TRunningJobsList(QWidget* parent) : QTableWidget(0, 3, parent) {
  setObjectName(QStringLiteral("lvRunningJobs"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
  // Fixed line height of the font plus 10 pixels, which SetSlots multiplies to get the table's
  // height.
  const int lineHeight = fontMetrics().height() + 10;
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(lineHeight);
  horizontalHeader()->setSectionResizeMode(colFile, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(colPercent, QHeaderView::Fixed);
  horizontalHeader()->setSectionResizeMode(colSpeed, QHeaderView::Fixed);
  setColumnWidth(colPercent, kBarWidth);
  // The speed column fits a text like "0000.0x" plus 12 pixels of margin.
  setColumnWidth(colSpeed, fontMetrics().horizontalAdvance(QStringLiteral("0000.0x")) + 12);
}

void TRunningJobsList::SetSlots(int count) {
  // A negative count is treated as zero, leaving no lines and a height of twice the frame width.
  count = std::max(count, 0);
  setRowCount(count);
  for (int line = 0; line < count; ++line) {
    // The percentage cell holds the bar's value as text too: a screen reader reads cells, not the
    // widgets drawn over them.
    for (int c : {colFile, colPercent, colSpeed}) {
      // Items and bars already present are kept, so calling again with a larger count only adds
      // the new lines.
      if (item(line, c)) continue;
      auto* it = new QTableWidgetItem;
      it->setFlags(Qt::ItemIsEnabled);
      if (c == colSpeed) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(line, c, it);
    }
    if (!Bar(line)) {
      auto* bar = new TLevelProgressBar;
      bar->SetColors(FColors);
      bar->setFocusPolicy(Qt::NoFocus);
      bar->setVisible(false);
      setCellWidget(line, colPercent, bar);
    }
  }
  SetJobs({});
  // Example: 8 slots show 6 lines, 6 × line height + 2 × frame width high, and the other two
  // scroll.
  const int shown = std::min(count, kMaxShownLines);
  setFixedHeight(shown * verticalHeader()->defaultSectionSize() + 2 * frameWidth());
}

void TRunningJobsList::SetJobs(const QList<TRunningJob>& jobs) {
  // A progress bar repaints at once on a new value, the window's labels at its next repaint: the
  // lines wait for that repaint too, so they and the whole run's figures always agree.
  setUpdatesEnabled(false);
  for (int line = 0; line < rowCount(); ++line) {
    const bool bJob = line < jobs.size();
    // Lines past the last job get an empty name and percentage text, and their bar is hidden.
    const TRunningJob job = bJob ? jobs[line] : TRunningJob{};
    const QString name = bJob ? QFileInfo(job.Input).fileName() : QString();
    QTableWidgetItem* file = item(line, colFile);
    // Texts are set only when they differ, so unchanged lines cause no item changes on each
    // progress update.
    if (file->text() != name) {
      file->setText(name);
      file->setToolTip(job.Output.isEmpty() ? job.Input : job.Input + QStringLiteral("\n→ ") + job.Output);
    }
    if (item(line, colSpeed)->text() != job.Speed) item(line, colSpeed)->setText(job.Speed);
    const int percent = std::clamp(job.Percent, 0, 100);
    const QString percentText = bJob ? QStringLiteral("%1 %").arg(percent) : QString();
    if (item(line, colPercent)->text() != percentText) item(line, colPercent)->setText(percentText);
    TLevelProgressBar* bar = Bar(line);
    bar->setVisible(bJob);
    if (bar->accessibleName() != name) bar->setAccessibleName(name);  // each change is announced
    bar->setValue(percent);
  }
  setUpdatesEnabled(true);
}

void TRunningJobsList::SetColors(const std::optional<TStyleColorSet>& set) {
  FColors = set;
  for (int line = 0; line < rowCount(); ++line) Bar(line)->SetColors(set);
}

QString TRunningJobsList::Text(int line, TColumn column) const {
  // The percentage is read from the bar and written without the cell text's space, e.g. "42%"; it
  // is empty when the bar is hidden.
  if (column == colPercent) return IsBarShown(line) ? QString::number(Bar(line)->value()) + QLatin1Char('%') : QString();
  const QTableWidgetItem* it = item(line, column);
  return it ? it->text() : QString();
}

bool TRunningJobsList::IsBarShown(int line) const {
  const TLevelProgressBar* bar = Bar(line);
  return bar && !bar->isHidden();
}

TLevelProgressBar* TRunningJobsList::Bar(int line) const {
  return qobject_cast<TLevelProgressBar*>(cellWidget(line, colPercent));
}

}  // namespace sonarvo
