#include "filelist/file_adder.h"

#include <dirent.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "config/ini_file.h"
#include "filelist/file_icons.h"
#include "media/number_text.h"
#include "platform/paths.h"
#include "platform/save_file.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

constexpr int kMaxFolderDepth = 20;
constexpr int kScanEventsEvery = 30;
constexpr int kScanFilesEventsEvery = 256;
constexpr int kAddBatch = 10;

QString Upper(const QString& s) { return s.toUpper(); }

bool CaseInsensitiveLess(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Entries of dir whose names are not valid UTF-8, decoded with replacement characters. Qt's
// directory listing leaves them out without a word; the adding reports them instead.
QStringList UndecodableNames(const QString& dir) {
  QStringList names;
  DIR* d = ::opendir(QFile::encodeName(dir).constData());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(QByteArrayView(e->d_name));
    if (utf8.hasError() && e->d_type != DT_DIR) names << name;
  }
  ::closedir(d);
  return names;
}

}  // namespace

const QStringList& AllMediaExtensions() {
  static const QStringList kAll = {
      "WEBM", "AVI",  "DIVX", "XVID", "MPG",    "MPEG", "MPE",  "MP4V",   "WMV",     "ASF",    "MP4",
      "M4V",  "MOV",  "QT",   "3GP",  "3GPP",   "3G2",  "3GP2", "3GA",    "MKV",     "MKA",    "FLV",
      "SWF",  "F4V",  "F4P",  "F4A",  "F4B",    "VOB",  "DAT",  "RM",     "RMVB",    "OGM",    "OGV",
      "AMV",  "DVR-MS", "DAV", "M2TS", "MTS",   "WTV",  "TS",   "VIDEO",  "HEVC",    "WAV",    "MP3",
      "AC3",  "EAC3", "AAC",  "MPC",  "MPA",    "MP1",  "MP2",  "M4A",    "M4B",     "M4P",    "WMA",
      "FLAC", "SHN",  "APE",  "OGG",  "OGA",    "OPUS", "WV",   "AMR",    "AIFF",    "DTS",    "GSM",
      "QCP",  "RA",   "VQF",  "THD",  "TRUEHD", "TRUE-HD", "DTSHD", "DTS-HD", "AVS", "M4R",   "TTA"};
  return kAll;
}

const QStringList& WindowsMediaExtensions() {
  static const QStringList kWm = {"WMA", "WMV", "ASF"};
  return kWm;
}

bool IsAcceptedFile(const QString& fileName, bool bAcceptAllMediaFiles) {
  const QString ext = Upper(QFileInfo(fileName).suffix());
  if (ext.isEmpty()) return false;
  return (bAcceptAllMediaFiles ? AllMediaExtensions() : WindowsMediaExtensions()).contains(ext);
}

QString OpenDialogPattern(bool bAcceptAllMediaFiles) {
  if (!bAcceptAllMediaFiles) return QStringLiteral("*.wma;*.wmv;*.asf");
  QStringList parts;
  for (const QString& e : AllMediaExtensions()) parts << QStringLiteral("*.") + e.toLower();
  return parts.join(QLatin1Char(';'));
}

void TFileAdder::Pending() {
  if (Hooks.ProcessPendingEvents) Hooks.ProcessPendingEvents();
}

void TFileAdder::NotAdded(const QString& file, TNotAddedReason reason, const QString& message) {
  if (Hooks.NotAdded) Hooks.NotAdded(file, reason, message);
}

