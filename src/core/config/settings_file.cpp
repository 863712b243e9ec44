/*
 * Loads and saves the program's settings INI file. LoadSettingsFromIni fills TAppParams and the
 * settings records from the main section, mostly using the current values as defaults. It clamps
 * or rejects values outside their ranges and accepts directories only if they exist.
 * SaveSettingsToIni writes the main and progress-window sections after making sure the file's
 * directory exists. Lists are stored as words through paired ToText/FromText functions: any
 * unknown word reads as a fixed default, and ignores case. The progress-window and
 * file-info-window helpers read and write their own sections separately; the file-info pair uses
 * TVexMemIniFile instead of TIniFile.
 */
#include "config/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "config/ini_file.h"
#include "config/vex_mem_ini_file.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// Every main-section read and write goes through this one name.
const QString& M() { return kIniSectionMain; }

// Surrounding blanks are not part of a string value.
QString ReadText(const TIniFile& ini, const QString& key, const QString& def) {
  // A missing key returns def as passed, without trimming.
  if (!ini.ValueExists(M(), key)) return def;
  return ini.ReadString(M(), key, def).trimmed();
}

// Writes a user's text as one value line: a line break inside it would end the value and
// start a line of its own (a header or a key of someone else's).
void WriteText(TIniFile& ini, const QString& key, QString value) {
  // "\r\n" becomes two spaces, not one.
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  ini.WriteString(M(), key, value);
}

// An empty path is rejected before QFileInfo sees it.
bool IsExistingDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// An installed program's settings live in a config directory that the first save creates.
void CreateSettingsDirectory(const QString& iniName) { QDir().mkpath(QFileInfo(iniName).absolutePath()); }

// A list index read as an integer; one outside the list leaves the list without a selection.
int ListIndexOrNone(int index, int count) { return index >= 0 && index < count ? index : -1; }

// A pointer to member lets the four tool paths share one routine. A missing key leaves the field
// untouched and skips the look-up entirely.
void ReadToolPath(TIniFile& ini, const QString& key, TAppParams& ap, QString TAppParams::*field,
                  QString (*find)(TAppParams&)) {
  if (!ini.ValueExists(M(), key)) return;
  ap.*field = ReadText(ini, key, ap.*field);
  // A path that names no file falls back to the standard tool location.
  find(ap);
}

}  // namespace

QString OutDirModeToText(int index) {
  switch (index) {
    case 1: return QStringLiteral("DESKTOP");
    case 2: return QStringLiteral("MYMUSIC");
    case 3: return QStringLiteral("MYDOCUMENTS");
    case 4: return QStringLiteral("CUSTOM");
    default: return QStringLiteral("THESAME");
  }
}

// Ignores case and surrounding blanks. Empty or unknown text gives 0, "THESAME". The clamp also
// keeps a known word inside kOutDirModeCount.
int OutDirModeFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  int mode = 0;
  if (t == QLatin1String("DESKTOP")) mode = 1;
  else if (t == QLatin1String("MYMUSIC")) mode = 2;
  else if (t == QLatin1String("MYDOCUMENTS")) mode = 3;
  else if (t == QLatin1String("CUSTOM")) mode = 4;
  return std::clamp(mode, 0, kOutDirModeCount - 1);
}

QString FileAnalysisToText(TFileAnalysis fa) {
  switch (fa) {
    case faNone: return QStringLiteral("None");
    case faQuick: return QStringLiteral("Quick");
    default: return QStringLiteral("Full");
  }
}

// Ignores case. Every word other than NONE and QUICK, including an empty one, gives faFull.
TFileAnalysis FileAnalysisFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("NONE")) return faNone;
  if (t == QLatin1String("QUICK")) return faQuick;
  return faFull;
}

QString TagSettingsToText(int index) {
  switch (index) {
    case kTagSettingsAdd: return QStringLiteral("Add");
    case kTagSettingsNone: return QStringLiteral("None");
    default: return QStringLiteral("Copy");
  }
}

