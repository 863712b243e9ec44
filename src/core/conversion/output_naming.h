#pragma once
// The output path of a file-list row: the directory rule (command line, or the Output
// panel's mode), the format's extension, a chapter suffix, and the if-exists rule.
#include <QStandardPaths>
#include <QString>

#include "config/app_params.h"
#include "config/settings_records.h"

namespace sonarvo {

class TFileListModel;
class IRunView;
class TProtectedFiles;

inline const QString SKIP_ERROR_TEXT = QStringLiteral("skip");

struct TNamingInputs {
  const TFileListModel* List = nullptr;
  const TOutputControls* Output = nullptr;
  const TAppParams* App = nullptr;  // RunParams; AppParams when null
  IRunView* View = nullptr;         // warning box, main window close, progress lines, row status
  bool bBatchMode = false;          // a script is written: the row's status cell stays
  // Files no output may replace even under Overwrite (every input of the run); may be null.
  const TProtectedFiles* Protected = nullptr;
  // Translatable texts (English defaults).
  QString SkippedText = QStringLiteral("Skipped");
  QString OKOverwrittenText = QStringLiteral("OK - Overwritten");
  QString OKRenamedText = QStringLiteral("OK - Renamed");
  QString CantCreateDirectoryText = QStringLiteral("Couldn't create directory \"%s\" !");
  QString NoOutputFolderText =
      QStringLiteral("No output folder: the custom folder is empty or the system folder cannot be determined.");
  // The desktop, music and documents folders (XDG); empty when unknown. Tests set them.
  QString DesktopDir;
  QString MusicDir;
  QString DocumentsDir;
};

// A desktop user folder (desktop, music, documents), or empty when it cannot be determined:
// without a home directory Qt would name a folder below "/".
QString UserFolder(QStandardPaths::StandardLocation location);
// Fills the three folders from the desktop's user directories.
void SetStandardFolders(TNamingInputs& in);

// ext with its dot. status is written only on the if-exists paths; errorText is empty on
// success, "skip" for a skipped job, or a message (then the result is empty; the caller shows
// it). plannedName, when given, receives the name before the if-exists rule numbered it. With the
// folder structure kept (-KEEPTREE or the Output panel's check box), an output directory from the
// command line or a system or custom folder gets the row's subfolder below its base folder.
QString GetOutputFileName(const TNamingInputs& in, int RowIndex, const QString& ext, bool bChapter, QString& status,
                          QString& errorText, QString* plannedName = nullptr);

// The if-exists rule: the command line's when given, else the Output panel's (Rename when
// nothing is chosen).
TOverwriteParams IfExistsRule(const TOutputControls* oc, const TRunParams& rp);

QString ReplaceInvalidFileNameChars(const QString& text, const QString& replacement, bool bReplaceQuotes);
// path, or path without extension + sep + i (width digits) + extension for the first free i
// up to 100000; empty when every name is taken.
QString GetUniqueFileName(const QString& path, const QString& separator, int width);

}  // namespace sonarvo