bool TFileAdder::AddToList(const QString& fileName, bool bChecked, const QString& baseDir) {
  if (!IsAcceptedFile(fileName, Options.AcceptAllMediaFiles)) return false;
  const QString path = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
  if (FList.IsFileOnList(path)) return false;
  const QFileInfo fi(path);
  if (!FileExists(path)) {
    // A FIFO or a device would block the analysis and the run; only regular files are media.
    if (fi.exists() && !fi.isDir())
      NotAdded(path, narNotRegularFile, FormatMessageText(NotRegularFileText, path));
    // Bytes that are not UTF-8 were decoded into replacement characters: that name is no file.
    else if (!fi.exists() && path.contains(QChar::ReplacementCharacter))
      NotAdded(path, narInvalidName, FormatMessageText(InvalidNameText, path));
    return false;
  }

  const bool bOurs = Options.ShardCount <= 1 || FFilesListed % Options.ShardCount == Options.ShardNumber - 1;
  ++FFilesListed;
  if (!bOurs) bChecked = false;
  const TFileAnalysis analysis = bOurs ? Options.FileAnalysis : faNone;

  const int row = FList.AppendRow();
  FList.SetValue(row, colIcon, -1);
  FList.SetValue(row, colFileType, ROW_KIND_FILE);
  FList.SetValue(row, colNo, FList.RowCount());
  FList.SetValue(row, colFullFileName, path);
  FList.SetValue(row, colFileName, fi.fileName());
  FList.SetValue(row, colDirectory, fi.absolutePath() == QLatin1String("/") ? QString() : fi.absolutePath());
  FList.SetValue(row, colActive, bChecked);
  FList.SetValue(row, colBaseDir, baseDir);

  TVideoFileInfo vfi;
  TTagRec tags;
  if (analysis != faNone) {
    if (FTools.Quick) FTools.Quick(path, vfi);
    if (FTools.Tags) FTools.Tags(path, tags);
    const bool bGaps =
        vfi.Duration == 0 || (vfi.NumberOfVideoStreams > 0 && (vfi.VideoStreams[0].Bitrate <= 0 || vfi.VideoStreams[0].FPS <= 0));
    if (analysis == faFull && bGaps && FTools.Full) {
      TVideoFileInfo full;
      FTools.Full(path, full);
      vfi = full;
    }
  }
  const QFileInfo now(path);  // the analysis may have taken a while: ask again
  const int64_t size = now.exists() ? static_cast<int64_t>(now.size()) : -1;

  if (analysis != faNone) FillAnalysisColumns(row, vfi, tags);
  FList.SetValue(row, colSize, static_cast<qlonglong>(size));
  FList.SetValue(row, colStatus, ReadyText);
  if (Icons) FList.SetValue(row, colIcon, Icons->GetFileIconIndex(path));

  if (analysis != faNone && vfi.MenuExists && Options.SplitChapters && FTools.Chapters) {
    FTools.Chapters(path, vfi);
    // Split into only the chapters the record holds, the rest would never be converted: such a
    // file is converted whole, and the user is told why.
    if (vfi.ChapterCount > MAX_CHAPTERS)
      NotAdded(path, narTooManyChapters, FormatMessageText(TooManyChaptersText, path, QString::number(vfi.ChapterCount)));
    else if (vfi.ChapterCount > 1)
      AddChapterRows(row, path, vfi, size);
  }
  if (Hooks.RefreshControls) Hooks.RefreshControls();
  return true;
}