// Ignores case. Any text that is not NONE or ADD, including a missing key, gives kTagSettingsCopy,
// which matches TagSettingsToText's default.
int TagSettingsFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("NONE")) return kTagSettingsNone;
  if (t == QLatin1String("ADD")) return kTagSettingsAdd;
  return kTagSettingsCopy;
}

// Index 1 is ID3v2 and index 2 is ID3v1. Index 0 and any other index write both tags.
QString MP3TagsToWriteToText(int index) {
  switch (index) {
    case 1: return QStringLiteral("ID3v2");
    case 2: return QStringLiteral("ID3v1");
    default: return QStringLiteral("ID3v1+ID3v2");
  }
}

// The comparison is made on upper-cased text, so the words are spelled "ID3V1" and "ID3V2" here.
// Anything else reads as 0.
int MP3TagsToWriteFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("ID3V1")) return 2;
  if (t == QLatin1String("ID3V2")) return 1;
  return 0;
}

// Index 2 and any other index, including -1, are written as "APE+ID3", which reads back as 2.
QString AACTagsToWriteToText(int index) {
  switch (index) {
    case 0: return QStringLiteral("APE");
    case 1: return QStringLiteral("ID3");
    default: return QStringLiteral("APE+ID3");
  }
}

// Unknown or empty text reads as 0, "APE", not as the "APE+ID3" default of AACTagsToWriteToText.
int AACTagsToWriteFromText(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t == QLatin1String("ID3")) return 1;
  if (t == QLatin1String("APE+ID3")) return 2;
  return 0;
}

QString FileInfoTabToText(TFileInfoTab tab) {
  switch (tab) {
    case fitMediaInfo: return QStringLiteral("MediaInfo");
    case fitFFprobe: return QStringLiteral("FFprobe");
    default: return QStringLiteral("Basic");
  }
}

TFileInfoTab FileInfoTabFromText(const QString& text) {
  // Compared in lower case; every other word gives fitBasic.
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("mediainfo")) return fitMediaInfo;
  if (t == QLatin1String("ffprobe")) return fitFFprobe;
  return fitBasic;
}

// A missing file counts as true. Otherwise the result is the main-section key "Left" read as a
// boolean, and true when that key is absent.
bool CheckIniFile(const QString& iniName) {
  if (!FileExists(iniName)) return true;
  const TIniFile ini(iniName);
  return ini.ReadBool(M(), QStringLiteral("Left"), true);
}

