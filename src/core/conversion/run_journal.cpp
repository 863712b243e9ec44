#include "conversion/run_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "platform/save_file.h"

namespace sonarvo {

namespace {

const QByteArray kHeader = "[SonarvoRunJournal]";
const QByteArray kVersionKey = "Version=";
const QByteArray kOldPartFileKey = "PartFile=";
const QByteArray kRowKey = "Row=";
const QByteArray kRunningKey = "Running=";
const QByteArray kFinishedKey = "Finished=";
const QByteArray kMovingKey = "Moving=";

const char* const kStateNames[] = {"waiting", "running", "done", "failed"};

QByteArray Encode(const QString& s) { return QUrl::toPercentEncoding(s, "/ "); }
QString Decode(const QByteArray& b) { return QString::fromUtf8(QByteArray::fromPercentEncoding(b)); }

bool ParseInt(const QByteArray& b, int& value) {
  bool ok = false;
  value = b.toInt(&ok);
  return ok;
}

int StateOf(const QByteArray& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kStateNames[i]) return i;
  return -1;
}

// The journal names files by absolute names; anything else is not from this program.
bool IsJournalPath(const QString& path) { return QDir::isAbsolutePath(path) && !path.contains(QChar(0)); }

// "device:inode:size:time"; false when it is not that.
bool ParseFileId(const QByteArray& b, TJournalFileId& id) {
  const QList<QByteArray> f = b.split(':');
  if (f.size() != 4) return false;
  bool ok[4] = {};
  id.Device = f[0].toULongLong(&ok[0]);
  id.Inode = f[1].toULongLong(&ok[1]);
  id.Size = f[2].toLongLong(&ok[2]);
  id.ModifiedNs = f[3].toLongLong(&ok[3]);
  return ok[0] && ok[1] && ok[2] && ok[3] && id.Inode != 0;
}

QByteArray FileIdText(const TJournalFileId& id) {
  return QByteArray::number(id.Device) + ':' + QByteArray::number(id.Inode) + ':' + QByteArray::number(id.Size) + ':' +
         QByteArray::number(id.ModifiedNs);
}

// A running job's fields from f[first] on: the temporary output alone (an older journal), with
// its final output and the status when moved, and with the complete file's identity.
bool ParseRunningJob(const QList<QByteArray>& f, qsizetype first, TJournalRow& r) {
  const qsizetype n = f.size() - first;
  if (n != 1 && n != 3 && n != 4) return false;
  TJournalRow job;
  job.PartFile = Decode(f[first]);
  if (!IsJournalPath(job.PartFile)) return false;
  if (n >= 3) {
    job.FinalFile = Decode(f[first + 1]);
    job.DoneStatus = Decode(f[first + 2]);
    if (!IsJournalPath(job.FinalFile)) return false;
  }
  if (n == 4 && !ParseFileId(f[first + 3], job.Moving)) return false;
  r.PartFile = job.PartFile;
  r.FinalFile = job.FinalFile;
  r.DoneStatus = job.DoneStatus;
  r.Moving = job.Moving;
  return true;
}

void ClearRunningJob(TJournalRow& r) {
  r.PartFile.clear();
  r.FinalFile.clear();
  r.DoneStatus.clear();
  r.Moving = TJournalFileId();
}

QByteArray RunningJobText(const TJournalRow& r) {
  QByteArray text = Encode(r.PartFile);
  if (r.FinalFile.isEmpty()) return text;
  text += '\t' + Encode(r.FinalFile) + '\t' + Encode(r.DoneStatus);
  if (r.Moving.Inode != 0) text += '\t' + FileIdText(r.Moving);
  return text;
}

bool ParseRow(const QByteArray& line, TJournalRow& row) {
  const QList<QByteArray> f = line.split('\t');
  if (f.size() < 7 || f.size() > 11) return false;
  if (f[0] != "0" && f[0] != "1") return false;
  row.bChecked = f[0] == "1";
  const int state = StateOf(f[1]);
  if (state < 0) return false;
  row.State = static_cast<TJournalRowState>(state);
  if (!ParseInt(f[2], row.StatusInt) || !ParseInt(f[3], row.ChapterNo) || row.ChapterNo < 0) return false;
  row.Status = Decode(f[4]);
  row.BaseDir = Decode(f[5]);
  row.FileName = Decode(f[6]);
  if (f.size() > 7 && (row.State != jrsRunning || !ParseRunningJob(f, 7, row))) return false;
  return IsJournalPath(row.FileName);
}

// A job's start or end, applied to the rows read so far.
void ApplyEvent(const QByteArray& line, TRunJournal& journal) {
  const bool bRunning = line.startsWith(kRunningKey), bMoving = line.startsWith(kMovingKey);
  const QByteArray& key = bRunning ? kRunningKey : bMoving ? kMovingKey : kFinishedKey;
  const QList<QByteArray> f = line.mid(key.size()).split('\t');
  int row = -1;
  if (f.isEmpty() || !ParseInt(f[0], row) || row < 0 || row >= journal.Rows.size()) return;
  TJournalRow& r = journal.Rows[row];
  if (bRunning) {
    if (ParseRunningJob(f, 1, r)) r.State = jrsRunning;
    return;
  }
  if (bMoving) {
    TJournalFileId id;
    if ((f.size() != 2 && f.size() != 4) || r.State != jrsRunning || r.FinalFile.isEmpty() || !ParseFileId(f[1], id))
      return;
    if (f.size() == 4) {
      // The move goes to another name than the one reserved (the if-exists rule numbered it).
      const QString target = Decode(f[2]);
      if (!IsJournalPath(target)) return;
      r.FinalFile = target;
      r.DoneStatus = Decode(f[3]);
    }
    r.Moving = id;
    return;
  }
  int statusInt = 0;
  const int state = f.size() == 4 ? StateOf(f[1]) : -1;
  if (state < 0 || state == jrsRunning || !ParseInt(f[2], statusInt)) return;
  r.State = static_cast<TJournalRowState>(state);
  r.StatusInt = statusInt;
  r.Status = Decode(f[3]);
  ClearRunningJob(r);
}

// A regular file's identity; false when nothing, or something else, is there (lstat: a link
// in its place is not followed).
bool LookAt(const QString& path, TJournalFileId& id) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id.Device = static_cast<quint64>(st.st_dev);
  id.Inode = static_cast<quint64>(st.st_ino);
  id.Size = static_cast<qint64>(st.st_size);
  id.ModifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return true;
}

