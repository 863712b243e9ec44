/*
 * Moves the panel's eight text fields to and from a tag record through one table of member-pointer
 * pairs. Copy, paste and clear all walk that same table, so adding a row to it changes all three
 * together.
 */
#include "mainwindow/metadata_clipboard.h"

namespace sonarvo {

namespace {

// The panel's fields and where the clipboard keeps each.
struct TFieldPair {
  QString TMetadataControls::*Panel;
  QString TTagRec::*Clip;
};

constexpr TFieldPair kFields[] = {
    {&TMetadataControls::edTagArtist, &TTagRec::Artist},    {&TMetadataControls::edTagAlbum, &TTagRec::Album},
    {&TMetadataControls::edTagTitle, &TTagRec::Title},      {&TMetadataControls::cbTagGenres, &TTagRec::Genre},
    {&TMetadataControls::edTagYear, &TTagRec::Year},        {&TMetadataControls::meTagComment, &TTagRec::Comment},
    {&TMetadataControls::edTagTrackNo, &TTagRec::TrackNo},  {&TMetadataControls::edTagTrackNo2, &TTagRec::TrackCount},
};

}  // namespace

TTagRec CopyMetadataFields(const TMetadataControls& mc) {
  TTagRec rec;
  // The record is cleared first, so its fields outside the table hold cleared values.
  ClearTagRec(rec);
  for (const TFieldPair& f : kFields) rec.*f.Clip = mc.*f.Panel;
  return rec;
}

void PasteMetadataFields(const TTagRec& rec, TMetadataControls& mc) {
  for (const TFieldPair& f : kFields) mc.*f.Panel = rec.*f.Clip;
}

// Pastes a default-constructed record, so each panel field takes that record's default value.
void ClearMetadataFields(TMetadataControls& mc) { PasteMetadataFields(TTagRec{}, mc); }

}  // namespace sonarvo