// Returns false only when the file is missing; once it is open, the result is always true. Some
// keys use fixed defaults instead of current values: EscExit, AcceptAllMediaFiles, GridLines,
// SplitLongFiles, NotifyRunEnd, and RightPanelCollapsed, whose default is false.
bool LoadSettingsFromIni(TAppParams& ap, TSettingsRecords& s, const QSize& screen) {
  if (!FileExists(ap.IniName)) return false;
  TIniFile ini(ap.IniName);
  TMainWindowSettings& mw = s.MainWindow;
  TOutputControls& out = s.Output;
  TMetadataControls& md = s.Metadata;
  TListViewOptions& lv = s.ListView;

  mw.bEscExit = ini.ReadBool(M(), QStringLiteral("EscExit"), false);
  ap.AcceptAllMediaFiles = ini.ReadBool(M(), QStringLiteral("AcceptAllMediaFiles"), false);

  // Tool paths come before "ToolsDir": a tools directory from the file serves later look-ups only.
  ReadToolPath(ini, QStringLiteral("ffmpeg"), ap, &TAppParams::ffmpeg, &FindFFmpeg);
  ReadToolPath(ini, QStringLiteral("ffplay"), ap, &TAppParams::ffplay, &FindFFplay);
  ReadToolPath(ini, QStringLiteral("ffprobe"), ap, &TAppParams::ffprobe, &FindFFprobe);
  ReadToolPath(ini, QStringLiteral("MediaInfoDll"), ap, &TAppParams::MediaInfoDll, &FindMediaInfoDll);
  if (ini.ValueExists(M(), QStringLiteral("ToolsDir"))) {
    // The directory is expanded and stripped of its trailing dot and slash. It replaces ToolsDir
    // only when it exists; otherwise the current value stays.
    const QString dir = ExcludeTrailingDotAndSlash(ExpandFileName(ReadText(ini, QStringLiteral("ToolsDir"), QString())));
    if (IsExistingDirectory(dir)) ap.ToolsDir = dir;
  }
  {
    // Unlike ToolsDir, the text is not expanded; a directory that does not exist keeps the current
    // value.
    const QString dir = ReadText(ini, QStringLiteral("StylesDir"), ap.StylesDir);
    if (IsExistingDirectory(dir)) ap.StylesDir = dir;
  }

  mw.fpOutputExpanded = ini.ReadBool(M(), QStringLiteral("fpOutputExpanded"), mw.fpOutputExpanded);
  mw.fpProfileExpanded = ini.ReadBool(M(), QStringLiteral("fpProfileExpanded"), mw.fpProfileExpanded);
  mw.fpAudioExpanded = ini.ReadBool(M(), QStringLiteral("fpAudioExpanded"), mw.fpAudioExpanded);
  mw.fpAdditionalExpanded = ini.ReadBool(M(), QStringLiteral("fpAdditionalExpanded"), mw.fpAdditionalExpanded);
  mw.fpTagExpanded = ini.ReadBool(M(), QStringLiteral("fpTagExpanded"), mw.fpTagExpanded);

  // The default word "COPY" maps to kTagSettingsCopy.
  md.cbTagSettings = TagSettingsFromText(ReadText(ini, QStringLiteral("TagSettings"), QStringLiteral("COPY")));
  md.chTagAddEncoderInfo = ini.ReadBool(M(), QStringLiteral("TagAddEncoderInfo"), md.chTagAddEncoderInfo);
  md.chTagAutoNumbering = ini.ReadBool(M(), QStringLiteral("TagAutoNumbering"), md.chTagAutoNumbering);
  md.cbMP3TagsToWrite =
      MP3TagsToWriteFromText(ReadText(ini, QStringLiteral("MP3TagsToWrite"), QStringLiteral("ID3V1+ID3V2")));
  md.cbAACTagsToWrite = AACTagsToWriteFromText(ReadText(ini, QStringLiteral("AACTagsToWrite"), QStringLiteral("APE")));

  ap.LanguageIni = ReadText(ini, QStringLiteral("LanguageIni"), ap.LanguageIni);

  // Left may lie between -width and +width of the screen, while Top must lie between 0 and its
  // height; any other value becomes 0. On a 1920-pixel-wide screen, 2500 becomes 0 and -300 is
  // kept.
  int left = ini.ReadInteger(M(), QStringLiteral("Left"), mw.Left);
  if (left > screen.width() || left < -screen.width()) left = 0;
  int top = ini.ReadInteger(M(), QStringLiteral("Top"), mw.Top);
  if (top < 0 || top > screen.height()) top = 0;
  mw.Left = left;
  mw.Top = top;
  // The window's minimum size holds whatever the file says.
  mw.Width = std::max(ini.ReadInteger(M(), QStringLiteral("Width"), mw.Width), kMainWindowMinWidth);
  mw.Height = std::max(ini.ReadInteger(M(), QStringLiteral("Height"), mw.Height), kMainWindowMinHeight);
  mw.bMaximized = ini.ReadBool(M(), QStringLiteral("Maximized"), mw.bMaximized);
  // This key can only hide the panel: false in the file leaves the current state as it is.
  if (ini.ReadBool(M(), QStringLiteral("RightPanelCollapsed"), false)) mw.bSettingsPanelHidden = true;

  // An index outside the list becomes -1, so the list shows no selection.
  out.cbOutputExists =
      ListIndexOrNone(ini.ReadInteger(M(), QStringLiteral("cbOutputExists"), out.cbOutputExists), kOutputExistsCount);
  out.cbAfterConversion = ListIndexOrNone(
      ini.ReadInteger(M(), QStringLiteral("cbAfterConversion"), out.cbAfterConversion), kAfterConversionCount);
  // A missing key reads as "", which gives mode 0 rather than the current mode.
  out.cbOutDirMode = OutDirModeFromText(ReadText(ini, QStringLiteral("OutDirMode"), QString()));
  out.cbOutDir = ReadText(ini, QStringLiteral("OutDir"), out.cbOutDir);
  out.chKeepDates = ini.ReadBool(M(), QStringLiteral("KeepFileDates"), out.chKeepDates);
  // The run parameter mirrors the control's state as loaded.
  ap.KeepFileDates = out.chKeepDates;
  out.chKeepFolderTree = ini.ReadBool(M(), QStringLiteral("KeepFolderTree"), out.chKeepFolderTree);

  ap.FileAnalysis = FileAnalysisFromText(ReadText(ini, QStringLiteral("FileAnalysis"), QStringLiteral("FULL")));
  ap.SplitChapters = ini.ReadBool(M(), QStringLiteral("SplitChapters"), ap.SplitChapters);
  {
    // 0 is Auto; a hand-edited value outside the range is taken as its nearest end.
    const int jobs = ini.ReadInteger(M(), QStringLiteral("ParallelJobs"), ap.ParallelJobs);
    ap.ParallelJobs = std::clamp(jobs, 0, kMaxParallelJobs);
  }
  // Settings written before the key existed split as the default does.
  ap.SplitLongFiles = ini.ReadBool(M(), QStringLiteral("SplitLongFiles"), true);
  // Settings from before the notification existed get it, as a new installation does.
  ap.NotifyRunEnd = ini.ReadBool(M(), QStringLiteral("NotifyRunEnd"), true);

  // Columns are keyed by their Name. Columns with a nonzero Tag or no name are neither read here
  // nor written by SaveSettingsToIni.
  for (TColumnInfo& col : s.Columns) {
    if (col.Tag != 0 || col.Name.isEmpty() || !ini.ValueExists(M(), col.Name)) continue;
    ngTryIniStrToColumnInfo(ini.ReadString(M(), col.Name, QString()), col);
  }

  // Row height and font size are clamped to their ranges; the font name is taken as written.
  lv.RowHeight = std::clamp(ini.ReadInteger(M(), QStringLiteral("RowHeight"), lv.RowHeight), kRowHeightMin, kRowHeightMax);
  lv.FontName = ReadText(ini, QStringLiteral("ListFontName"), lv.FontName);
  lv.FontSize =
      std::clamp(ini.ReadInteger(M(), QStringLiteral("ListFontSize"), lv.FontSize), kListFontSizeMin, kListFontSizeMax);
  lv.bGridLines = ini.ReadBool(M(), QStringLiteral("GridLines"), true);
  lv.bRowIndicator = ini.ReadBool(M(), QStringLiteral("RowIndicator"), lv.bRowIndicator);
  lv.bGridFooter = ini.ReadBool(M(), QStringLiteral("GridFooter"), lv.bGridFooter);
  lv.bAllowRowMoving = ini.ReadBool(M(), QStringLiteral("AllowRowMoving"), lv.bAllowRowMoving);
  lv.bAllowColumnMoving = ini.ReadBool(M(), QStringLiteral("AllowColumnMoving"), lv.bAllowColumnMoving);

  ap.OpenFileAfterIconClick = ini.ReadBool(M(), QStringLiteral("OpenFileAfterIconClick"), ap.OpenFileAfterIconClick);
  {
    // LastDir changes only when the directory still exists.
    const QString dir = ReadText(ini, QStringLiteral("LastDir"), mw.LastDir);
    if (IsExistingDirectory(dir)) mw.LastDir = dir;
  }
  ap.DragAcceptDirectories = ini.ReadBool(M(), QStringLiteral("DragAcceptDirectories"), ap.DragAcceptDirectories);
  // StyleName is always read here, but SaveSettingsToIni writes it only when a style catalogue
  // exists.
  ap.StyleName = ReadText(ini, QStringLiteral("StyleName"), ap.StyleName);
  return true;
}

