#include "conversion/run_journal.h"

#include <sys/stat.h>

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
const QByteArray kPartKey = "PartFile=";
const QByteArray kRowKey = "Row=";

const char* const kStateNames[] = {"waiting", "running", "done", "failed"};

QByteArray Encode(const QString& s) { return QUrl::toPercentEncoding(s, "/ "); }
QString Decode(const QByteArray& b) { return QString::fromUtf8(QByteArray::fromPercentEncoding(b)); }

bool ParseInt(const QByteArray& b, int& value) {
  bool ok = false;
  value = b.toInt(&ok);
  return ok;
}

bool ParseRow(const QByteArray& line, TJournalRow& row) {
  const QList<QByteArray> f = line.split('\t');
  if (f.size() != 7) return false;
  if (f[0] != "0" && f[0] != "1") return false;
  row.bChecked = f[0] == "1";
  int state = -1;
  for (int i = 0; i < 4; ++i)
    if (f[1] == kStateNames[i]) state = i;
  if (state < 0) return false;
  row.State = static_cast<TJournalRowState>(state);
  if (!ParseInt(f[2], row.StatusInt) || !ParseInt(f[3], row.ChapterNo) || row.ChapterNo < 0) return false;
  row.Status = Decode(f[4]);
  row.BaseDir = Decode(f[5]);
  row.FileName = Decode(f[6]);
  // The journal names files by absolute names; anything else is not from this program.
  return QDir::isAbsolutePath(row.FileName) && !row.FileName.contains(QChar(0));
}

}  // namespace

QString RunJournalPath(const QString& settingsDir) { return settingsDir + QLatin1Char('/') + RUN_JOURNAL_FILE_NAME; }

QByteArray RunJournalText(const TRunJournal& journal) {
  QByteArray text = kHeader + "\n" + kVersionKey + "1\n";
  if (!journal.PartFile.isEmpty()) text += kPartKey + Encode(journal.PartFile) + "\n";
  for (const TJournalRow& r : journal.Rows) {
    text += kRowKey + (r.bChecked ? "1" : "0") + '\t' + kStateNames[r.State] + '\t' + QByteArray::number(r.StatusInt) +
            '\t' + QByteArray::number(r.ChapterNo) + '\t' + Encode(r.Status) + '\t' + Encode(r.BaseDir) + '\t' + Encode(r.FileName) + '\n';
  }
  return text;
}

bool ParseRunJournal(const QByteArray& bytes, TRunJournal& journal) {
  journal = TRunJournal();
  if (bytes.size() > MAX_RUN_JOURNAL_SIZE) return false;
  qsizetype pos = 0;
  bool bHeader = false;
  while (pos < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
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
    if (line.startsWith(kPartKey)) {
      const QString part = Decode(line.mid(kPartKey.size()));
      journal.PartFile = QDir::isAbsolutePath(part) && !part.contains(QChar(0)) ? part : QString();
    } else if (line.startsWith(kRowKey)) {
      if (journal.Rows.size() >= MAX_RUN_JOURNAL_ROWS) continue;
      TJournalRow row;
      if (ParseRow(line.mid(kRowKey.size()), row)) journal.Rows << row;
    }
  }
  // At most one row was running; a second one is read as waiting again.
  bool bRunning = false;
  for (TJournalRow& r : journal.Rows) {
    if (r.State != jrsRunning) continue;
    if (bRunning) r.State = jrsWaiting;
    bRunning = true;
  }
  return bHeader;
}

bool WriteRunJournal(const QString& path, const TRunJournal& journal, QString* errorText) {
  return SaveFileContents(path, RunJournalText(journal), errorText);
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

QList<TJournalRow> RestoredRows(const TRunJournal& journal) {
  QList<TJournalRow> rows = journal.Rows;
  for (TJournalRow& r : rows) {
    switch (r.State) {
      case jrsDone:
        r.bChecked = false;
        break;
      case jrsRunning:
        // Its output never reached its name: it is converted again.
        r.bChecked = true;
        r.Status.clear();
        r.StatusInt = 0;
        r.State = jrsWaiting;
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

bool RemoveStalePartFile(const TRunJournal& journal) {
  const QString& part = journal.PartFile;
  if (part.isEmpty() || !QDir::isAbsolutePath(part) || !IsTempOutputFileName(part)) return false;
  struct stat st {};
  // lstat: a link with that name is not followed to whatever it points at.
  if (::lstat(QFile::encodeName(part).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return QFile::remove(part);
}

bool TRunJournalWriter::Update(const TRunJournal& journal, qint64 nowMs) {
  FState = journal;
  bPending = true;
  if (bWritten && nowMs - FLastWriteMs < FIntervalMs) return false;
  return Flush(nowMs);
}

bool TRunJournalWriter::Flush(qint64 nowMs) {
  if (!bPending) return false;
  bPending = false;
  FLastWriteMs = nowMs;
  bWritten = true;
  ++FWrites;
  return WriteRunJournal(FPath, FState);
}

void TRunJournalWriter::Finish() {
  bPending = false;
  QFile::remove(FPath);
}

}  // namespace sonarvo
