#pragma once
// The file information report ("_info.txt"): general info, every audio stream, FFmpeg's stream
// lines, MediaInfo's and FFprobe's reports and the tools report, as one text with CR LF breaks.
#include <QList>
#include <QString>

#include "config/app_params.h"
#include "media/file_info_texts.h"
#include "media/video_file_info.h"

namespace sonarvo {

// Files above this size get no CRC32 line: reading them would hold up the report too long.
constexpr int64_t FILE_REPORT_CRC_LIMIT = 314572800;  // 300 MiB

inline const QString FILE_REPORT_PROGRAM_TITLE = APP_TITLE;

struct TFileInfoReportInput {
  QString FullFileName;               // the file, as rebuilt from the window's top labels
  TVideoFileInfo Fresh;               // a fresh analysis of that file (audio stream blocks)
  TGeneralInfoTexts Shown;            // the general-info labels as the window shows them
  QList<TDataStreamRow> DataStreams;  // the rows of the data-stream table
  QString MediaInfoText;              // the MediaInfo page
  QString FFprobeText;                // FFprobe's report as text
  QString ToolsReport;                // the tools report with 20-character labels
  QString LoudnessText;               // LoudnessReportText of the first audio stream; empty: none
  QString ProgramTitle = FILE_REPORT_PROGRAM_TITLE;
  QString HomePage = APP_HOME_URL;
  TFileInfoReportStrings Strings;
};

// The input for a window that shows vfi (its labels, table and MediaInfo page come from the same
// record): FullFileName, Fresh, Shown, DataStreams and MediaInfoText are filled from it.
TFileInfoReportInput FileInfoReportInputFor(const TVideoFileInfo& vfi);

// The report text. Reads the file once for its CRC-32 when it is at most FILE_REPORT_CRC_LIMIT
// bytes long (by the analysed size); a file that cannot be read gets no CRC32 line.
QString GetInfoAsText(const TFileInfoReportInput& in);

// The loudness lines of the report: integrated loudness, loudness range and true peak of the
// first audio stream, measured with ffmpeg ("Integrated loudness: -23.0 LUFS"); a signal
// without loudness says so. Empty when the file has no audio or cannot be decoded. A file
// longer than LOUDNESS_REPORT_MAX_MS is not measured, and one line says so.
constexpr int32_t LOUDNESS_REPORT_MAX_MS = 4 * 3600 * 1000;
QString LoudnessReportText(const QString& ffmpeg, const TVideoFileInfo& vfi);

// The whole report for fileName without a window: analyses it with GetVideoFileInfo (ffmpeg of ap,
// MediaInfo from AppParams.MediaInfoDll), reads FFprobe's report (ffprobe of ap, two-blank
// indentation) and appends the tools report of ap. The tools must already be located. Raises
// EOSError only when a tool cannot be started.
QString GetFileInfoReport(const QString& fileName, const TAppParams& ap);

}  // namespace sonarvo
