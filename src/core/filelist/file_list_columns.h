#pragma once
// The columns of the file list: their order, names, captions, stored kinds, default
// visibility and width. Internal columns carry the tag 100 and are never shown.
#include <QString>
#include <array>

namespace sonarvo {

enum TFileListColumn : int {
  colNo,
  colActive,
  colIcon,
  colFullFileName,
  colFileName,
  colDirectory,
  colSize,
  colDuration,
  colMenu,
  colChapterCount,
  colChapterNo,
  colChapterTitle,
  colChapterStart,
  colChapterEnd,
  colTagArtist,
  colTagTrackNo,
  colTagTitle,
  colTagAlbum,
  colTagYear,
  colTagGenre,
  colAudio,
  colAudioCodec,
  colAudioCodecID,
  colAudioProfile,
  colAudioBitrate,
  colAudioChannels,
  colAudioSampling,
  colAudioStreamSize,
  colVideo,
  colStatus,
  colStatusInt,
  colFileType,
  colBaseDir,  // the folder a row was added with (Add folder, a dropped folder); empty otherwise
  FILE_LIST_COLUMN_COUNT
};

// How a stored value is shown (and sorted).
enum TColumnRender {
  crIntGrouped,    // IntToStrEx with a blank; blank when <= 0 (colNo shows 0 too)
  crCheck,         // the check mark
  crIcon,          // image index
  crText,          // as stored
  crSize,          // FileSizeToStr; blank when <= 0
  crDuration,      // MsToTimeStr short form of the rounded value; blank when <= 0
  crYes,           // "Yes" when > 0
  crChapterTime,   // MsToTimeStr short form; blank when < 0
  crInternal       // never shown
};

constexpr int COLUMN_TAG_INTERNAL = 100;

struct TFileListColumnDef {
  TFileListColumn Column;
  const char* Name;     // "colDuration": the settings key of its layout
  const char* Caption;  // English default
  TColumnRender Render;
  bool bNumeric;        // sorts by number
  bool bVisible;
  int Width;
  int Tag;
};

const std::array<TFileListColumnDef, FILE_LIST_COLUMN_COUNT>& FileListColumns();
const TFileListColumnDef& ColumnDef(int column);

// Row kinds held in colFileType.
constexpr int ROW_KIND_FILE = 0;
constexpr int ROW_KIND_CHAPTER = 1;
// Chapter rows indent their file-name texts by this many blanks.
constexpr int CHAPTER_INDENT = 8;

}  // namespace sonarvo