void TFileAdder::FillAnalysisColumns(int row, const TVideoFileInfo& vfi, const TTagRec& tags) {
  FList.SetValue(row, colDuration, vfi.Duration);
  FList.SetValue(row, colTagTitle, tags.Title);
  FList.SetValue(row, colTagArtist, tags.Artist);
  FList.SetValue(row, colTagAlbum, tags.Album);
  FList.SetValue(row, colTagYear, tags.Year);
  FList.SetValue(row, colTagGenre, tags.Genre);
  QString track = tags.TrackNo;
  if (!tags.TrackNo.isEmpty() && !tags.TrackCount.isEmpty()) track += QStringLiteral(" / ") + tags.TrackCount;
  FList.SetValue(row, colTagTrackNo, track);

  if (vfi.NumberOfVideoStreams > 0) {
    const TVideoStreamInfo& v = vfi.VideoStreams[0];
    QString text = v.Codec;
    const QString br = IntToStrEx(std::max(v.Bitrate, 0), QLatin1Char(' '));
    if (br != QLatin1String("0")) text += QStringLiteral(", ") + br + QStringLiteral(" kbit/s");
    if (v.Width > 0 && v.Height > 0)
      text += QStringLiteral(", ") + IntToStrEx(v.Width, QLatin1Char(' ')) + QStringLiteral(" x ") +
              IntToStrEx(v.Height, QLatin1Char(' '));
    FList.SetValue(row, colVideo, text);
  }

  if (vfi.NumberOfAudioStreams > 0) {
    const TAudioStreamInfo& a = vfi.AudioStreams[0];
    QString codec = a.Codec;
    const int wm = codec.indexOf(QLatin1String("(Windows Media Audio)"));
    if (wm >= 0) codec.remove(wm, 21);
    codec = codec.trimmed();
    if ((codec.contains(QLatin1String("MPEG Audio - Version 1")) && a.Profile == QLatin1String("Layer 3")) ||
        codec.contains(QLatin1String("(MP3)")))
      codec = QStringLiteral("MP3");
    FList.SetValue(row, colAudioCodecID, a.CodecID);
    FList.SetValue(row, colAudioProfile, a.Profile);
    if (!codec.isEmpty()) FList.SetValue(row, colAudioCodec, codec);

    QString summary = codec;
    const QString br = IntToStrEx(a.Bitrate, QLatin1Char(' '));
    if (br != QLatin1String("0")) {
      summary += QStringLiteral(", ") + br + QStringLiteral(" kbit/s");
      if (!a.BitrateMode.isEmpty()) summary += QLatin1Char(' ') + a.BitrateMode;
    }
    if (a.Channels > 0) summary += QStringLiteral(", ") + ChannelsText + QLatin1Char(' ') + QString::number(a.Channels);
    if (summary.startsWith(QLatin1String(", "))) summary.remove(0, 2);
    if (summary.endsWith(QLatin1String(", "))) summary.chop(2);
    FList.SetValue(row, colAudio, summary);
    FList.SetValue(row, colAudioBitrate, a.Bitrate);
    FList.SetValue(row, colAudioChannels, a.Channels);
    FList.SetValue(row, colAudioSampling, a.SamplingRate);
    FList.SetValue(row, colAudioStreamSize, static_cast<qlonglong>(a.StreamSize));
  }
}

void TFileAdder::AddChapterRows(int fileRow, const QString& path, const TVideoFileInfo& vfi, int64_t fileSize) {
  FList.SetValue(fileRow, colMenu, 1);
  FList.SetValue(fileRow, colActive, false);
  FList.SetValue(fileRow, colChapterCount, vfi.ChapterCount);
  const QString indent(CHAPTER_INDENT, QLatin1Char(' '));
  const QString dir = FList.GetNgDirectory(fileRow);
  for (int i = 0; i < MAX_CHAPTERS && vfi.Chapters[static_cast<size_t>(i)].Exists; ++i) {
    const TMediaChapter& ch = vfi.Chapters[static_cast<size_t>(i)];
    const int row = FList.AppendRow();
    FList.SetValue(row, colFileType, ROW_KIND_CHAPTER);
    FList.SetValue(row, colNo, FList.RowCount());
    FList.SetValue(row, colActive, true);
    FList.SetValue(row, colFileName, indent + QFileInfo(path).fileName());
    FList.SetValue(row, colFullFileName, indent + path);
    FList.SetValue(row, colDirectory, dir);
    FList.SetValue(row, colBaseDir, FList.Value(fileRow, colBaseDir));
    FList.SetValue(row, colChapterTitle, ch.Title);
    FList.SetValue(row, colChapterNo, i + 1);
    FList.SetValue(row, colDuration, ch.DurationMs);
    FList.SetValue(row, colChapterStart, ch.StartTimeMs);
    FList.SetValue(row, colChapterEnd, ch.EndTimeMs);
    FList.SetValue(row, colIcon, ChapterIconIndex);
    FList.SetValue(row, colStatus, ReadyText);
    if (vfi.Duration > 0 && ch.DurationMs > 0 && vfi.Duration > ch.DurationMs && fileSize > 0) {
      const double share = ch.DurationMs * 100.0 / vfi.Duration;
      FList.SetValue(row, colSize, static_cast<qlonglong>(RoundHalfEven(static_cast<double>(fileSize) * share / 100.0)));
    }
  }
}

