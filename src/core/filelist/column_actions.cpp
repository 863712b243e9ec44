/*
 * Holds static tables for the column-visibility commands and their menu layout, plus a lookup from
 * a column to its command.
 */
#include "filelist/column_actions.h"

namespace sonarvo {

// Built once on first call. Callers may keep references and pointers into it for the life of the
// process.
const QList<TColumnVisibleAction>& ColumnVisibleActions() {
  static const QList<TColumnVisibleAction> kActions = {
      {"actColNoVisible", "No", colNo},
      {"actColIconVisible", "Icon", colIcon},
      {"actColFullFileNameVisible", "Full file name", colFullFileName},
      {"actColFileNameVisible", "File", colFileName},
      {"actColDirectoryVisible", "Directory", colDirectory},
      {"actColSizeVisible", "Size", colSize},
      {"actColDurationVisible", "Duration", colDuration},
      {"actColAudioVisible", "Audio", colAudio},
      {"actColAudioCodecVisible", "Audio codec", colAudioCodec},
      {"actColAudioCodecIDVisible", "Audio codec ID", colAudioCodecID},
      {"actColAudioProfileVisible", "Audio profile", colAudioProfile},
      {"actColAudioBitrateVisible", "Audio bitrate", colAudioBitrate},
      {"actColAudioChannelsVisible", "Channels", colAudioChannels},
      {"actColAudioSamplingVisible", "Sampling", colAudioSampling},
      {"actColAudioStreamSizeVisible", "Audio stream size", colAudioStreamSize},
      {"actColVideoVisible", "Video", colVideo},
      {"actColMenuVisible", "Menu", colMenu},
      {"actColChapterCountVisible", "Chapters", colChapterCount},
      {"actColChapterTitleVisible", "Chapter title", colChapterTitle},
      {"actColChapterStartVisible", "Chapter start", colChapterStart},
      {"actColChapterEndVisible", "Chapter end", colChapterEnd},
      {"actColChapterNoVisible", "Chapter No", colChapterNo},
      {"actColTagArtistVisible", "Artist", colTagArtist},
      {"actColTagTitleVisible", "Title", colTagTitle},
      {"actColTagAlbumVisible", "Album", colTagAlbum},
      {"actColTagYearVisible", "Year", colTagYear},
      {"actColTagTrackNoVisible", "Track No", colTagTrackNo},
      {"actColTagGenreVisible", "Genre", colTagGenre},
      {"actColStatusVisible", "Status", colStatus},
  };
  return kActions;
}

// Six groups that together hold each column of ColumnVisibleActions exactly once, in the same
// order.
const QList<QList<TFileListColumn>>& ColumnMenuGroups() {
  static const QList<QList<TFileListColumn>> kGroups = {
      {colNo, colIcon, colFullFileName, colFileName, colDirectory, colSize, colDuration},
      {colAudio, colAudioCodec, colAudioCodecID, colAudioProfile, colAudioBitrate, colAudioChannels,
       colAudioSampling, colAudioStreamSize},
      {colVideo},
      {colMenu, colChapterCount, colChapterTitle, colChapterStart, colChapterEnd, colChapterNo},
      {colTagArtist, colTagTitle, colTagAlbum, colTagYear, colTagTrackNo, colTagGenre},
      {colStatus},
  };
  return kGroups;
}

// Linear search over the 29 entries. It returns nullptr for columns without a command, such as
// colFileType or colActive.
const TColumnVisibleAction* FindColumnVisibleAction(TFileListColumn column) {
  for (const TColumnVisibleAction& a : ColumnVisibleActions())
    if (a.Column == column) return &a;
  return nullptr;
}

}  // namespace sonarvo
