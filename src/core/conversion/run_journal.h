#pragma once
// The run journal: while the desktop program converts, the list and each row's state are kept
// in a small file in the settings folder, so that after a crash, a kill or a power loss the
// next start can give the list back and say which files were done. A clean end removes it.
//
// The text form (UTF-8, one record a line, unknown lines ignored):
//
//   [SonarvoRunJournal]
//   Version=1
//   PartFile=/out/.song.part.mp3          <- the running job's temporary output, if any
//   Row=1<TAB>running<TAB>0<TAB>0<TAB><status><TAB><base folder><TAB><path>
//
// A row: checked (0/1), state, the status column's number, the chapter number (0: a file
// row), the status text, the folder the file was added with and the file, the last three
// percent-encoded (a file name may hold tabs and line breaks).
#include <QByteArray>
#include <QList>
#include <QString>

namespace sonarvo {

enum TJournalRowState : uint8_t {
  jrsWaiting,  // not reached yet (or not checked)
  jrsRunning,  // being converted when the journal was written
  jrsDone,     // converted
  jrsFailed,   // tried and failed
};

struct TJournalRow {
  QString FileName;  // absolute
  int ChapterNo = 0;
  bool bChecked = true;
  TJournalRowState State = jrsWaiting;
  int StatusInt = 0;
  QString Status;
  QString BaseDir;  // the folder the file was added with; empty for a file added by itself
  bool operator==(const TJournalRow&) const = default;
};

struct TRunJournal {
  QList<TJournalRow> Rows;
  QString PartFile;  // the temporary output the running job writes; empty between jobs
  bool operator==(const TRunJournal&) const = default;
};

// The journal's name in the settings folder.
inline const QString RUN_JOURNAL_FILE_NAME = QStringLiteral("run_journal.txt");
QString RunJournalPath(const QString& settingsDir);

// A journal longer than this, or with more rows, is no journal of ours.
constexpr qint64 MAX_RUN_JOURNAL_SIZE = 256LL * 1024 * 1024;
constexpr int MAX_RUN_JOURNAL_ROWS = 2000000;

QByteArray RunJournalText(const TRunJournal& journal);
// False when the bytes carry no journal header (or are too large); rows that cannot be read
// are left out, the rest is kept.
bool ParseRunJournal(const QByteArray& bytes, TRunJournal& journal);

// Replaces the file atomically. False, with errorText, when it cannot be written.
bool WriteRunJournal(const QString& path, const TRunJournal& journal, QString* errorText = nullptr);
// False when there is no journal there (no file, not a regular file, unreadable, no header).
bool ReadRunJournal(const QString& path, TRunJournal& journal);

// The rows as the list gets them back: converted ones unchecked with their status, the one
// that was running checked again with its status cleared, the others as they were.
QList<TJournalRow> RestoredRows(const TRunJournal& journal);

// Whether a file name has the form of a temporary output (".song.part.mp3", ".song.2.part.mp3").
bool IsTempOutputFileName(const QString& path);
// Removes the journal's PartFile when it is a regular file (not a link) with a temporary
// output's name; nothing else is touched, whatever the journal says. True when removed.
bool RemoveStalePartFile(const TRunJournal& journal);

// Writes the journal at most once per interval: Update keeps the newest state and writes it
// when the interval has passed; Flush writes a kept state now. Finish removes the file.
class TRunJournalWriter {
 public:
  explicit TRunJournalWriter(QString path, qint64 intervalMs = 1000)
      : FPath(std::move(path)), FIntervalMs(intervalMs) {}
  // nowMs: a monotonic clock. True when the state was written now.
  bool Update(const TRunJournal& journal, qint64 nowMs);
  bool HasPending() const { return bPending; }
  bool Flush(qint64 nowMs);
  void Finish();
  const QString& Path() const { return FPath; }
  int Writes() const { return FWrites; }

 private:
  QString FPath;
  qint64 FIntervalMs;
  qint64 FLastWriteMs = 0;
  bool bWritten = false;
  bool bPending = false;
  int FWrites = 0;
  TRunJournal FState;
};

}  // namespace sonarvo