// An empty IniName fails before anything is created. EscExit, AcceptAllMediaFiles, the tool paths
// and ToolsDir are read on load but not written here.
bool SaveSettingsToIni(const TAppParams& ap, const TSettingsRecords& s, bool bStyleCatalogueExists) {
  if (ap.IniName.isEmpty()) return false;
  CreateSettingsDirectory(ap.IniName);
  TIniFile ini(ap.IniName);
  const TMainWindowSettings& mw = s.MainWindow;
  const TOutputControls& out = s.Output;
  const TMetadataControls& md = s.Metadata;
  const TListViewOptions& lv = s.ListView;

  // Text the user can type goes through WriteText, so a line break cannot split its value line.
  WriteText(ini, QStringLiteral("LanguageIni"), ap.LanguageIni);
  ini.WriteBool(M(), QStringLiteral("Maximized"), mw.bMaximized);
  // A maximized window keeps the normal bounds saved before it was maximized.
  if (!mw.bMaximized) {
    ini.WriteInteger(M(), QStringLiteral("Left"), mw.Left);
    ini.WriteInteger(M(), QStringLiteral("Top"), mw.Top);
    ini.WriteInteger(M(), QStringLiteral("Width"), mw.Width);
    ini.WriteInteger(M(), QStringLiteral("Height"), mw.Height);
  }
  ini.WriteBool(M(), QStringLiteral("RightPanelCollapsed"), mw.bSettingsPanelHidden);
  ini.WriteInteger(M(), QStringLiteral("cbOutputExists"), out.cbOutputExists);
  ini.WriteInteger(M(), QStringLiteral("cbAfterConversion"), out.cbAfterConversion);
  ini.WriteString(M(), QStringLiteral("OutDirMode"), OutDirModeToText(out.cbOutDirMode));
  WriteText(ini, QStringLiteral("OutDir"), out.cbOutDir);
  ini.WriteBool(M(), QStringLiteral("KeepFileDates"), out.chKeepDates);
  ini.WriteBool(M(), QStringLiteral("KeepFolderTree"), out.chKeepFolderTree);
  ini.WriteBool(M(), QStringLiteral("GridLines"), lv.bGridLines);
  ini.WriteBool(M(), QStringLiteral("RowIndicator"), lv.bRowIndicator);
  ini.WriteBool(M(), QStringLiteral("GridFooter"), lv.bGridFooter);
  ini.WriteInteger(M(), QStringLiteral("RowHeight"), lv.RowHeight);
  ini.WriteBool(M(), QStringLiteral("AllowRowMoving"), lv.bAllowRowMoving);
  ini.WriteBool(M(), QStringLiteral("AllowColumnMoving"), lv.bAllowColumnMoving);
  WriteText(ini, QStringLiteral("ListFontName"), lv.FontName);
  ini.WriteInteger(M(), QStringLiteral("ListFontSize"), lv.FontSize);
  ini.WriteString(M(), QStringLiteral("FileAnalysis"), FileAnalysisToText(ap.FileAnalysis));
  ini.WriteBool(M(), QStringLiteral("OpenFileAfterIconClick"), ap.OpenFileAfterIconClick);
  WriteText(ini, QStringLiteral("LastDir"), mw.LastDir);
  ini.WriteBool(M(), QStringLiteral("DragAcceptDirectories"), ap.DragAcceptDirectories);
  WriteText(ini, QStringLiteral("StylesDir"), ap.StylesDir);
  // Without a style catalogue, no StyleName key is written.
  if (bStyleCatalogueExists) WriteText(ini, QStringLiteral("StyleName"), ap.StyleName);
  ini.WriteBool(M(), QStringLiteral("fpOutputExpanded"), mw.fpOutputExpanded);
  ini.WriteBool(M(), QStringLiteral("fpProfileExpanded"), mw.fpProfileExpanded);
  ini.WriteBool(M(), QStringLiteral("fpAudioExpanded"), mw.fpAudioExpanded);
  ini.WriteBool(M(), QStringLiteral("fpAdditionalExpanded"), mw.fpAdditionalExpanded);
  ini.WriteBool(M(), QStringLiteral("fpTagExpanded"), mw.fpTagExpanded);
  ini.WriteString(M(), QStringLiteral("TagSettings"), TagSettingsToText(md.cbTagSettings));
  ini.WriteBool(M(), QStringLiteral("TagAddEncoderInfo"), md.chTagAddEncoderInfo);
  ini.WriteBool(M(), QStringLiteral("TagAutoNumbering"), md.chTagAutoNumbering);
  ini.WriteString(M(), QStringLiteral("MP3TagsToWrite"), MP3TagsToWriteToText(md.cbMP3TagsToWrite));
  ini.WriteString(M(), QStringLiteral("AACTagsToWrite"), AACTagsToWriteToText(md.cbAACTagsToWrite));
  ini.WriteBool(M(), QStringLiteral("SplitChapters"), ap.SplitChapters);
  ini.WriteInteger(M(), QStringLiteral("ParallelJobs"), ap.ParallelJobs);
  ini.WriteBool(M(), QStringLiteral("SplitLongFiles"), ap.SplitLongFiles);
  ini.WriteBool(M(), QStringLiteral("NotifyRunEnd"), ap.NotifyRunEnd);
  // Uses the same filter as loading, so the columns that are written are exactly the ones read
  // back.
  for (const TColumnInfo& col : s.Columns)
    if (col.Tag == 0 && !col.Name.isEmpty()) ini.WriteString(M(), col.Name, ngColumnInfoToIniStr(col));

  const TProgressWindowSettings& p = s.Progress;
  // Left, Top and Height are written here, but LoadProgressWindowSettings reads back only Width
  // and CloseAfterConversion.
  const QString& P = kIniSectionProgress;
  ini.WriteBool(P, QStringLiteral("CloseAfterConversion"), p.chCloseAfterConversion);
  ini.WriteInteger(P, QStringLiteral("Left"), p.Left);
  ini.WriteInteger(P, QStringLiteral("Top"), p.Top);
  ini.WriteInteger(P, QStringLiteral("Width"), p.Width);
  ini.WriteInteger(P, QStringLiteral("Height"), p.Height);
  return ini.UpdateFile();
}