QString FileListEntryPath(QString line) {
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  const int slash = line.lastIndexOf(QLatin1Char('/'));
  const QString name = line.mid(slash + 1);
  QString dir = slash >= 0 ? line.left(slash) : QString();
  // "/music/./a.wma" names /music/a.wma; "./a.wma" stays relative to the current directory.
  const bool bRelativeDot = dir == QLatin1String(".");
  if (dir.endsWith(QLatin1String("/.")) || bRelativeDot) dir.chop(1);
  while (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  if (!dir.isEmpty()) return dir + QLatin1Char('/') + name;
  if (slash >= 0 && !bRelativeDot) return QLatin1Char('/') + name;  // a file in the root directory
  return name;
}

bool TFileAdder::LoadFileList(const QString& lstFile, QString* errorText) {
  QFile f(lstFile);
  const QFileInfo fi(lstFile);
  QString error;
  if (fi.exists() && !fi.isFile())
    error = NotARegularFileError;  // a FIFO would block here; a device would never end
  else if (!f.open(QIODevice::ReadOnly))
    error = f.errorString();
  else if (f.size() > MAX_FILE_LIST_SIZE)
    error = ListTooLargeText;
  if (!error.isEmpty()) {
    if (errorText) *errorText = error;
    return false;
  }
  const QStringList lines = DecodeTextFileBytes(f.readAll()).split(QLatin1Char('\n'));
  const QString absolute = fi.absoluteFilePath();
  if (!LoadedLists.contains(absolute)) LoadedLists << absolute;
  for (int i = 0; i < lines.size() && !bStopAdding; ++i) {
    if (i % kAddBatch == 0) {
      Pending();
      if (Hooks.ScrollToLastRow) Hooks.ScrollToLastRow();
    }
    AddToList(FileListEntryPath(lines[i]), true);
  }
  return true;
}

bool TFileAdder::SaveFileList(const QString& lstFile, QString* errorText) const {
  QByteArray bytes;
  for (int r = 0; r < FList.RowCount(); ++r) bytes += FList.GetNgFullFileName(r).toUtf8() + "\r\n";
  return SaveFileContents(lstFile, bytes, errorText);
}

QStringList TFileAdder::ScanFolder(const QString& dir) {
  struct TLinkedDir {
    QString Path;
    int Depth;
  };
  // Absolute, like the subfolders found below it, so that a relative folder (from the command
  // line) still sorts in name order.
  QStringList dirs{QDir::cleanPath(QFileInfo(dir).absoluteFilePath())};
  // Folders by their real path: a link back up the tree would otherwise list the same files
  // again under ever longer names, down to the depth limit.
  QSet<QString> seen{QFileInfo(dir).canonicalFilePath()};
  // Links to folders are followed after the real tree, so that a folder reached both ways
  // keeps its own name.
  QList<TLinkedDir> links;
  int examined = 0;
  // Level by level from one folder, down to 20 levels below the chosen one.
  const auto walk = [&](QStringList level, int depth) {
    for (; depth < kMaxFolderDepth && !level.isEmpty() && !bStopAdding; ++depth) {
      QStringList next;
      for (const QString& d : level) {
        if (bStopAdding) break;
        const QFileInfoList entries = QDir(d).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo& e : entries) {
          if (++examined % kScanEventsEvery == 0) Pending();
          if (e.isSymLink()) {
            links << TLinkedDir{e.absoluteFilePath(), depth + 1};
            continue;
          }
          const QString real = e.canonicalFilePath();
          if (real.isEmpty() || seen.contains(real)) continue;
          seen.insert(real);
          next << e.absoluteFilePath();
        }
      }
      dirs << next;
      level = next;
    }
  };
  walk(dirs, 0);
  for (qsizetype i = 0; i < links.size() && !bStopAdding; ++i) {  // walking may add links
    const TLinkedDir link = links[i];
    const QString real = QFileInfo(link.Path).canonicalFilePath();
    if (real.isEmpty() || seen.contains(real)) continue;
    seen.insert(real);
    dirs << link.Path;
    walk({link.Path}, link.Depth);
  }
  std::stable_sort(dirs.begin(), dirs.end(), CaseInsensitiveLess);
  QStringList files;
  for (const QString& d : dirs) {
    if (bStopAdding) break;
    // Entry by entry, with the window's events between them: one folder may hold a hundred
    // thousand files.
    QStringList names;
    QDirIterator it(d, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext() && !bStopAdding) {
      names << it.nextFileInfo().fileName();
      if (++examined % kScanFilesEventsEvery == 0) Pending();
    }
    names += UndecodableNames(d);
    // Listed by name, as a file manager shows them: the raw directory order on Linux is
    // arbitrary. Each name is folded once, not at every comparison.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (QString& n : names) {
      keyed.emplace_back(n.toCaseFolded(), std::move(n));
      if (++examined % kScanFilesEventsEvery == 0) Pending();
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    files.reserve(files.size() + static_cast<qsizetype>(keyed.size()));
    for (const auto& k : keyed) {
      files << d + QLatin1Char('/') + k.second;
      if (++examined % kScanFilesEventsEvery == 0) Pending();
    }
  }
  return files;
}

