/*
 * Builds the text of the file information report. FileInfoReportInputFor derives the window's
 * parts from one analysis record: the label texts, the full path rebuilt from them, the
 * data-stream rows and the MediaInfo page. GetFileInfoReport then adds the FFprobe text, the tools
 * report and the loudness lines. GetInfoAsText assembles everything into sections that start with
 * a dashed line and joins them with CR LF. The loudness, data-stream, MediaInfo and FFprobe
 * sections appear only when their text is not empty, and the tools section always comes last.
 */
#include "media/file_info_report.h"

#include <QStringList>

#include "auxwindows/file_checksums.h"
#include "auxwindows/tools_info.h"
#include "conversion/console_runner.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/loudness.h"
#include "ui/message_text.h"

namespace sonarvo {

namespace {

const QString CRLF = QStringLiteral("\r\n");
// A row of 71 dashes opens every section after the header.
const QString SEPARATOR = QString(71, QLatin1Char('-'));

// No padding: the value follows the caption after one blank, and an empty value leaves the caption
// with a trailing blank.
QString Line(const QString& caption, const QString& value) { return caption + QLatin1Char(' ') + value; }

}  // namespace

TFileInfoReportInput FileInfoReportInputFor(const TVideoFileInfo& vfi) {
  TFileInfoReportInput in;
  in.Shown = GetGeneralInfoTexts(vfi);
  // Rebuilt from the directory and name labels rather than taken from vfi.FileName, so the report
  // names the same absolute path the window shows; no file name gives an empty path.
  in.FullFileName = vfi.FileName.isEmpty() ? QString() : FileNameFromLabels(in.Shown.Directory, in.Shown.FileName);
  in.Fresh = vfi;
  in.DataStreams = GetDataStreamRows(vfi);
  in.MediaInfoText = MediaInfoPageText(vfi.MediaInfoFull);
  return in;
}

QString GetInfoAsText(const TFileInfoReportInput& in) {
  const TFileInfoReportStrings& s = in.Strings;
  const TVideoFileInfo& vfi = in.Fresh;
  QStringList l;
  l << FormatMessageText(s.Report_Info, in.ProgramTitle) << in.HomePage;
  l << QString() << Line(s.Report_File, in.FullFileName) << QString();
  l << SEPARATOR << s.Report_GeneralInfo << QString();
  l << Line(s.lblFileSize, IntToStrEx(vfi.FileSize, QLatin1Char(' ')) + QStringLiteral(" bytes (") +
                               FileInfoSizeText(vfi.FileSize) + QLatin1Char(')'));
  // The size compared is the one the analysis recorded, not a fresh one from the disk.
  if (vfi.FileSize <= FILE_REPORT_CRC_LIMIT) {
    const TFileChecksums sums = ComputeFileChecksums(in.FullFileName, false);
    if (sums.bRead) l << QStringLiteral("CRC32: ") + Crc32Text(sums.Crc32);
  }
  l << Line(s.lblDuration, in.Shown.Duration) << Line(s.lblOverallBitrate, in.Shown.OverallBitrate)
    << Line(s.lblFormat, in.Shown.Format) << Line(s.lblEncodedApplication, in.Shown.EncodedApplication)
    << Line(s.lblNumberOfDataStreams, in.Shown.NumberOfDataStreams)
    << Line(s.lblNumberOfAudioStreams, in.Shown.NumberOfAudioStreams);

  // One block for each of the StoredAudioStreams(vfi) entries of AudioStreams, headed by its
  // number counted from 1.
  for (int i = 0; i < StoredAudioStreams(vfi); ++i) {
    const TAudioStreamTexts a = GetAudioStreamTexts(vfi.AudioStreams[size_t(i)]);
    l << QString() << SEPARATOR << Line(s.Report_AudioStream, QString::number(i + 1));
    // The report uses CodecPlain, the codec without its "(ID: ...)" suffix, which the window's
    // Codec text carries.
    l << Line(s.lblAudioCodec, a.CodecPlain) << Line(s.lblAudioProfile, a.Profile)
      << Line(s.lblAudioBitrate, a.Bitrate) << Line(s.lblChannels, a.Channels)
      << Line(s.lblSamplingRate, a.SamplingRate) << Line(s.lblBitsPerSample, a.BitsPerSample)
      << Line(s.lblAudioFrames, a.Samples) << Line(s.lblVideoDelay, a.VideoDelay)
      << Line(s.lblAudioLanguage, a.Language) << Line(s.lblAudioStreamSize, a.StreamSize)
      << Line(s.lblAudioEncodedLibrary, a.EncodedLibrary) << Line(s.lblAudioStreamIndex, a.StreamIndex);
  }

  if (!in.LoudnessText.isEmpty())
    l << QString() << SEPARATOR << QStringLiteral("LOUDNESS   (ITU-R BS.1770-4)") << QString() << in.LoudnessText;

  if (!in.DataStreams.isEmpty()) {
    l << QString() << SEPARATOR << s.Report_DataStreams + QStringLiteral("   (FFmpeg)");
    for (qsizetype i = 0; i < in.DataStreams.size(); ++i)
      l << QStringLiteral("  %1: ").arg(i + 1, 2) + in.DataStreams[i].Name + QStringLiteral(" - ") +
               in.DataStreams[i].Details;
  }
  if (!in.MediaInfoText.isEmpty()) l << QString() << SEPARATOR << QStringLiteral("MediaInfo") << QString() << in.MediaInfoText;
  if (!in.FFprobeText.isEmpty()) l << QString() << SEPARATOR << QStringLiteral("FFprobe") << QString() << in.FFprobeText;
  // The tools section has no emptiness check and always ends the report; join leaves no break
  // after its last line.
  l << QString() << SEPARATOR << QStringLiteral("TOOLS INFO") << QString() << in.ToolsReport;
  return l.join(CRLF);
}

QString LoudnessReportText(const QString& ffmpeg, const TVideoFileInfo& vfi) {
  // No stored audio stream or no file name: no loudness section at all.
  if (StoredAudioStreams(vfi) < 1 || vfi.FileName.isEmpty()) return QString();
  // The measurement decodes the whole stream: hours of audio would keep the report (and the
  // window's Save) waiting for minutes.
  if (vfi.Duration > LOUDNESS_REPORT_MAX_MS)
    return Line(QStringLiteral("Integrated loudness:"), QStringLiteral("not measured (longer than %1 hours)").arg(LOUDNESS_REPORT_MAX_MS / 3600000));
  const TAudioStreamInfo& a = vfi.AudioStreams[0];
  // Unknown channel count and sample rate fall back to 2 channels and 48000 Hz for the meter.
  const int channels = StreamChannelCount(a) > 0 ? StreamChannelCount(a) : 2;
  const int rate = a.SamplingRate > 0 ? a.SamplingRate : 48000;
  std::unique_ptr<TLoudnessMeter> meter;
  try {
    // "-map 0:a:0" limits the measurement to the first audio stream, matching the AudioStreams[0]
    // values used for the meter.
    meter = MeasureLoudness(ffmpeg, {QStringLiteral("-i"), vfi.FileName},
                            {QStringLiteral("-map"), QStringLiteral("0:a:0")}, channels, rate, a.ChannelLayout);
  } catch (const EOSError&) {
    return QString();  // no FFmpeg to measure with: the report goes without these lines
  }
  // No meter means no result to print, so the section is left out just as it is when FFmpeg cannot
  // start.
  if (!meter) return QString();
  const TLoudness r = meter->Result();
  QStringList l;
  l << Line(QStringLiteral("Integrated loudness:"),
            r.bValid ? QString::number(r.Integrated, 'f', 1) + QStringLiteral(" LUFS")
                     : QStringLiteral("none (silent or shorter than 400 ms)"));
  l << Line(QStringLiteral("Loudness range:"), QString::number(r.Range, 'f', 1) + QStringLiteral(" LU"));
  // A peak of 0 is printed as "-inf dBTP" without calling TruePeakDb.
  l << Line(QStringLiteral("True peak:"), r.TruePeak > 0 ? QString::number(r.TruePeakDb(), 'f', 1) + QStringLiteral(" dBTP")
                                                         : QStringLiteral("-inf dBTP"));
  return l.join(CRLF);
}

QString GetFileInfoReport(const QString& fileName, const TAppParams& ap) {
  // The analysis comes first, because FFprobe, the loudness measurement and the CRC32 all work
  // from the path and values it yields.
  TFileInfoReportInput in = FileInfoReportInputFor(GetVideoFileInfo(fileName, ap.ffmpeg));
  TFFProbe probe;
  // The result of ReadFile is not checked: without ffprobe or the file, the empty probe still
  // prints its "FORMAT" and "STREAMS (0)" headings, so the FFprobe section is always present.
  probe.ReadFile(ap.ffprobe, in.FullFileName);
  in.FFprobeText = probe.AsText(QStringLiteral("  "));
  in.ToolsReport = GetToolsInfo(ap, FILE_REPORT_TOOLS_LABEL_WIDTH);
  in.LoudnessText = LoudnessReportText(ap.ffmpeg, in.Fresh);
  return GetInfoAsText(in);
}

}  // namespace sonarvo
