#pragma once
// The Metadata panel's Copy, Paste and Clear commands on the panel's eight fields: artist,
// album, title, genre, year, comment, track number and track count.
#include "config/settings_records.h"
#include "conversion/metadata_tags.h"

namespace sonarvo {

// The eight fields of the panel in a cleared tag record.
TTagRec CopyMetadataFields(const TMetadataControls& mc);
// The eight fields back into the panel; its lists and check boxes are left alone.
void PasteMetadataFields(const TTagRec& rec, TMetadataControls& mc);
// Empties the eight fields.
void ClearMetadataFields(TMetadataControls& mc);

}  // namespace sonarvo
