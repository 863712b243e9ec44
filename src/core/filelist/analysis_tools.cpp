/*
 * Builds the analysis callbacks used when files are added, one per analysis kind.
 */
#include "filelist/analysis_tools.h"

#include "conversion/metadata_tags.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/mediainfo_reader.h"

namespace sonarvo {

// Each lambda captures ap by reference, so ap must outlive the returned tools. FindFFmpeg and
// FindFFprobe run anew on every call.
TAnalysisTools RealAnalysisTools(TAppParams& ap) {
  return {[&ap](const QString& f, TVideoFileInfo& v) { ReadMediaInfo(f, ap.MediaInfoDll, v, false); },
          [&ap](const QString& f, TVideoFileInfo& v) { GetVideoFileInfo(f, FindFFmpeg(ap), v); },
          [&ap](const QString& f, TVideoFileInfo& v) { ReadMediaChapters(f, FindFFprobe(ap), v); },
          [](const QString& f, TTagRec& r) { return ReadTags(f, r); }};
}

}  // namespace sonarvo