// A missing file leaves p unchanged; the width read is raised to at least kProgressWindowMinWidth.
void LoadProgressWindowSettings(const QString& iniName, TProgressWindowSettings& p) {
  if (!FileExists(iniName)) return;
  const TIniFile ini(iniName);
  p.Width = std::max(ini.ReadInteger(kIniSectionProgress, QStringLiteral("Width"), p.Width), kProgressWindowMinWidth);
  p.chCloseAfterConversion =
      ini.ReadBool(kIniSectionProgress, QStringLiteral("CloseAfterConversion"), p.chCloseAfterConversion);
}

void LoadFileInfoWindowSettings(const QString& iniName, TFileInfoWindowSettings& fi) {
  if (!FileExists(iniName)) return;
  // Width and Height are taken as read, without a minimum. The tab word defaults to "basic" and is
  // matched in lower case.
  const TVexMemIniFile ini(iniName);
  fi.Width = ini.ReadInteger(kIniSectionFileInfo, QStringLiteral("Width"), fi.Width);
  fi.Height = ini.ReadInteger(kIniSectionFileInfo, QStringLiteral("Height"), fi.Height);
  fi.ActiveTab = FileInfoTabFromText(ini.ReadString(kIniSectionFileInfo, QStringLiteral("ActiveTab"), QStringLiteral("basic")));
}

bool SaveFileInfoWindowSettings(const QString& iniName, const TFileInfoWindowSettings& fi) {
  CreateSettingsDirectory(iniName);
  TVexMemIniFile ini(iniName);
  // The encoding is set before any write, so the whole file is written as UTF-8.
  ini.SetEncoding(QStringConverter::Utf8);
  ini.WriteInteger(kIniSectionFileInfo, QStringLiteral("Width"), fi.Width);
  ini.WriteInteger(kIniSectionFileInfo, QStringLiteral("Height"), fi.Height);
  ini.WriteString(kIniSectionFileInfo, QStringLiteral("ActiveTab"), FileInfoTabToText(fi.ActiveTab));
  return ini.UpdateFile();
}

}  // namespace sonarvo
