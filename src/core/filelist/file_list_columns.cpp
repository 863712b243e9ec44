/*
 * Holds the single static table of column definitions. Its entries follow the TFileListColumn
 * order, so an entry's position in the array equals its Column value, and ColumnDef looks columns
 * up by that number.
 */
#include "filelist/file_list_columns.h"

namespace sonarvo {

const std::array<TFileListColumnDef, FILE_LIST_COLUMN_COUNT>& FileListColumns() {
  // Each entry reads: column, settings key, caption, render kind, numeric sort, shown by default,
  // width, tag. The order must match TFileListColumn, because ColumnDef picks by position, so a
  // swap would give a column another's render and sort. Internal entries have width 0 and tag
  // COLUMN_TAG_INTERNAL. colBaseDir is internal but not numeric, so DefaultRow gives it an empty
  // string rather than 0.
  static const std::array<TFileListColumnDef, FILE_LIST_COLUMN_COUNT> kColumns = {{
      {colNo, "colNo", "No", crIntGrouped, true, true, 40, 0},
      {colActive, "colActive", "", crCheck, true, true, 34, 0},
      {colIcon, "colIcon", "", crIcon, true, true, 24, 0},
      {colFullFileName, "colFullFileName", "Full file name", crText, false, false, 280, 0},
      {colFileName, "colFileName", "File", crText, false, true, 220, 0},
      {colDirectory, "colDirectory", "Directory", crText, false, true, 180, 0},
      {colSize, "colSize", "Size", crSize, true, true, 70, 0},
      {colDuration, "colDuration", "Duration", crDuration, true, true, 70, 0},
      {colMenu, "colMenu", "Menu", crYes, true, false, 60, 0},
      {colChapterCount, "colChapterCount", "Chapters", crIntGrouped, true, false, 80, 0},
      {colChapterNo, "colChapterNo", "Chapter No", crIntGrouped, true, false, 60, 0},
      {colChapterTitle, "colChapterTitle", "Chapter title", crText, false, false, 140, 0},
      {colChapterStart, "colChapterStart", "Chapter start", crChapterTime, true, false, 80, 0},
      {colChapterEnd, "colChapterEnd", "Chapter end", crChapterTime, true, false, 80, 0},
      {colTagArtist, "colTagArtist", "Artist", crText, false, false, 80, 0},
      {colTagTrackNo, "colTagTrackNo", "Track No", crText, false, false, 60, 0},
      {colTagTitle, "colTagTitle", "Title", crText, false, false, 80, 0},
      {colTagAlbum, "colTagAlbum", "Album", crText, false, false, 80, 0},
      {colTagYear, "colTagYear", "Year", crText, false, false, 50, 0},
      {colTagGenre, "colTagGenre", "Genre", crText, false, false, 80, 0},
      {colAudio, "colAudio", "Audio", crText, false, false, 200, 0},
      {colAudioCodec, "colAudioCodec", "Audio codec", crText, false, true, 80, 0},
      {colAudioCodecID, "colAudioCodecID", "Audio codec ID", crText, false, false, 80, 0},
      {colAudioProfile, "colAudioProfile", "Audio profile", crText, false, false, 80, 0},
      {colAudioBitrate, "colAudioBitrate", "Audio bitrate [kbit/s]", crIntGrouped, true, true, 80, 0},
      {colAudioChannels, "colAudioChannels", "Channels", crIntGrouped, true, true, 80, 0},
      {colAudioSampling, "colAudioSampling", "Sampling [Hz]", crIntGrouped, true, false, 80, 0},
      {colAudioStreamSize, "colAudioStreamSize", "Audio stream size", crSize, true, false, 80, 0},
      {colVideo, "colVideo", "Video", crText, false, false, 120, 0},
      {colStatus, "colStatus", "Status", crText, false, true, 90, 0},
      {colStatusInt, "colStatusInt", "", crInternal, true, false, 0, COLUMN_TAG_INTERNAL},
      {colFileType, "colFileType", "", crInternal, true, false, 0, COLUMN_TAG_INTERNAL},
      {colBaseDir, "colBaseDir", "", crInternal, false, false, 0, COLUMN_TAG_INTERNAL},
  }};
  // The function-local static is built on the first call, and every call returns a reference to
  // that same array.
  return kColumns;
}

// std::array::at throws std::out_of_range for a column outside 0..FILE_LIST_COLUMN_COUNT-1; a
// negative column becomes a huge size_t and throws as well.
const TFileListColumnDef& ColumnDef(int column) { return FileListColumns().at(static_cast<size_t>(column)); }

}  // namespace sonarvo
