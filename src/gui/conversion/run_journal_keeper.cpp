/*
 * Mirrors a conversion run into a journal file through the writer. The start writes down every
 * list row, each job's reserved output, move and end update one row, and the run's end finishes
 * the file. bRunning gates every update, so calls made outside a started run are ignored, and
 * HasLeftJournal reports a file only while no run is active.
 */
#include "conversion/run_journal_keeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filelist/file_list_model.h"

namespace sonarvo {

TRunJournalKeeper::TRunJournalKeeper(QString journalPath, TFileListModel& list, QObject* parent)
    : QObject(parent), FList(list), FWriter(std::move(journalPath)) {}

void TRunJournalKeeper::RunStarted() {
  TRunJournal journal;
  journal.Rows.reserve(FList.RowCount());
  for (int r = 0; r < FList.RowCount(); ++r) {
    TJournalRow j;
    j.FileName = FList.GetNgFullFileName(r);
    j.ChapterNo = FList.IsChapterRow(r) ? FList.Value(r, colChapterNo).toInt() : 0;
    j.bChecked = FList.IsChecked(r);
    j.StatusInt = FList.Value(r, colStatusInt).toInt();
    j.Status = FList.Value(r, colStatus).toString();
    j.BaseDir = FList.GetNgBaseDirectory(r);
    journal.Rows << j;
  }
  // The journal's folder is made before the writer starts.
  QDir().mkpath(QFileInfo(FWriter.Path()).absolutePath());
  bRunning = true;
  FWriter.Start(journal);
}

void TRunJournalKeeper::JobOutputReserved(int row, const QString& tempPath, const QString& finalPath,
                                          const QString& doneStatus) {
  if (IsRunning()) FWriter.SetRunning(row, tempPath, finalPath, doneStatus);
}

void TRunJournalKeeper::JobOutputMoving(int row, const QString& target, const QString& status) {
  if (IsRunning()) FWriter.SetMoving(row, target, status);
}

void TRunJournalKeeper::JobFinished(const TJobReport& report) {
  if (!IsRunning()) return;
  // An aborted job is converted again; a skipped one stays as the list shows it.
  const TJournalRowState state = report.bAborted ? jrsWaiting : report.bFailed ? jrsFailed : jrsDone;
  // A row index no longer in the list is written with status code 0.
  const int statusInt = FList.IsValidRowIndex(report.Row) ? FList.Value(report.Row, colStatusInt).toInt() : 0;
  FWriter.SetFinished(report.Row, state, statusInt, report.Status);
}

void TRunJournalKeeper::RunEnded() {
  // A script-saving run keeps no journal; one left by an earlier run stays to be offered.
  if (!bRunning) return;
  bRunning = false;
  FWriter.Finish();
}

bool TRunJournalKeeper::HasLeftJournal() const {
  TRunJournal j;
  return !IsRunning() && ReadRunJournal(FWriter.Path(), j);
}

QList<TJournalRow> TRunJournalKeeper::TakeLeftJournal(bool bRestore) {
  TRunJournal j;
  const bool bRead = ReadRunJournal(FWriter.Path(), j);
  // The file is removed in every case, even when it could not be read or bRestore is false.
  QFile::remove(FWriter.Path());
  if (!bRead || !bRestore) return {};
  RecogniseMovedOutputs(j);
  RemoveStalePartFiles(j);
  return RestoredRows(j);
}

void TRunJournalKeeper::ApplyRow(TFileListModel& list, int row, const TJournalRow& j) {
  // Only the checked state and the two status columns are set; the journal row's file name,
  // chapter and base folder are not applied.
  list.SetChecked(row, j.bChecked);
  list.SetValue(row, colStatus, j.Status);
  list.SetValue(row, colStatusInt, j.StatusInt);
}

}  // namespace sonarvo
