#pragma once
#include "config/app_params.h"
#include "filelist/file_adder.h"

namespace sonarvo {

// The machine's own analysers for adding files: MediaInfo for the quick analysis, FFmpeg's
// banner plus MediaInfo for the full one, ffprobe for chapters and TagLib for tags, each with
// the tool that ap locates at the moment it runs.
TAnalysisTools RealAnalysisTools(TAppParams& ap);

}  // namespace sonarvo
