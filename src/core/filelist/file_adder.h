#pragma once
// Putting input files on the list: the accepted extensions, analysis of each file as deep
// as the option asks, its row and chapter rows, folder scans, dropped names and .lst lists.
#include <QString>
#include <QStringList>
#include <functional>

#include "config/app_params.h"
#include "conversion/metadata_tags.h"
#include "filelist/file_list_model.h"
#include "media/video_file_info.h"

namespace sonarvo {

class TFileIcons;

// A .lst list larger than this is refused rather than read whole into memory.
constexpr qint64 MAX_FILE_LIST_SIZE = 16 * 1024 * 1024;

// The file one line of a .lst list names (a trailing CR dropped, "dir/./name" read as
// "dir/name", repeated slashes before the name dropped); empty for an empty line.
QString FileListEntryPath(QString line);

// The 77 media extensions accepted when every media file is allowed, in dialog order.
const QStringList& AllMediaExtensions();
// The Windows Media extensions accepted by default.
const QStringList& WindowsMediaExtensions();
bool IsAcceptedFile(const QString& fileName, bool bAcceptAllMediaFiles);
// "*.wma;*.wmv;*.asf", or every media extension lower-cased.
QString OpenDialogPattern(bool bAcceptAllMediaFiles);

// The analysers a file goes through; tests and benchmarks may replace them.
struct TAnalysisTools {
  std::function<void(const QString& file, TVideoFileInfo& vfi)> Quick;     // MediaInfo
  std::function<void(const QString& file, TVideoFileInfo& vfi)> Full;      // FFmpeg banner + MediaInfo
  std::function<void(const QString& file, TVideoFileInfo& vfi)> Chapters;  // ffprobe chapters
  std::function<bool(const QString& file, TTagRec& rec)> Tags;
};

struct TAdderOptions {
  TFileAnalysis FileAnalysis = faFull;
  bool SplitChapters = true;
  bool AcceptAllMediaFiles = false;
  bool DragAcceptDirectories = true;
  // One machine's part of a list several machines share: of the files put on the list, the
  // i-th (from 0, in the order they come) is this part's when i % ShardCount is
  // ShardNumber - 1. The others are listed unchecked and never read, so that every machine
  // numbers the rows alike without opening the whole collection.
  int ShardNumber = 1;
  int ShardCount = 1;
};

// Why a file that exists was not put on the list (and is worth a message).
enum TNotAddedReason {
  narNotRegularFile,  // a FIFO, device or socket: reading it would block or never end
  narInvalidName,     // the name is not valid UTF-8 and names no file once decoded
  narListNotRead,     // a .lst list that cannot be read (missing, not a regular file, too large)
  narTooManyChapters  // listed whole: more chapters than the list takes one by one
};

// Window effects of the adding loops. All may be empty (headless callers).
struct TAdderHooks {
  std::function<void(const QString& file, TNotAddedReason reason, const QString& message)> NotAdded;
  std::function<void()> ProcessPendingEvents;
  std::function<void()> ScrollToLastRow;
  std::function<void(const QString& dir)> UpdateInitialFolders;
  std::function<void()> RefreshControls;
};

class TFileAdder {
 public:
  TFileAdder(TFileListModel& list, TAnalysisTools tools) : FList(list), FTools(std::move(tools)) {}

  TAdderOptions Options;
  TAdderHooks Hooks;
  TFileIcons* Icons = nullptr;  // no icons when null
  int ChapterIconIndex = -1;
  QString ReadyText = QStringLiteral("Ready");
  QString ChannelsText = QStringLiteral("Channels:");
  QString NotRegularFileText = QStringLiteral("Not a regular file, skipped: %s");
  QString InvalidNameText = QStringLiteral("File name is not valid UTF-8, skipped: %s");
  QString ListTooLargeText = QStringLiteral("The list is larger than 16 MiB");
  QString NotARegularFileError = QStringLiteral("Not a regular file");
  QString TooManyChaptersText = QStringLiteral("%s has %s chapters, more than can be listed one by one: listed whole");
  // Set to stop every adding loop early (the window is closing); rows already added stay.
  bool bStopAdding = false;
  // The .lst lists read so far (absolute paths): a conversion run must never replace one.
  QStringList LoadedLists;

  // Adds one regular file (or a link to one); false when it was rejected (extension, already
  // listed, missing, not a regular file, a name that is not UTF-8; the last two are reported
  // through Hooks.NotAdded). baseDir is the folder it was found in by a folder scan (kept for the
  // folder structure of the output), empty for a file added by itself.
  bool AddToList(const QString& fileName, bool bChecked, const QString& baseDir = QString());
  // Adds the files a .lst names; false with errorText when the list cannot be read (also
  // when it is not a regular file or larger than MAX_FILE_LIST_SIZE).
  bool LoadFileList(const QString& lstFile, QString* errorText = nullptr);
  // Writes one line per row (chapter rows repeat their file): UTF-8, CR LF, no byte-order mark.
  bool SaveFileList(const QString& lstFile, QString* errorText = nullptr) const;
  // The chosen folder and its subfolders down to 20 levels: every file, directories sorted.
  // A folder reached a second time (a link back up the tree, two links to one folder) and an
  // unreadable folder add nothing: the scan of that branch ends there.
  QStringList ScanFolder(const QString& dir);
  // "Add folder..." (and a folder on the command line): scan, keep the accepted names, add
  // them in batches of ten, each with the folder as its base.
  void AddFolder(const QString& dir);
  // "Add files...": the dialog's names in order.
  void AddFiles(const QStringList& names);
  // Names dropped on the window: sorted; .lst lists loaded, folders scanned when allowed.
  void DropFiles(const QStringList& names);

 private:
  void FillAnalysisColumns(int row, const TVideoFileInfo& vfi, const TTagRec& tags);
  void AddChapterRows(int fileRow, const QString& path, const TVideoFileInfo& vfi, int64_t fileSize);
  void AddScannedFolder(const QString& dir);
  bool BatchPause(int i);  // false once the adding is to stop
  void Pending();
  void NotAdded(const QString& file, TNotAddedReason reason, const QString& message);

  TFileListModel& FList;
  TAnalysisTools FTools;
  int FFilesListed = 0;  // files put on the list by this adder, for the shard of each
};

}  // namespace sonarvo
