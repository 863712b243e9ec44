#include "conversion/run_journal_keeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "filelist/file_list_model.h"

namespace sonarvo {

TRunJournalKeeper::TRunJournalKeeper(QString journalPath, TFileListModel& list, QObject* parent)
    : QObject(parent), FList(list), FWriter(std::move(journalPath)) {
  FClock.start();
  // A state kept back by the once-a-second rule goes out when the second is over.
  tmFlush = new QTimer(this);
  tmFlush->setInterval(1000);
  connect(tmFlush, &QTimer::timeout, this, [this] {
    if (bRunning && FWriter.HasPending()) FWriter.Flush(FClock.elapsed());
  });
}

void TRunJournalKeeper::RunStarted() {
  FJournal = TRunJournal();
  for (int r = 0; r < FList.RowCount(); ++r) {
    TJournalRow j;
    j.FileName = FList.GetNgFullFileName(r);
    j.ChapterNo = FList.IsChapterRow(r) ? FList.Value(r, colChapterNo).toInt() : 0;
    j.bChecked = FList.IsChecked(r);
    j.StatusInt = FList.Value(r, colStatusInt).toInt();
    j.Status = FList.Value(r, colStatus).toString();
    j.BaseDir = FList.GetNgBaseDirectory(r);
    FJournal.Rows << j;
  }
  bRunning = true;
  QDir().mkpath(QFileInfo(FWriter.Path()).absolutePath());
  Changed();
  tmFlush->start();
}

void TRunJournalKeeper::JobOutputReserved(int row, const QString& tempPath) {
  if (!bRunning || row < 0 || row >= FJournal.Rows.size()) return;
  for (TJournalRow& j : FJournal.Rows)
    if (j.State == jrsRunning) j.State = jrsWaiting;
  FJournal.Rows[row].State = jrsRunning;
  FJournal.PartFile = tempPath;
  Changed();
}

void TRunJournalKeeper::JobFinished(const TJobReport& report) {
  if (!bRunning || report.Row < 0 || report.Row >= FJournal.Rows.size()) return;
  TJournalRow& j = FJournal.Rows[report.Row];
  // An aborted job is converted again; a skipped one stays as the list shows it.
  j.State = report.bAborted ? jrsWaiting : report.bFailed ? jrsFailed : jrsDone;
  j.Status = report.Status;
  j.StatusInt = FList.IsValidRowIndex(report.Row) ? FList.Value(report.Row, colStatusInt).toInt() : 0;
  FJournal.PartFile.clear();
  Changed();
}

void TRunJournalKeeper::RunEnded() {
  if (!bRunning) return;
  bRunning = false;
  tmFlush->stop();
  FWriter.Finish();
}

void TRunJournalKeeper::Changed() { FWriter.Update(FJournal, FClock.elapsed()); }

bool TRunJournalKeeper::HasLeftJournal() const {
  TRunJournal j;
  return !bRunning && ReadRunJournal(FWriter.Path(), j);
}

QList<TJournalRow> TRunJournalKeeper::TakeLeftJournal(bool bRestore) {
  TRunJournal j;
  const bool bRead = ReadRunJournal(FWriter.Path(), j);
  QFile::remove(FWriter.Path());
  if (!bRead || !bRestore) return {};
  RemoveStalePartFile(j);
  return RestoredRows(j);
}

void TRunJournalKeeper::ApplyRow(TFileListModel& list, int row, const TJournalRow& j) {
  list.SetChecked(row, j.bChecked);
  list.SetValue(row, colStatus, j.Status);
  list.SetValue(row, colStatusInt, j.StatusInt);
}

}  // namespace sonarvo