bool SameFile(const TJournalFileId& a, const TJournalFileId& b) { return a.Device == b.Device && a.Inode == b.Inode; }

}  // namespace

QString RunJournalPath(const QString& settingsDir) { return settingsDir + QLatin1Char('/') + RUN_JOURNAL_FILE_NAME; }

QByteArray RunJournalText(const TRunJournal& journal) {
  QByteArray text = kHeader + "\n" + kVersionKey + "3\n";
  for (const TJournalRow& r : journal.Rows) {
    text += kRowKey + (r.bChecked ? "1" : "0") + '\t' + kStateNames[r.State] + '\t' + QByteArray::number(r.StatusInt) +
            '\t' + QByteArray::number(r.ChapterNo) + '\t' + Encode(r.Status) + '\t' + Encode(r.BaseDir) + '\t' + Encode(r.FileName);
    if (r.State == jrsRunning && !r.PartFile.isEmpty()) text += '\t' + RunningJobText(r);
    text += '\n';
  }
  return text;
}

QByteArray RunJournalRunningLine(int row, const QString& partFile, const QString& finalFile,
                                 const QString& doneStatus) {
  TJournalRow r;
  r.PartFile = partFile;
  r.FinalFile = finalFile;
  r.DoneStatus = doneStatus;
  return kRunningKey + QByteArray::number(row) + '\t' + RunningJobText(r) + '\n';
}

QByteArray RunJournalMovingLine(int row, const TJournalFileId& id, const QString& target, const QString& status) {
  QByteArray line = kMovingKey + QByteArray::number(row) + '\t' + FileIdText(id);
  if (!target.isEmpty()) line += '\t' + Encode(target) + '\t' + Encode(status);
  return line + '\n';
}

