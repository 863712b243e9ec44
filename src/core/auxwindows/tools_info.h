#pragma once
// The tools information report: path, size, checksums, binary type and version strings of
// ffmpeg, ffplay, ffprobe, the MediaInfo library and the FFmpeg shared libraries beside ffmpeg.
#include <QString>
#include <QStringList>

#include "config/app_params.h"

namespace sonarvo {

constexpr int TOOLS_INFO_LABEL_WIDTH = 18;       // the tools window
constexpr int FILE_REPORT_TOOLS_LABEL_WIDTH = 20;  // inside the file information report

// label right-aligned to width, one blank, value.
QString ReportLine(const QString& label, const QString& value, int labelWidth);

// "65 123 456 bytes (62.11 MB)"
QString FileSizeReportText(int64_t size);

// The block for one file, lines joined by CRLF; empty when path names no regular file.
QString ToolFileInfo(const QString& path, int labelWidth = TOOLS_INFO_LABEL_WIDTH);

// The FFmpeg shared libraries directly in dir: for each group (av, sw, post) in this order, the
// Windows DLLs and the Linux shared objects of that group, in name order regardless of case.
// Symbolic links (libavcodec.so -> libavcodec.so.59) are left out so each library shows once.
QStringList FFmpegLibraryFiles(const QString& dir);

// The whole report from the tool paths of ap, with CRLF line breaks.
QString GetToolsInfo(const TAppParams& ap, int labelWidth = TOOLS_INFO_LABEL_WIDTH);

}  // namespace sonarvo
