#pragma once
// The lines "ffmpeg -i FILE" prints about its input, made in this process by the libavformat
// the program is linked with: the same probe, the same channel-layout guess and the same
// av_dump_format, without starting a program for every file. Parsed by the banner parser as
// FFmpeg's own output is.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sonarvo {

// From "Input #0, ..." on (FFmpeg's version lines are not part of it); an input that cannot be
// opened gives FFmpeg's message "FILE: Invalid data found when processing input".
QStringList LavfBannerLines(const QString& fileName);
// The same for an input held in memory, named name in the lines.
QStringList LavfBannerLines(const QByteArray& data, const QString& name);

// The runtime versions of the linked libavutil, libavcodec and libavformat, "57.28.100" each.
QStringList LinkedLibraryVersions();

// The runtime versions an FFmpeg program reports in its "-version" lines
// ("libavformat    59. 27.100 / 59. 27.100": the one after the slash), in the same order;
// empty entries for libraries it does not name.
QStringList ReportedLibraryVersions(const QStringList& versionLines);

// Whether ffmpegPath uses the libraries this program is linked with, so that the analysis may
// run in this process. Asked of the program once ("-version") per program file and kept
// (ToolOutput).
bool SameLibrariesAs(const QString& ffmpegPath);
// Starts that question in the background, so that SameLibrariesAs need not wait for it.
void PrefetchLibraryVersions(const QString& ffmpegPath);

}  // namespace sonarvo
