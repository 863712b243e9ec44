#pragma once
// The run journal: while the desktop program converts, the list and each row's state are kept
// in a small file in the settings folder, so that after a crash, a kill or a power loss the
// next start can give the list back and say which files were done. A clean end removes it.
//
// The text form (UTF-8, one record a line, unknown lines ignored): the list as the run began,
// then one short line for each job that starts or ends, appended at once, so the file always
// knows the last job that changed (the list is written again, whole, when the appended lines
// outgrow it):
//
//   [SonarvoRunJournal]
//   Version=3
//   Row=1<TAB>waiting<TAB>0<TAB>0<TAB><status><TAB><base folder><TAB><path>[<TAB><running job>]
//   Running=<row><TAB><running job>
//   Moving=<row><TAB><file id>[<TAB><final output><TAB><status when moved>]
//   Finished=<row><TAB>done<TAB><status number><TAB><status>
//
// with <running job> = <temporary output>[<TAB><final output><TAB><status when moved>[<TAB><file id>]]
// and <file id> = <device>:<inode>:<size>:<modification time in ns>.
// A row: checked (0/1), state, the status column's number, the chapter number (0: a file
// row), the status text, the folder the file was added with, the file and, for a running row,
// the temporary output its job writes, the name it is to be moved to, the status the row shows
// once it is there and, once the output is complete, the temporary file's identity; the texts
// percent-encoded (a file name may hold tabs and line breaks). Rows are numbered from 0 in the
// order of the Row lines. An appended line without its line break was cut short by the
// program's end and is not read.
//
// A job's end is written after its output was moved to its final name; a kill between the two
// leaves a running row whose temporary file is gone. Just before the move the complete file's
// identity is written down (Moving); a move keeps the inode, size and modification time, so the
// final name holding that very file tells such a job from one that failed (its temporary file
// removed) beside an output that was there before, and the size and time from a file that took
// over a freed inode number since. When the if-exists rule gives the output another name at the
// move (the next free number), a Moving line with that name and status is written before each
// try, and the last one counts.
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

struct TJournalFileId {
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = 0;
  qint64 ModifiedNs = 0;
  bool operator==(const TJournalFileId&) const = default;
};

struct TJournalRow {
  QString FileName;  // absolute
  int ChapterNo = 0;
  bool bChecked = true;
  TJournalRowState State = jrsWaiting;
  int StatusInt = 0;
  QString Status;
  QString BaseDir;   // the folder the file was added with; empty for a file added by itself
  QString PartFile;  // a running row's temporary output; empty otherwise
  // A running row's job: the name its output is moved to, the status the row shows then, and
  // the complete temporary file's identity just before the move (inode 0: not known).
  QString FinalFile;
  QString DoneStatus;
  TJournalFileId Moving;
  bool operator==(const TJournalRow&) const = default;
};

struct TRunJournal {
  QList<TJournalRow> Rows;
  bool operator==(const TRunJournal&) const = default;
};

// The journal's name in the settings folder.
inline const QString RUN_JOURNAL_FILE_NAME = QStringLiteral("run_journal.txt");
QString RunJournalPath(const QString& settingsDir);

// A journal longer than this, or with more rows, is no journal of ours.
constexpr qint64 MAX_RUN_JOURNAL_SIZE = 256LL * 1024 * 1024;
constexpr int MAX_RUN_JOURNAL_ROWS = 2000000;

QByteArray RunJournalText(const TRunJournal& journal);
// The appended lines for a job's start and end.
QByteArray RunJournalRunningLine(int row, const QString& partFile, const QString& finalFile = QString(),
                                 const QString& doneStatus = QString());
// The line written just before a complete temporary output is moved to its final name (target:
// a name other than the reserved one, and the status the row then shows).
QByteArray RunJournalMovingLine(int row, const TJournalFileId& id, const QString& target = QString(),
                                const QString& status = QString());
QByteArray RunJournalFinishedLine(int row, TJournalRowState state, int statusInt, const QString& status);
// False when the bytes carry no journal header (or are too large); rows and lines that cannot
// be read are left out, the rest is kept.
bool ParseRunJournal(const QByteArray& bytes, TRunJournal& journal);

// Replaces the file atomically. False, with errorText, when it cannot be written.
bool WriteRunJournal(const QString& path, const TRunJournal& journal, QString* errorText = nullptr);
// False when there is no journal there (no file, not a regular file, unreadable, no header).
bool ReadRunJournal(const QString& path, TRunJournal& journal);

// Finds the running rows whose job got as far as moving its output into place: the temporary
// file is gone (or is a second link to it, left by a move through a hard link) and the final
// name holds a non-empty regular file with the identity the complete temporary file had just
// before the move. Such a row becomes done with the status its job gives a moved output. An
// output that was there before the run, another file put there since, an empty file or a row
// whose job never reached its move stays running. Reads the disk, changes nothing there.
// Returns how many.
int RecogniseMovedOutputs(TRunJournal& journal);

// The rows as the list gets them back: converted ones unchecked with their status, the ones
// that were running checked again with the status they had before the run, the others as
// they were.
QList<TJournalRow> RestoredRows(const TRunJournal& journal);

// Whether a file name has the form of a temporary output (".song.part.mp3", ".song.2.part.mp3").
bool IsTempOutputFileName(const QString& path);
// Removes the temporary outputs of the journal's running rows, each only when it is a regular
// file (not a link) with a temporary output's name, and of the done rows that still name one
// only when it is the same file as their final output (the second link of a move that was cut
// short); nothing else is touched, whatever the journal says. Returns how many were removed.
int RemoveStalePartFiles(const TRunJournal& journal);

// Keeps the journal file of one run: Start writes the whole list, each job's start and end is
// appended at once (a few bytes, however long the list), and the list is written anew when the
// appended lines outgrow it. Finish removes the file.
class TRunJournalWriter {
 public:
  explicit TRunJournalWriter(QString path) : FPath(std::move(path)) {}
  ~TRunJournalWriter();
  TRunJournalWriter(const TRunJournalWriter&) = delete;
  TRunJournalWriter& operator=(const TRunJournalWriter&) = delete;

  bool Start(const TRunJournal& journal);
  // Rows out of range are ignored. False when the file could not be written.
  bool SetRunning(int row, const QString& partFile, const QString& finalFile = QString(),
                  const QString& doneStatus = QString());
  // The running row's temporary output is complete and about to be moved: its identity is
  // written down (see RecogniseMovedOutputs). False when the row names no final output, the
  // file is not there or the journal could not be written. target: the move goes to this name
  // instead of the reserved one, and the row then shows status.
  bool SetMoving(int row, const QString& target = QString(), const QString& status = QString());
  bool SetFinished(int row, TJournalRowState state, int statusInt, const QString& status);
  void Finish();

  const TRunJournal& State() const { return FState; }
  const QString& Path() const { return FPath; }
  int Rewrites() const { return FRewrites; }

 private:
  bool Append(const QByteArray& line);
  bool Rewrite();
  void Close();

  QString FPath;
  TRunJournal FState;
  int FFd = -1;
  qint64 FListBytes = 0;
  qint64 FAppendedBytes = 0;
  int FRewrites = 0;
};

}  // namespace sonarvo
