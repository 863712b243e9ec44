#pragma once
// The quick analysis: the MediaInfo library, loaded at run time from the located path and
// used through its C interface, fills or overrides fields of a TVideoFileInfo.
#include <QString>
#include <functional>

#include "media/video_file_info.h"

namespace sonarvo {

// MediaInfo's stream kinds.
enum TMediaInfoStreamKind : int {
  misGeneral = 0,
  misVideo = 1,
  misAudio = 2,
  misText = 3,
  misOther = 4,
  misImage = 5,
  misMenu = 6
};

// Loads the library once per process (thread-safe); later calls, with any path, reuse it.
// A failed load is not remembered, so a later call with a better path may still succeed.
// True when the library is loaded and every function the reader calls was found.
bool LoadMediaInfoLibrary(const QString& libraryPath);

// The library's own version text ("MediaInfoLib - v22.12"); empty when it cannot be loaded.
QString MediaInfoLibraryVersion(const QString& libraryPath);

// Opens fileName with the library and fills vfi. Leaves vfi unchanged when the library file
// is missing or does not load, when the media file is empty or unreadable, or when the
// library cannot open it. Without bWithReport the whole-file text (MediaInfoFull) is not made:
// the file list needs only the values, and the text costs a fifth of the time.
void ReadMediaInfo(const QString& fileName, const QString& libraryPath, TVideoFileInfo& vfi,
                   bool bWithReport = true);

// The text of one parameter: Get(kind, stream number, parameter name); empty when absent.
using TMediaInfoGet = std::function<QString(int kind, int number, const QString& name)>;
// Every rule that turns parameter texts into record fields (counts, general, video and audio
// streams, the single-stream bitrate); ReadMediaInfo feeds it from the library.
void ApplyMediaInfoValues(const TMediaInfoGet& get, TVideoFileInfo& vfi);

}  // namespace sonarvo
