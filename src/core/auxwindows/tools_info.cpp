/*
 * Builds the plain-text tools report. For each tool path it writes a block of right-aligned label
 * lines with the file's path, size, CRC-32 and SHA-1, plus the binary type and version strings
 * from ReadBinaryType. It then adds the same block for each FFmpeg shared library beside ffmpeg.
 * Each block ends with a dashed rule, and lines are joined with CRLF.
 */
#include "auxwindows/tools_info.h"

#include <QDir>
#include <QFileInfo>

#include "auxwindows/binary_type.h"
#include "auxwindows/file_checksums.h"
#include "media/video_file_info.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

const QString CRLF = QStringLiteral("\r\n");
// SEP starts with CRLF so each block ends on a rule line of 83 dashes.
const QString SEP = CRLF + QString(83, QLatin1Char('-'));

}  // namespace

QString ReportLine(const QString& label, const QString& value, int labelWidth) {
  return label.rightJustified(labelWidth, QLatin1Char(' ')) + QLatin1Char(' ') + value;
}

QString FileSizeReportText(int64_t size) {
  return IntToStrEx(size, QLatin1Char(' ')) + QStringLiteral(" bytes (") + FileSizeToStr(size) + QLatin1Char(')');
}

QString ToolFileInfo(const QString& path, int labelWidth) {
  if (!FileExists(path)) return {};
  const QFileInfo fi(path);
  // A negative size is shown as 0.
  const int64_t size = fi.size() > 0 ? fi.size() : 0;
  const TFileChecksums sums = ComputeFileChecksums(path);
  QStringList lines;
  lines << ReportLine(QStringLiteral("File name:"), path, labelWidth)
        << ReportLine(QStringLiteral("File size:"), FileSizeReportText(size), labelWidth)
        << ReportLine(QStringLiteral("File CRC32:"), Crc32Text(sums.Crc32), labelWidth);
  // SHA-1 appears only when the file was read to its end; the CRC-32 line is written even when the
  // read failed.
  if (sums.bRead) lines << ReportLine(QStringLiteral("File SHA-1:"), sums.Sha1, labelWidth);
  const TBinaryTypeInfo bt = ReadBinaryType(path);
  if (bt.bValid) lines << ReportLine(QStringLiteral("Binary type:"), BinaryTypeText(bt), labelWidth);
  if (bt.bHasVersion) {
    lines << ReportLine(QStringLiteral("Product version:"), bt.ProductVersion, labelWidth)
          << ReportLine(QStringLiteral("File version:"), bt.FileVersion, labelWidth)
          << ReportLine(QStringLiteral("File description:"), bt.FileDescription, labelWidth);
  }
  return lines.join(CRLF);
}

QStringList FFmpegLibraryFiles(const QString& dir) {
  // Each group pairs its Windows and Linux masks, so one sorted listing mixes both within a group
  // while the groups keep this order.
  static const QStringList groups[] = {
      {QStringLiteral("av*.dll"), QStringLiteral("libav*.so*")},
      {QStringLiteral("sw*.dll"), QStringLiteral("libsw*.so*")},
      {QStringLiteral("post*.dll"), QStringLiteral("libpost*.so*")},
  };
  QStringList files;
  if (dir.isEmpty()) return files;
  const QDir d(dir);
  for (const QStringList& masks : groups) {
    const QFileInfoList found =
        d.entryInfoList(masks, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : found) files << fi.filePath();
  }
  return files;
}

QString GetToolsInfo(const TAppParams& ap, int labelWidth) {
  QString s;
  s += QStringLiteral("FFmpeg") + CRLF + ToolFileInfo(ap.ffmpeg, labelWidth) + SEP;
  s += CRLF + QStringLiteral("FFplay") + CRLF + ToolFileInfo(ap.ffplay, labelWidth) + SEP;
  s += CRLF + QStringLiteral("FFprobe") + CRLF + ToolFileInfo(ap.ffprobe, labelWidth) + SEP;
  s += CRLF + QStringLiteral("MediaInfo") + CRLF + ToolFileInfo(ap.MediaInfoDll, labelWidth) + SEP;
  // An empty ffmpeg path is refused first because QFileInfo of an empty path would yield the
  // working directory; without a usable folder the library section is left out.
  if (ap.ffmpeg.isEmpty()) return s;
  const QString dir = QFileInfo(ap.ffmpeg).absolutePath();
  if (!QFileInfo(dir).isDir()) return s;
  s += CRLF + QStringLiteral("FFMPEG LIBRARIES") + CRLF;
  // Each library block begins with CRLF after the previous rule; a file that vanished after
  // listing yields an empty block between rules.
  for (const QString& lib : FFmpegLibraryFiles(dir)) s += CRLF + ToolFileInfo(lib, labelWidth) + SEP;
  return s;
}

}  // namespace sonarvo
