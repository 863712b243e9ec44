#pragma once
// The desktop program's side of the run journal: follows a run (its start, each job's
// temporary output and end, its end) and keeps the journal file up to date as each job starts
// and ends; at the next start it hands back the list a run left behind. The main window owns
// one and feeds it from the run's view.
#include <QObject>

#include "conversion/run_journal.h"
#include "conversion/run_view.h"

namespace sonarvo {

class TFileListModel;

class TRunJournalKeeper : public QObject {
  Q_OBJECT
 public:
  TRunJournalKeeper(QString journalPath, TFileListModel& list, QObject* parent = nullptr);

  // A run that converts begins: every row is written down as it stands.
  void RunStarted();
  void JobOutputReserved(int row, const QString& tempPath, const QString& finalPath, const QString& doneStatus);
  void JobOutputMoving(int row, const QString& target, const QString& status);
  void JobFinished(const TJobReport& report);
  // The run has ended (by itself or by Abort): nothing is left to restore.
  void RunEnded();
  bool IsRunning() const { return bRunning; }

  // A journal left behind by a run that did not end.
  bool HasLeftJournal() const;
  // Reads it and removes it. With bRestore the jobs whose output had been moved into place
  // count as done (RecogniseMovedOutputs), the stale temporary outputs it names are removed
  // and the rows to put back are returned (RestoredRows).
  QList<TJournalRow> TakeLeftJournal(bool bRestore);
  // Gives a list row the checked state and status of its journal row.
  static void ApplyRow(TFileListModel& list, int row, const TJournalRow& j);

  const QString& JournalPath() const { return FWriter.Path(); }

 private:
  TFileListModel& FList;
  TRunJournalWriter FWriter;
  bool bRunning = false;
};

}  // namespace sonarvo