// Scans dir, keeps the accepted names and adds them in batches of ten, each with dir as its
// base folder (the names lie below it by construction).
void TFileAdder::AddScannedFolder(const QString& dir) {
  const QString base = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
  QStringList names;
  int examined = 0;
  for (QString& n : ScanFolder(dir)) {
    if (IsAcceptedFile(n, Options.AcceptAllMediaFiles)) names << std::move(n);
    if (++examined % kScanFilesEventsEvery == 0) Pending();
  }
  for (int i = 0; i < names.size(); ++i) {
    // A close request stops the scan at the next file, not at the end of a batch.
    if (bStopAdding) break;
    if (i % kAddBatch == 0) {
      Pending();
      if (bStopAdding) break;
      if (Hooks.ScrollToLastRow) Hooks.ScrollToLastRow();
    }
    AddToList(names[i], true, base);
  }
}

// Between batches of ten names the window gets its events, so that a long list of single
// files (a dialog's selection, a drop of thousands) keeps it responsive and can be stopped.
bool TFileAdder::BatchPause(int i) {
  if (i % kAddBatch != 0 || i == 0) return !bStopAdding;
  Pending();
  if (Hooks.ScrollToLastRow) Hooks.ScrollToLastRow();
  return !bStopAdding;
}

void TFileAdder::AddFolder(const QString& dir) {
  bStopAdding = false;
  if (Hooks.UpdateInitialFolders) Hooks.UpdateInitialFolders(dir);
  AddScannedFolder(dir);
  FList.CalcFooter();
}

void TFileAdder::AddFiles(const QStringList& names) {
  if (names.isEmpty()) return;
  if (Hooks.UpdateInitialFolders) Hooks.UpdateInitialFolders(QFileInfo(names.first()).absolutePath());
  bStopAdding = false;
  for (int i = 0; i < names.size(); ++i) {
    if (bStopAdding || !BatchPause(i)) break;
    AddToList(names[i], true);
  }
  FList.CalcFooter();
  if (Hooks.RefreshControls) Hooks.RefreshControls();
}

void TFileAdder::DropFiles(const QStringList& dropped) {
  bStopAdding = false;
  QStringList names = dropped;
  std::stable_sort(names.begin(), names.end(), CaseInsensitiveLess);
  for (int i = 0; i < names.size(); ++i) {
    if (bStopAdding || !BatchPause(i)) break;
    const QString& name = names[i];
    const QFileInfo fi(name);
    if (Upper(fi.suffix()) == QLatin1String("LST") && !fi.isDir()) {
      QString error;
      if (!LoadFileList(name, &error)) NotAdded(name, narListNotRead, name + QStringLiteral(": ") + error);
    } else if (fi.isDir()) {
      // A folder has no accepted extension: without the option it adds nothing.
      if (!Options.DragAcceptDirectories) continue;
      if (Hooks.UpdateInitialFolders) Hooks.UpdateInitialFolders(name);
      AddScannedFolder(name);
    } else {
      AddToList(name, true);
      if (Hooks.UpdateInitialFolders) Hooks.UpdateInitialFolders(fi.absolutePath());
    }
  }
  FList.RenumNg();
  FList.CalcFooter();
  if (Hooks.RefreshControls) Hooks.RefreshControls();
}

}  // namespace sonarvo