QByteArray RunJournalFinishedLine(int row, TJournalRowState state, int statusInt, const QString& status) {
  return kFinishedKey + QByteArray::number(row) + '\t' + kStateNames[state] + '\t' + QByteArray::number(statusInt) +
         '\t' + Encode(status) + '\n';
}

bool ParseRunJournal(const QByteArray& bytes, TRunJournal& journal) {
  journal = TRunJournal();
  if (bytes.size() > MAX_RUN_JOURNAL_SIZE) return false;
  qsizetype pos = 0;
  bool bHeader = false;
  QString oldPartFile;  // a journal of the first version names the one running job's output apart
  while (pos < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', pos);
    const bool bWhole = end >= 0;
    if (!bWhole) end = bytes.size();
    QByteArray line = bytes.mid(pos, end - pos);
    pos = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    if (!bHeader) {
      // The header comes first, after blank lines at most.
      if (line.trimmed().isEmpty()) continue;
      if (line.trimmed() != kHeader) return false;
      bHeader = true;
      continue;
    }
    if (line.startsWith(kRowKey)) {
      if (journal.Rows.size() >= MAX_RUN_JOURNAL_ROWS) continue;
      TJournalRow row;
      if (ParseRow(line.mid(kRowKey.size()), row)) journal.Rows << row;
    } else if (bWhole &&
               (line.startsWith(kRunningKey) || line.startsWith(kMovingKey) || line.startsWith(kFinishedKey))) {
      ApplyEvent(line, journal);
    } else if (line.startsWith(kOldPartFileKey)) {
      oldPartFile = Decode(line.mid(kOldPartFileKey.size()));
    }
  }
  if (!oldPartFile.isEmpty())
    for (TJournalRow& r : journal.Rows)
      if (r.State == jrsRunning && r.PartFile.isEmpty()) {
        r.PartFile = oldPartFile;
        break;
      }
  return bHeader;
}

bool WriteRunJournal(const QString& path, const TRunJournal& journal, QString* errorText) {
  // Replaced whatever is there: a FIFO in the journal's place must not block the run.
  return ReplaceFileContents(path, RunJournalText(journal), errorText);
}

bool ReadRunJournal(const QString& path, TRunJournal& journal) {
  journal = TRunJournal();
  const QFileInfo fi(path);
  // A FIFO or a device in its place would block or never end.
  if (!fi.isFile() || fi.size() > MAX_RUN_JOURNAL_SIZE) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return ParseRunJournal(f.read(MAX_RUN_JOURNAL_SIZE + 1), journal);
}

int RecogniseMovedOutputs(TRunJournal& journal) {
  int moved = 0;
  for (TJournalRow& r : journal.Rows) {
    if (r.State != jrsRunning || r.Moving.Inode == 0 || r.FinalFile.isEmpty() || r.PartFile.isEmpty()) continue;
    TJournalFileId out, part;
    // The complete file, with something in it, under its final name: the move happened. The
    // identity alone decides: a file that was at the final name before the run, or was put
    // there by anyone else (even on the inode number the temporary file freed), is another
    // file, and an empty one was never moved (a job whose FFmpeg wrote nothing is not
    // committed).
    if (!LookAt(r.FinalFile, out) || out.Size <= 0 || out != r.Moving) continue;
    // Anything under the temporary name but the same file (a move by hard link cut short
    // before its unlink) means the move did not happen.
    struct stat st {};
    if (::lstat(QFile::encodeName(r.PartFile).constData(), &st) == 0 && !(LookAt(r.PartFile, part) && SameFile(part, out)))
      continue;
    r.State = jrsDone;
    r.Status = r.DoneStatus;
    ++moved;
  }
  return moved;
}

QList<TJournalRow> RestoredRows(const TRunJournal& journal) {
  QList<TJournalRow> rows = journal.Rows;
  for (TJournalRow& r : rows) {
    switch (r.State) {
      case jrsDone:
        r.bChecked = false;
        break;
      case jrsRunning:
        // Its output never reached its name: it is converted again, and shows what it showed
        // before the run (a job's start changes nothing else in its row).
        r.bChecked = true;
        r.State = jrsWaiting;
        ClearRunningJob(r);
        break;
      case jrsWaiting:
      case jrsFailed:
        break;
    }
  }
  return rows;
}

