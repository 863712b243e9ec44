/*
 * Builds and writes the tags of a converted output. TransferMetadata follows the tag setting: it
 * copies the source's tags, removes all tags, or copies them in the chosen ID3 version. In that
 * last case, AddTag then lays the user's fields over the copied tags, and the other ID3 version is
 * removed. AddTag fills a tag record from the controls and the row, then picks the tag types by
 * the output's extension and the app parameters.
 */
#include "conversion/metadata_step.h"

#include <QFileInfo>

#include "conversion/metadata_tags.h"
#include "filelist/file_list_model.h"

namespace sonarvo {

bool AddTag(const QString& source, const QString& output, int row, const TMetadataControls& mc,
            const TFileListModel* list, const TAppParams& ap, const QString& paramsAudio) {
  TTagRec rec;
  const bool bValidRow = list && list->IsValidRowIndex(row);
  const bool bChapter = bValidRow && list->IsChapterRow(row);
  const QString ext = QLatin1Char('.') + QFileInfo(output).suffix().trimmed().toUpper();

  rec.Artist = mc.edTagArtist;
  rec.Album = mc.edTagAlbum;
  rec.Title = mc.edTagTitle;
  // Only the first "<FILE_NAME>" (11 characters) is replaced, e.g. "Live: <FILE_NAME>" with source
  // "/a/song.v2.flac" gives "Live: song.v2".
  const int at = rec.Title.indexOf(QLatin1String("<FILE_NAME>"));
  if (at >= 0) rec.Title.replace(at, 11, QFileInfo(source).completeBaseName());
  if (bChapter && rec.Title.isEmpty()) rec.Title = list->Value(row, colChapterTitle).toString();
  rec.Genre = mc.cbTagGenres;
  rec.Year = mc.edTagYear;
  rec.Comment = mc.meTagComment;
  rec.TrackNo = mc.edTagTrackNo;
  rec.TrackCount = mc.edTagTrackNo2;
  // Numbering follows list position: row 2 of a 10-row list gets "3" of "10", counting every row,
  // checked or not. A chapter row gets its chapter number and no count; with no valid row, both
  // are cleared.
  if (mc.chTagAutoNumbering) {
    if (bValidRow && !bChapter) {
      rec.TrackNo = QString::number(row + 1);
      rec.TrackCount = QString::number(list->RowCount());
    } else if (bChapter) {
      rec.TrackNo = QString::number(list->Value(row, colChapterNo).toInt());
      rec.TrackCount.clear();
    } else {
      rec.TrackNo.clear();
      rec.TrackCount.clear();
    }
  }
  if (mc.chTagAddEncoderInfo) {
    rec.EncodedBy = APP_TITLE + QStringLiteral(" - ") + APP_HOME_URL;
    rec.EncoderSettings = paramsAudio;
  }

  if (ext == QLatin1String(".MP3")) {
    switch (ap.MP3TagsToWrite) {
      case mttwID3v2:
        return WriteTags(output, rec, ttID3v2);
      case mttwBoth:
        // && stops at a failed ID3v1 write, so ID3v2 is then not tried and false is returned.
        return WriteTags(output, rec, ttID3v1) && WriteTags(output, rec, ttID3v2);
      default:
        return WriteTags(output, rec, ttID3v1);
    }
  }
  if (ext == QLatin1String(".AAC") || ext == QLatin1String(".M4A")) {
    switch (ap.AACTagsToWrite) {
      case attwAPE:
        return WriteTags(output, rec, ttAPEv2);
      case atteBoth:
        return WriteTags(output, rec, ttAPEv2) && WriteTags(output, rec, ttID3v2);
      default:
        return WriteTags(output, rec, ttID3v2);
    }
  }
  return WriteTags(output, rec, ttAutomatic);
}

QList<TPictureProblem> TransferMetadata(const QString& source, const QString& output, int row,
                                        const TMetadataControls& mc, const TFileListModel* list,
                                        const TAppParams& ap, const QString& paramsAudio) {
  QList<TPictureProblem> rejected;
  switch (mc.cbTagSettings) {
    case kTagSettingsCopy:
      CopyTags(source, output, ttAutomatic);
      break;
    case kTagSettingsNone:
      RemoveTags(output, ttAutomatic);
      break;
    case kTagSettingsAdd: {
      // 1 selects ID3v2 and 2 selects ID3v1. After AddTag the other version is removed, so the
      // output keeps just the selected one.
      const TTagType kind = mc.cbMP3TagsToWrite == 1 ? ttID3v2 : mc.cbMP3TagsToWrite == 2 ? ttID3v1 : ttAutomatic;
      CopyTags(source, output, kind, &rejected);
      AddTag(source, output, row, mc, list, ap, paramsAudio);
      if (mc.cbMP3TagsToWrite == 1) RemoveTags(output, ttID3v1);
      if (mc.cbMP3TagsToWrite == 2) RemoveTags(output, ttID3v2);
      break;
    }
    default:
      break;
  }
  // Only the add setting collects rejected pictures; the other settings return an empty list.
  return rejected;
}

}  // namespace sonarvo
