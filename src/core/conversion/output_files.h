#pragma once
// How a job's output reaches the disk: FFmpeg writes a hidden temporary file beside the final
// name (".song.part.mp3", keeping the extension so that FFmpeg picks the same format), and only
// a successful job's file is moved to its final name. An output is so either complete or
// absent, whatever happens to FFmpeg or to this program meanwhile.
#include <QSet>
#include <QString>
#include <functional>
#include <utility>

#include "config/app_params.h"

namespace sonarvo {

// Files no output may replace: every input of the run and the lists it came from.
class TProtectedFiles {
 public:
  void Add(const QString& path);
  // The same file by device and inode (links, "..", other spellings), or the same cleaned
  // absolute name when the file cannot be examined.
  bool Contains(const QString& path) const;
  bool IsEmpty() const { return FIds.isEmpty() && FPaths.isEmpty(); }

 private:
  QSet<std::pair<quint64, quint64>> FIds;
  QSet<QString> FPaths;
};

// The temporary name of finalPath in the same folder: ".song.part.mp3" for attempt 0,
// ".song.1.part.mp3" for attempt 1 and so on. The stem is shortened when the name would not
// fit into a file name's 255 bytes.
QString TempOutputName(const QString& finalPath, int attempt);

// Creates an empty temporary output for finalPath exclusively: never an existing file or
// link, so the name belongs to this caller (another run writing the same output gets the
// next one) until it is committed or removed. Empty, with errorText, when none can be made.
QString ReserveTempOutput(const QString& finalPath, QString* errorText);

// Flushes a file's data to the disk. False, with errorText, when the system reports that it
// could not be written (a full disk, an I/O error).
bool SyncFile(const QString& path, QString* errorText);

enum TCommitOutcome {
  coMoved,        // the final name was free
  coRenamed,      // a file appeared there meanwhile (or is protected): the next numbered name
  coOverwritten,  // a file was there and the rule is Overwrite: replaced at once, atomically
  coSkipped,      // a file was there and the rule is Skip: the new file is discarded
  coFailed        // the move failed: the new file is discarded
};

struct TCommitResult {
  TCommitOutcome Outcome = coFailed;
  QString Path;  // the name the output now has (coSkipped: the name that was taken)
  QString ErrorText;
};

// Moves a complete temporary output to finalPath, applying the if-exists rule again at this
// moment: an existing file is never replaced unless the rule is Overwrite and the file is not
// protected (a protected one counts as Rename). Rename numbers numberingBase (the name before
// the naming numbered it; finalPath when empty). The temporary file is gone afterwards,
// whatever the outcome. beforeRenamedMove is told each numbered name just before the move to it
// is tried.
TCommitResult CommitOutput(const QString& tempPath, const QString& finalPath, TOverwriteParams rule,
                           const TProtectedFiles* protectedFiles, const QString& numberingBase = QString(),
                           const std::function<void(const QString&)>& beforeRenamedMove = {});

}  // namespace sonarvo
