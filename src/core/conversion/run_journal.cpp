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

// "device:inode"; false when it is not that.
bool ParseFileId(const QByteArray& b, quint64& device, quint64& inode) {
  const qsizetype colon = b.indexOf(':');
  if (colon < 0) return false;
  bool okDevice = false, okInode = false;
  device = b.left(colon).toULongLong(&okDevice);
  inode = b.mid(colon + 1).toULongLong(&okInode);
  return okDevice && okInode && inode != 0;
}

// A running job's fields from f[first] on: the temporary output alone (an older journal), or
// with its final output, the status when moved and the temporary file's identity.
bool ParseRunningJob(const QList<QByteArray>& f, qsizetype first, TJournalRow& r) {
  const qsizetype n = f.size() - first;
  if (n != 1 && n != 4) return false;
  TJournalRow job;
  job.PartFile = Decode(f[first]);
  if (!IsJournalPath(job.PartFile)) return false;
  if (n == 4) {
    job.FinalFile = Decode(f[first + 1]);
    job.DoneStatus = Decode(f[first + 2]);
    if (!IsJournalPath(job.FinalFile) || !ParseFileId(f[first + 3], job.PartDevice, job.PartInode)) return false;
  }
  r.PartFile = job.PartFile;
  r.FinalFile = job.FinalFile;
  r.DoneStatus = job.DoneStatus;
  r.PartDevice = job.PartDevice;
  r.PartInode = job.PartInode;
  return true;
}

void ClearRunningJob(TJournalRow& r) {
  r.PartFile.clear();
  r.FinalFile.clear();
  r.DoneStatus.clear();
  r.PartDevice = r.PartInode = 0;
}

QByteArray RunningJobText(const TJournalRow& r) {
  QByteArray text = Encode(r.PartFile);
  if (!r.FinalFile.isEmpty() && r.PartInode != 0)
    text += '\t' + Encode(r.FinalFile) + '\t' + Encode(r.DoneStatus) + '\t' + QByteArray::number(r.PartDevice) + ':' +
            QByteArray::number(r.PartInode);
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
  const bool bRunning = line.startsWith(kRunningKey);
  const QList<QByteArray> f = line.mid(bRunning ? kRunningKey.size() : kFinishedKey.size()).split('\t');
  int row = -1;
  if (f.isEmpty() || !ParseInt(f[0], row) || row < 0 || row >= journal.Rows.size()) return;
  TJournalRow& r = journal.Rows[row];
  if (bRunning) {
    if (ParseRunningJob(f, 1, r)) r.State = jrsRunning;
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

struct TFileId {
  bool bRegular = false;
  quint64 Device = 0;
  quint64 Inode = 0;
  qint64 Size = 0;
};

// lstat: a link in a name's place is not followed; false when nothing is there.
bool LookAt(const QString& path, TFileId& id) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  id.bRegular = S_ISREG(st.st_mode);
  id.Device = static_cast<quint64>(st.st_dev);
  id.Inode = static_cast<quint64>(st.st_ino);
  id.Size = static_cast<qint64>(st.st_size);
  return true;
}

bool SameFile(const TFileId& a, const TFileId& b) { return a.Device == b.Device && a.Inode == b.Inode; }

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

QByteArray RunJournalRunningLine(int row, const QString& partFile, const QString& finalFile, const QString& doneStatus,
                                 quint64 partDevice, quint64 partInode) {
  TJournalRow r;
  r.PartFile = partFile;
  r.FinalFile = finalFile;
  r.DoneStatus = doneStatus;
  r.PartDevice = partDevice;
  r.PartInode = partInode;
  return kRunningKey + QByteArray::number(row) + '\t' + RunningJobText(r) + '\n';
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
    } else if (bWhole && (line.startsWith(kRunningKey) || line.startsWith(kFinishedKey))) {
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
    if (r.State != jrsRunning || r.PartInode == 0 || r.FinalFile.isEmpty() || r.PartFile.isEmpty()) continue;
    TFileId out, part;
    // The file reserved, with something in it, under its final name: the move happened. The
    // identity alone decides: a file that was at the final name before the run, or was put
    // there by anyone else, is another file, and an empty one was never moved (a job whose
    // FFmpeg wrote nothing is not committed).
    if (!LookAt(r.FinalFile, out) || !out.bRegular || out.Size <= 0) continue;
    if (out.Device != r.PartDevice || out.Inode != r.PartInode) continue;
    // Still under the temporary name too: a move by hard link cut short before its unlink.
    if (LookAt(r.PartFile, part) && !SameFile(part, out)) continue;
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
    TFileId id, out;
    // lstat: a link with that name is not followed to whatever it points at.
    if (!LookAt(part, id) || !id.bRegular) continue;
    // A done row's temporary name goes only while it is a second name of its final output.
    if (r.State == jrsDone && !(LookAt(r.FinalFile, out) && out.bRegular && SameFile(id, out))) continue;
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
  TFileId id;
  // The name was just created for this job alone: what is there now is its file.
  if (!finalFile.isEmpty() && LookAt(partFile, id) && id.bRegular) {
    r.FinalFile = finalFile;
    r.DoneStatus = doneStatus;
    r.PartDevice = id.Device;
    r.PartInode = id.Inode;
  }
  return Append(RunJournalRunningLine(row, r.PartFile, r.FinalFile, r.DoneStatus, r.PartDevice, r.PartInode));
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
