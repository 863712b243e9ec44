#pragma once
// The file information window: what is known about the file of the selected list row (a
// general summary, the chosen audio stream, FFmpeg's stream lines, MediaInfo's report and
// FFprobe's report as a tree), saved or copied as one text report. It follows the list's
// selection while it is shown. Created once at start and shown and hidden, never re-created.
#include <QList>

#include "components/secondary_form.h"
#include "config/settings_records.h"
#include "media/file_info_texts.h"
#include "media/video_file_info.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

namespace sonarvo {

class IPlatformDialogs;
class TFFProbe;
class TInfoRowDelegate;

class TFormFileInfo : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormFileInfo(QWidget* parent, IPlatformDialogs& dialogs, const QString& iniName);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // Analyses the file (FFmpeg and MediaInfo, then FFprobe) and shows it with the given audio
  // stream (1-based). The window stays responsive meanwhile; a request made during an
  // analysis is served after it (only the latest one).
  void ShowFile(const QString& fileName, int audioStreamNo = 1);
  // Fills the window from an analysed record; reads FFprobe's report of its file.
  void UpdateList(const TVideoFileInfo& vfi, int audioStreamNo);
  // Empties both text views, both tables and every value label.
  void ClearAll();
  // Builds the FFprobe tree.
  void FillDetailList(const TFFProbe& probe);
  // The report ("_info.txt"): the file analysed afresh, with the window's texts.
  QString GetInfoAsText();

  void actSaveExecute();
  void actCopyToClipboardExecute();
  void cbAudioStreamNoChange();

  // State, for tests and the main window.
  QString FullFileName() const;
  QString GeneralValue(int i) const;  // 0 file size .. 6 number of audio streams
  QString AudioValue(int i) const;    // 0 codec .. 11 stream index
  QComboBox* AudioStreamSelector() const { return cbAudioStreamNo; }
  QTableWidget* DataStreamTable() const { return ngFFmpeg; }
  QTreeWidget* DetailTree() const { return ngDetails; }
  QString MediaInfoText() const;
  QString FFprobeText() const { return FFFprobeText; }
  bool IsFileMissing() const;
  bool IsAnalysing() const { return bAnalysing; }
  TFileInfoTab ActiveTab() const;
  void SetActiveTab(TFileInfoTab tab);
  QColor CodecColor() const;
  QColor LanguageColor() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildLayout();
  void ApplyValueColors();
  void Analyse(const QString& fileName, int audioStreamNo);
  void SaveWindowSettings();

  IPlatformDialogs& FDialogs;
  QString FIniName;
  TFileInfoReportStrings FReportStrings;
  QString FSaveFilter;
  QString FFFprobeText;    // FFprobe's report as text, for the saved report
  QString FMediaInfoText;  // the MediaInfo page as shown, with its own line breaks
  QList<TDataStreamRow> FDataStreams;
  TGeneralInfoTexts FShown;
  QString FStyleName;
  bool bFilling = false;  // the selector is being filled: its change handler does nothing
  bool bAnalysing = false;
  QString FPendingFile;   // asked for during an analysis
  int FPendingStream = 0;
  int FDesignedWidth = 0;
  TInfoRowDelegate* FTableDelegate = nullptr;
  TInfoRowDelegate* FTreeDelegate = nullptr;

  QLabel* lblMissing = nullptr;
  QLabel* lblFileName = nullptr;
  QLabel* lblFileNameValue = nullptr;
  QLabel* lblDirectory = nullptr;
  QLabel* lblDirectoryValue = nullptr;
  QGroupBox* gbGeneralInfo = nullptr;
  QList<QLabel*> FGeneralCaptions;
  QList<QLabel*> FGeneralValues;
  QTabWidget* pcInfo = nullptr;
  QGroupBox* gbAudioStream = nullptr;
  QComboBox* cbAudioStreamNo = nullptr;
  QList<QLabel*> FAudioCaptions;
  QList<QLabel*> FAudioValues;
  QLabel* lblDataStreams = nullptr;
  QTableWidget* ngFFmpeg = nullptr;
  QPlainTextEdit* mmoMediaInfo = nullptr;
  QTreeWidget* ngDetails = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnClose = nullptr;
};

}  // namespace sonarvo
