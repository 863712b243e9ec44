#include "mainwindow/metadata_clipboard.h"

namespace sonarvo {

TTagRec CopyMetadataFields(const TMetadataControls& mc) {
  TTagRec rec;
  ClearTagRec(rec);
  rec.Artist = mc.edTagArtist;
  rec.Album = mc.edTagAlbum;
  rec.Title = mc.edTagTitle;
  rec.Genre = mc.cbTagGenres;
  rec.Year = mc.edTagYear;
  rec.Comment = mc.meTagComment;
  rec.TrackNo = mc.edTagTrackNo;
  rec.TrackCount = mc.edTagTrackNo2;
  return rec;
}

void PasteMetadataFields(const TTagRec& rec, TMetadataControls& mc) {
  mc.edTagArtist = rec.Artist;
  mc.edTagAlbum = rec.Album;
  mc.edTagTitle = rec.Title;
  mc.cbTagGenres = rec.Genre;
  mc.edTagYear = rec.Year;
  mc.meTagComment = rec.Comment;
  mc.edTagTrackNo = rec.TrackNo;
  mc.edTagTrackNo2 = rec.TrackCount;
}

void ClearMetadataFields(TMetadataControls& mc) { PasteMetadataFields(TTagRec{}, mc); }

}  // namespace sonarvo
