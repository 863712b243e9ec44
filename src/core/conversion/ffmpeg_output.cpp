/*
 * Reads FFmpeg's console lines. ParseFFmpegProgress walks them backwards and hands each progress
 * line to ParseProgressLine, whose fields overwrite the earlier ones, then turns the elapsed time
 * into a percentage of the job's duration. OutputWriteFailed looks for write errors.
 * FilterConsoleOutput drops blank lines and the lines IsNoise matches against kNoise, except
 * FFmpeg's reason for rejecting an input.
 */
#include "conversion/ffmpeg_output.h"

#include <algorithm>

#include "config/ini_file.h"
#include "media/banner_parser.h"
#include "media/number_text.h"
#include "media/video_file_info.h"

namespace sonarvo {

namespace {

// With bPrefix the line must start with Text, case ignored; otherwise it must contain Text,
// case-sensitively, and also contain Also when that is set.
struct TNoisePattern {
  bool bPrefix;
  const char* Text;
  const char* Also;  // a second text the entry must contain too, or null
};

// Banner lines and messages that say nothing about why a job failed.
const TNoisePattern kNoise[] = {
    {true, "FFmpeg version", nullptr},
    {true, "  configuration:", nullptr},
    {true, "  libavutil ", nullptr},
    {true, "  libavcodec ", nullptr},
    {true, "  libavformat ", nullptr},
    {true, "  libavdevice ", nullptr},
    {true, "  libswscale", nullptr},
    {true, "  libpostproc", nullptr},
    {true, "  built on ", nullptr},
    {true, "  built with ", nullptr},  // FFmpeg 5.x: "  built with gcc 12 (Debian 12.2.0-14)"
    {true, "  libavcore ", nullptr},
    {true, "  libavfilter ", nullptr},
    {true, "  libswresample ", nullptr},
    {true, "Unable to parse option value", nullptr},
    {true, "Multiple frames in a packet from stream", nullptr},
    {true, "[mpeg4 @ 01478BD0]", nullptr},
    {true, "-async is forwarded", nullptr},
    {false, "Note: libopencore_amrnb supports dtx", nullptr},
    {false, "h263 @", "warning, clipping"},
    {false, "The requested thread algorithm is not supported with this thread library.", nullptr},
    {false, "Buffering several frames is not supported. Please consume all available", nullptr},
    {false, "Warning, extension is not", nullptr},
    {false, "vcd", "buffer underflow"},
    {false, "mpeg4", "Error at MB:"},
    {false, "mpeg4", "concealing"},
    {false, "ff asf skip", nullptr},
    {false, "ff asf bad header", nullptr},
    {false, "freeing incomplete packet size", nullptr},
    {false, "Last message repeated", nullptr},
    {false, "Invalid and inefficient vfw-avi packed B frames detected", nullptr},
    {false, "mpeg @", "Invalid timestamps"},
    {false, "100 buffers queued in output stream", nullptr},
    {true, "Press [q] to stop", nullptr},
    {false, "Invalid data found when processing input", nullptr},
    {false, "Header missing", nullptr},
    {false, "start time is not set in estimate_timings_from_pts", nullptr},
    {false, "Consider increasing the value for the", nullptr},
    {false, "mpegts", "hdmv_pgs_subtitle"},
    {false, "Application provided invalid, non monotonically increasing", nullptr},
    {false, "Non-monotonous DTS in output stream", nullptr},
    {false, "Queue input is backward in time", nullptr},
    {false, "Not yet implemented in FFmpeg, patches welcome", nullptr},
    {false, "Update your FFmpeg version to the newest one from Git", nullptr},
    {false, "amrnb", "Corrupt bitstream"},
    {false, "Using AVStream.codec to pass codec parameters to muxers is deprecated", nullptr},
    {false, "warning", "dct coefficients to"},
    {false, "video_delay is larger in decoder than demuxer 1 > 0.", nullptr},
    {false, "If you want to help, upload a sample", nullptr},
    {false, "overread", "enddists:"},
    {false, "pts has no value", nullptr},
};

// FFmpeg's reason for giving up on an input stays in the error log:
//   /music/x.wma: Invalid data found when processing input
// The same words from a decoder about a single packet (the file still converts) are noise:
//   Error while decoding stream #0:0: Invalid data found when processing input
//   [wmav2 @ 0x55d3e7f17300] Invalid data found when processing input
bool IsInputFailureReason(const QString& entry) {
  return entry.contains(QLatin1String("Invalid data found when processing input")) &&
         !entry.startsWith(QLatin1Char('[')) && !entry.startsWith(QLatin1String("Error while decoding stream"));
}

bool IsNoise(const QString& entry) {
  // Checked before the patterns, because the kNoise entry "Invalid data found when processing
  // input" would otherwise drop the input's failure reason too.
  if (IsInputFailureReason(entry)) return false;
  for (const TNoisePattern& p : kNoise) {
    // Compared as Latin-1 views: a string made of each pattern for each line cost more than the
    // comparisons.
    const QLatin1String text(p.Text);
    if (p.bPrefix) {
      if (entry.startsWith(text, Qt::CaseInsensitive)) return true;
    } else if (entry.contains(text) && (!p.Also || entry.contains(QLatin1String(p.Also)))) {
      return true;
    }
  }
  return false;
}

}  // namespace

void ParseProgressLine(const QString& line, TFFmpegProgress& p) {
  // Everything after "speed=" up to the line's end is taken, so speed has to be the line's last
  // field.
  int at = line.indexOf(QLatin1String("speed="));
  if (at >= 0) p.SpeedText = line.mid(at + 6).trimmed();

  at = line.indexOf(QLatin1String("bitrate="));
  if (at >= 0) {
    // For "bitrate= 128.5kbits/s speed=65.3x" this gives "128.5 kbits/s", because the cut at
    // "kbits/s" drops the speed field. A value without the unit ("N/A speed=2.4x") keeps the rest
    // of the line.
    QString b = line.mid(at + 8).trimmed();
    const int k = b.indexOf(QLatin1String("kbits/s"));
    if (k >= 0) b = b.left(k) + QStringLiteral(" kbits/s");
    p.BitrateText = b;
  }

  // The size is searched only before "time=", so its text ends there. Without "time=" indexOf
  // gives -1, and left(-1) returns the whole line.
  const QString beforeTime = line.left(line.indexOf(QLatin1String("time=")));
  at = beforeTime.indexOf(QLatin1String("size="));
  if (at >= 0) {
    p.SizeText = beforeTime.mid(at + 5).trimmed();
    QString n = p.SizeText;
    const int kb = n.indexOf(QLatin1String("kB"));
    if (kb >= 0) n.remove(kb, 2);
    int kbytes = 0;
    // "512kB" becomes 512 × 1024 = 524288 bytes for FileSizeToStr. "N/A" fails the conversion and
    // is shown as written.
    if (TryStrToInt(n, kbytes)) p.SizeText = FileSizeToStr(static_cast<int64_t>(kbytes) * 1024);
  }

  at = line.indexOf(QLatin1String("time="));
  if (at >= 0) {
    const QString rest = line.mid(at + 5).trimmed();
    const int blank = rest.indexOf(QLatin1Char(' '));
    // A time at the very end of the line, with no blank after it, is not read.
    if (blank >= 0) {
      p.TimeText = rest.left(blank);
      p.ElapsedSec = RoundHalfEven(TimeStrToSeconds(p.TimeText));
    }
  }
}

TFFmpegProgress ParseFFmpegProgress(const QStringList& console, int64_t durationSec) {
  TFFmpegProgress p;
  // Fields that the earliest progress line lacks keep the values a later line set.
  for (qsizetype i = console.size() - 1; i >= 0; --i) {
    const QString& entry = console[i];
    // A single such line anywhere returns a result with bFrozen set, dropping the values parsed so
    // far and leaving Percent at 0.
    if (entry.startsWith(QLatin1String("Multiple frames in a packet from stream"), Qt::CaseInsensitive)) {
      TFFmpegProgress frozen;
      frozen.bFrozen = true;
      return frozen;
    }
    if (entry.contains(QLatin1String("time=")) && entry.contains(QLatin1String("size="))) {
      p.bFound = true;
      ParseProgressLine(entry, p);
    }
  }
  int64_t percent = 0;
  // For example, 45 s elapsed of 180 s gives 25. Elapsed time past the duration is clamped to 100.
  // An unknown duration, or no time read (ElapsedSec -1), leaves 0.
  if (durationSec > 0 && p.ElapsedSec > 0)
    percent = RoundHalfEven(static_cast<double>(p.ElapsedSec) * 100.0 / static_cast<double>(durationSec));
  p.Percent = static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
  return p;
}

bool OutputWriteFailed(const QStringList& console) {
  static const char* const kWriteErrors[] = {"av_interleaved_write_frame(): ", "Error writing trailer of ",
                                             "Error closing file "};
  // Only each line's start is compared, so the output path and the system message after the text
  // do not matter.
  for (const QString& entry : console)
    for (const char* e : kWriteErrors)
      if (entry.startsWith(QLatin1String(e))) return true;
  return false;
}

void FilterConsoleOutput(QStringList& console) {
  // The loop walks backwards so that removeAt does not shift the entries still to be checked.
  for (qsizetype i = console.size() - 1; i >= 0; --i)
    if (console[i].trimmed().isEmpty() || IsNoise(console[i])) console.removeAt(i);
}

}  // namespace sonarvo
