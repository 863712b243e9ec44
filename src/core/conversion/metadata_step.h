#pragma once
// Tags after a successful MP3 conversion or stream extraction: copied from the source,
// written from the Metadata panel, or removed, with the tag kinds the user chose.
#include <QString>

#include "config/app_params.h"
#include "config/settings_records.h"

namespace sonarvo {

class TFileListModel;

// The Metadata panel's record for one output: "<FILE_NAME>" in the title, the chapter
// title, auto numbering and the encoder info; written by the output's extension.
bool AddTag(const QString& source, const QString& output, int row, const TMetadataControls& mc,
            const TFileListModel* list, const TAppParams& ap, const QString& paramsAudio);

// The metadata step of a job, by cbTagSettings (copy, custom, none).
void TransferMetadata(const QString& source, const QString& output, int row, const TMetadataControls& mc,
                      const TFileListModel* list, const TAppParams& ap, const QString& paramsAudio);

}  // namespace sonarvo
