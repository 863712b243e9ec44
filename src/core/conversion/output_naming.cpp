#include "conversion/output_naming.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

#include "conversion/output_files.h"
#include "conversion/run_view.h"
#include "filelist/file_list_model.h"
#include "platform/paths.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

const QChar kSlash = QLatin1Char('/');

// Position of the extension's dot in the file-name part, or -1.
qsizetype ExtensionDot(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = path.lastIndexOf(kSlash);
  return dot > slash ? dot : -1;
}

QString ChangeFileExt(const QString& path, const QString& ext) {
  const qsizetype dot = ExtensionDot(path);
  return (dot < 0 ? path : path.left(dot)) + ext;
}

QString ExtractFileExt(const QString& path) {
  const qsizetype dot = ExtensionDot(path);
  return dot < 0 ? QString() : path.mid(dot);
}

QString ExtractFileName(const QString& path) { return path.mid(path.lastIndexOf(kSlash) + 1); }

// Anything at that path, a dangling link included, keeps FFmpeg from writing a new file there.
bool PathTaken(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(path);
  return fi.exists() || fi.isSymLink();
}

// The same file on disk: one inode reached by two names (links, "..", symlinked folders)
// counts as the same, as does the identical cleaned absolute name.
bool IsSameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QByteArray ea = QFile::encodeName(a);
  const QByteArray eb = QFile::encodeName(b);
  struct stat sa {}, sb {};
  if (::stat(ea.constData(), &sa) == 0 && ::stat(eb.constData(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The row's folder below the folder it was added with, with a trailing "/"; empty when the
// folder structure is not kept, for a file added by itself, or for a row whose directory does
// not lie below its base. Names come from the rows as the folder scan built them, so they
// cannot climb out of the output folder; a ".." or "." part is still refused.
QString TreeSubPath(const TNamingInputs& in, const TRunParams& rp, int row) {
  if (!rp.bKeepTree && !(in.Output && in.Output->chKeepFolderTree)) return QString();
  if (!in.List || !in.List->IsValidRowIndex(row)) return QString();
  const QString base = QDir::cleanPath(in.List->GetNgBaseDirectory(row));
  const QString dir = QDir::cleanPath(in.List->GetNgDirectory(row));
  if (base.isEmpty() || base == QLatin1String(".")) return QString();
  const QString prefix = base.endsWith(kSlash) ? base : base + kSlash;
  if (!dir.startsWith(prefix) || dir.size() == prefix.size()) return QString();
  const QString sub = dir.mid(prefix.size());
  for (const QString& part : sub.split(kSlash))
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return QString();
  return sub + kSlash;
}

}  // namespace

TOverwriteParams IfExistsRule(const TOutputControls* oc, const TRunParams& rp) {
  if (rp.bOverwriteParams) return rp.Overwrite;
  switch (oc ? oc->cbOutputExists : 0) {
    case 1:
      return opOverwrite;
    case 2:
      return opSkip;
    default:
      return opRename;
  }
}

QString UserFolder(QStandardPaths::StandardLocation location) {
  if (qEnvironmentVariableIsEmpty("HOME")) return QString();
  const QString dir = QStandardPaths::writableLocation(location);
  return QDir::cleanPath(dir) == QLatin1String("/") ? QString() : dir;
}

void SetStandardFolders(TNamingInputs& in) {
  in.DesktopDir = UserFolder(QStandardPaths::DesktopLocation);
  in.MusicDir = UserFolder(QStandardPaths::MusicLocation);
  in.DocumentsDir = UserFolder(QStandardPaths::DocumentsLocation);
}

QString ReplaceInvalidFileNameChars(const QString& text, const QString& replacement, bool bReplaceQuotes) {
  QString s = text;
  if (bReplaceQuotes) s.replace(QLatin1Char('"'), QLatin1Char('\''));
  for (const char c : {'?', '*', ':', '/', '\\', '<', '>', '|'}) s.replace(QLatin1Char(c), replacement);
  return s;
}

QString GetUniqueFileName(const QString& path, const QString& separator, int width) {
  if (!PathTaken(path)) return path;
  const QString ext = ExtractFileExt(path);
  const QString base = ChangeFileExt(path, QString());
  for (int i = 1; i <= 100000; ++i) {
    const QString candidate = base + separator + QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0')) + ext;
    if (!PathTaken(candidate)) return candidate;
  }
  return QString();
}

QString GetOutputFileName(const TNamingInputs& in, int RowIndex, const QString& ext, bool bChapter, QString& status,
                          QString& errorText, QString* plannedName) {
  errorText.clear();
  const TRunParams& rp = (in.App ? *in.App : AppParams).RunParams;
  const bool bRow = in.List && in.List->IsValidRowIndex(RowIndex);
  const QString name = bRow ? CleanPathSlashes(in.List->GetNgFullFileName(RowIndex)) : QString();
  QString out;

  if (rp.bAutoConvert && !rp.OutFile.isEmpty()) {
    // An explicit output file keeps its extension.
    out = rp.OutFile;
    if (!out.contains(kSlash)) {
      if (!rp.OutDir.isEmpty())
        out = rp.OutDir + kSlash + out;
      else
        out = ExcludeTrailingDotAndSlash(bRow ? in.List->GetNgDirectory(RowIndex) : QString()) + kSlash + out;
    }
  } else if (rp.bAutoConvert && !rp.OutDir.isEmpty()) {
    const QString dir = rp.OutDir;
    if (!QFileInfo(dir).isDir()) QDir().mkpath(dir);
    if (!QFileInfo(dir).isDir() && rp.Silent < 2) {
      // The run shows the message; shown here as well it would appear twice.
      errorText = FormatMessageText(in.CantCreateDirectoryText, dir);
      if (in.View) in.View->CloseMainWindow();
      return QString();
    }
    out = ChangeFileExt(ExcludeTrailingDotAndSlash(dir) + kSlash + TreeSubPath(in, rp, RowIndex) + ExtractFileName(name),
                        ext);
  } else {
    QString dir;
    bool bOwnDir = false;
    switch (in.Output ? in.Output->cbOutDirMode : 0) {
      case 1:
        dir = in.DesktopDir;
        break;
      case 2:
        dir = in.MusicDir;
        break;
      case 3:
        dir = in.DocumentsDir;
        break;
      case kOutDirModeCustom:
        dir = in.Output->cbOutDir.trimmed();
        break;
      default:
        bOwnDir = true;
    }
    // An unset folder would put the outputs into "/".
    if (!bOwnDir && dir.isEmpty()) {
      errorText = in.NoOutputFolderText;
      return QString();
    }
    out = bOwnDir ? name
                  : ExcludeTrailingDotAndSlash(dir) + kSlash + TreeSubPath(in, rp, RowIndex) + ExtractFileName(name);
    out = ChangeFileExt(out, ext);
  }

  if (bChapter && bRow) {
    out = ChangeFileExt(out, QString());
    const int number = in.List->Value(RowIndex, colChapterNo).toInt();
    QString title = in.List->Value(RowIndex, colChapterTitle).toString().trimmed();
    if (title.isEmpty()) title = QStringLiteral("Chapter ") + TwoDigits(number);
    title = ReplaceInvalidFileNameChars(title, QStringLiteral("_"), true);
    const QChar first = title.isEmpty() ? QChar() : title.at(0);
    if (first < QLatin1Char('0') || first > QLatin1Char('9')) title = TwoDigits(number) + QStringLiteral(" - ") + title;
    out = out + QStringLiteral(" - ") + title + ext;
  }

  if (plannedName) *plannedName = CleanPathSlashes(out);
  if (PathTaken(out)) {
    switch (IfExistsRule(in.Output, rp)) {
      case opSkip:
        status = in.SkippedText;
        if (in.View) {
          if (!in.bBatchMode) in.View->SetRowStatus(RowIndex, status);
          in.View->SetProgressStatus(status, 0);
          in.View->SetProgressStatusNormal();
          in.View->SetProgressOutputFile(CleanPathSlashes(out));
        }
        errorText = SKIP_ERROR_TEXT;
        break;
      case opOverwrite:
        status = in.OKOverwrittenText;
        // Overwriting an input would destroy a source before (or while) FFmpeg reads it: this
        // row's own, or another row's. The output then gets a new name and says so.
        if (IsSameFile(out, name) || (in.Protected && in.Protected->Contains(out))) {
          out = GetUniqueFileName(out, QStringLiteral("_"), 3);
          status = in.OKRenamedText;
        }
        break;
      default:
        out = GetUniqueFileName(out, QStringLiteral("_"), 3);
        status = in.OKRenamedText;
    }
  }
  return CleanPathSlashes(out);
}

}  // namespace sonarvo
