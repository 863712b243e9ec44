#pragma once
// The settings file (AppParams.IniName): the main window's geometry and panels, the Output and
// Metadata panels, the file list's look and columns, the options kept in TAppParams, and the
// progress and file information windows' sections. Reading never fails: a missing file or
// key leaves the current value, a malformed value gives the key's default. Writing changes
// only the keys it owns, so keys and comments added by hand survive; a failed write leaves
// the old file intact and returns false (the window names the file).
#include <QSize>
#include <QString>

#include "config/app_params.h"
#include "config/settings_records.h"

namespace sonarvo {

inline const QString kIniSectionMain = QStringLiteral("MAIN");
inline const QString kIniSectionProgress = QStringLiteral("PROGRESS");
inline const QString kIniSectionFileInfo = QStringLiteral("FileInfo");

// Whether the first language load follows the system's language: true, unless the settings
// file exists and its "Left" in "MAIN" reads as 0.
bool CheckIniFile(const QString& iniName);

// Reads ap.IniName into the records and ap; screen is the size of the screen the main window
// opens on (for the Left/Top checks). Does nothing and returns false when the file is missing.
// Tool paths read from the file are located again (FindFFmpeg and friends) when they name no
// file. The caller then reloads the language named by ap.LanguageIni and applies
// ap.StyleName, the records and the columns to the windows.
bool LoadSettingsFromIni(TAppParams& ap, TSettingsRecords& s, const QSize& screen);

// Writes sections "MAIN" and "PROGRESS" of ap.IniName in their fixed key order.
// "StyleName" is written only when bStyleCatalogueExists. False when the file could not be written.
bool SaveSettingsToIni(const TAppParams& ap, const TSettingsRecords& s, bool bStyleCatalogueExists);

// The progress window's own read at its creation: "Width" and "CloseAfterConversion" only,
// and only when the file exists.
void LoadProgressWindowSettings(const QString& iniName, TProgressWindowSettings& p);

// The file information window's section, read at its creation (only when the file exists)
// and written, with the whole file as UTF-8, when it closes.
void LoadFileInfoWindowSettings(const QString& iniName, TFileInfoWindowSettings& fi);
bool SaveFileInfoWindowSettings(const QString& iniName, const TFileInfoWindowSettings& fi);

// Text forms of the settings file's enumerated keys.
QString OutDirModeToText(int index);             // "THESAME", "DESKTOP", "MYMUSIC", "MYDOCUMENTS", "CUSTOM"
int OutDirModeFromText(const QString& text);     // 0 to 4; anything else 0
QString FileAnalysisToText(TFileAnalysis fa);    // "None", "Quick", "Full"
TFileAnalysis FileAnalysisFromText(const QString& text);  // anything unknown: faFull
QString TagSettingsToText(int index);            // "Copy", "Add", "None"
int TagSettingsFromText(const QString& text);
QString MP3TagsToWriteToText(int index);         // "ID3v1+ID3v2", "ID3v2", "ID3v1"
int MP3TagsToWriteFromText(const QString& text);
QString AACTagsToWriteToText(int index);         // "APE", "ID3", "APE+ID3"
int AACTagsToWriteFromText(const QString& text);
QString FileInfoTabToText(TFileInfoTab tab);     // "Basic", "MediaInfo", "FFprobe"
TFileInfoTab FileInfoTabFromText(const QString& text);

}  // namespace sonarvo