bool IsTempOutputFileName(const QString& path) {
  static const QRegularExpression re(QStringLiteral(R"(^\..+?(\.[0-9]+)?\.part(\.[^./]*)?$)"));
  return re.match(QFileInfo(path).fileName()).hasMatch();
}

int RemoveStalePartFiles(const TRunJournal& journal) {
  int removed = 0;
  for (const TJournalRow& r : journal.Rows) {
    const QString& part = r.PartFile;
    if (r.State != jrsRunning && r.State != jrsDone) continue;
    if (part.isEmpty() || !QDir::isAbsolutePath(part) || !IsTempOutputFileName(part)) continue;
    TJournalFileId id, out;
    // lstat: a link with that name is not followed to whatever it points at.
    if (!LookAt(part, id)) continue;
    // A done row's temporary name goes only while it is a second name of its final output.
    if (r.State == jrsDone && !(LookAt(r.FinalFile, out) && SameFile(id, out))) continue;
    if (QFile::remove(part)) ++removed;
  }
  return removed;
}

TRunJournalWriter::~TRunJournalWriter() { Close(); }

void TRunJournalWriter::Close() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

bool TRunJournalWriter::Start(const TRunJournal& journal) {
  FState = journal;
  return Rewrite();
}

bool TRunJournalWriter::Rewrite() {
  Close();
  const QByteArray text = RunJournalText(FState);
  if (!ReplaceFileContents(FPath, text)) return false;
  ++FRewrites;
  FListBytes = text.size();
  FAppendedBytes = 0;
  FFd = ::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  return FFd >= 0;
}

bool TRunJournalWriter::Append(const QByteArray& line) {
  // A list written anew costs its length; so it is written when the appended lines have
  // grown as long as it, which keeps the cost per job constant on average.
  if (FFd < 0 || FAppendedBytes + line.size() > std::max<qint64>(FListBytes, 64 * 1024)) return Rewrite();
  // One write call: a kill leaves the line whole or absent (a cut one has no line break).
  qsizetype done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(FFd, line.constData() + done, static_cast<size_t>(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // A short write left part of a line: the whole state goes out again after it.
    if (n <= 0) return Rewrite();
    done += n;
  }
  FAppendedBytes += line.size();
  return true;
}

bool TRunJournalWriter::SetRunning(int row, const QString& partFile, const QString& finalFile,
                                   const QString& doneStatus) {
  if (row < 0 || row >= FState.Rows.size()) return false;
  TJournalRow& r = FState.Rows[row];
  ClearRunningJob(r);
  r.State = jrsRunning;
  r.PartFile = partFile;
  r.FinalFile = finalFile;
  r.DoneStatus = doneStatus;
  return Append(RunJournalRunningLine(row, r.PartFile, r.FinalFile, r.DoneStatus));
}

bool TRunJournalWriter::SetMoving(int row, const QString& target, const QString& status) {
  if (row < 0 || row >= FState.Rows.size()) return false;
  TJournalRow& r = FState.Rows[row];
  TJournalFileId id;
  if (r.State != jrsRunning || r.FinalFile.isEmpty() || !LookAt(r.PartFile, id) || id.Inode == 0) return false;
  r.Moving = id;
  if (!target.isEmpty()) {
    r.FinalFile = target;
    r.DoneStatus = status;
  }
  return Append(RunJournalMovingLine(row, id, target, status));
}

bool TRunJournalWriter::SetFinished(int row, TJournalRowState state, int statusInt, const QString& status) {
  if (row < 0 || row >= FState.Rows.size() || state == jrsRunning) return false;
  TJournalRow& r = FState.Rows[row];
  r.State = state;
  r.StatusInt = statusInt;
  r.Status = status;
  ClearRunningJob(r);
  return Append(RunJournalFinishedLine(row, state, statusInt, status));
}

void TRunJournalWriter::Finish() {
  Close();
  FState = TRunJournal();
  QFile::remove(FPath);
}

}  // namespace sonarvo
