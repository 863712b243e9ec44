#pragma once
// The output path of a file-list row: the directory rule (command line, or the Output
// panel's mode), the format's extension, a chapter suffix, and the if-exists rule.
#include <QString>

#include "config/app_params.h"
#include "config/settings_records.h"

namespace sonarvo {

class TFileListModel;
class IRunView;

inline const QString SKIP_ERROR_TEXT = QStringLiteral("skip");

struct TNamingInputs {
  const TFileListModel* List = nullptr;
  const TOutputControls* Output = nullptr;
  const TAppParams* App = nullptr;  // RunParams; AppParams when null
  IRunView* View = nullptr;         // warning box, main window close, progress lines, row status
  bool bBatchMode = false;          // a script is written: the row's status cell stays
  // Translatable texts (English defaults).
  QString SkippedText = QStringLiteral("Skipped");
  QString OKOverwrittenText = QStringLiteral("OK - Overwritten");
  QString OKRenamedText = QStringLiteral("OK - Renamed");
  QString CantCreateDirectoryText = QStringLiteral("Couldn't create directory \"%s\" !");
  // The desktop, music and documents folders (XDG); empty when unknown. Tests set them.
  QString DesktopDir;
  QString MusicDir;
  QString DocumentsDir;
};

// Fills the three folders from the desktop's user directories.
void SetStandardFolders(TNamingInputs& in);

// ext with its dot. status is written only on the if-exists paths; errorText is empty on
// success, "skip" for a skipped job, or a message (then the result is empty). With the folder
// structure kept (-KEEPTREE or the Output panel's check box), an output directory from the
// command line or a system or custom folder gets the row's subfolder below its base folder.
QString GetOutputFileName(const TNamingInputs& in, int RowIndex, const QString& ext, bool bChapter, QString& status,
                          QString& errorText);

QString ReplaceInvalidFileNameChars(const QString& text, const QString& replacement, bool bReplaceQuotes);
// path, or path without extension + sep + i (width digits) + extension for the first free i
// up to 100000; empty when every name is taken.
QString GetUniqueFileName(const QString& path, const QString& separator, int width);

}  // namespace sonarvo
