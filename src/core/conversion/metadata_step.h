#pragma once
// Tags after a successful MP3 conversion or stream extraction: copied from the source,
// written from the Metadata panel, or removed, with the tag kinds the user chose.
#include <QList>
#include <QString>

#include "config/app_params.h"
#include "config/settings_records.h"
#include "conversion/tag_pictures.h"

namespace sonarvo {

class TFileListModel;

// The Metadata panel's record for one output: "<FILE_NAME>" in the title, the chapter
// title, auto numbering and the encoder info; written by the output's extension.
bool AddTag(const QString& source, const QString& output, int row, const TMetadataControls& mc,
            const TFileListModel* list, const TAppParams& ap, const QString& paramsAudio);

// The metadata step of a job, by cbTagSettings (copy, custom, none); pictures go with the
// tags. Returns the source's pictures that were left out (damaged or too large) when the
// user asked for custom metadata, so the run can say so; in the other modes nothing.
QList<TPictureProblem> TransferMetadata(const QString& source, const QString& output, int row,
                                        const TMetadataControls& mc, const TFileListModel* list,
                                        const TAppParams& ap, const QString& paramsAudio);

}  // namespace sonarvo
