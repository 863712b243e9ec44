// sonarvo-cli: the headless front end for scripts and servers. The same switches as the
// desktop program's command line, the same core run, progress and errors on the terminal.
#include <QCoreApplication>
#include <QStringDecoder>
#include <QTextStream>

#include "auxwindows/tools_info.h"
#include "config/app_params.h"
#include "conversion/console_runner.h"
#include "media/file_info_report.h"
#include "platform/paths.h"
#include "run_command.h"

using namespace sonarvo;

// Takes the stream as a parameter so that the same text can go to stdout for an explicit --help
// (status 0) or to stderr when the program was started with no arguments (status 2).
static void PrintHelp(QTextStream& out) {
  out << "Usage: sonarvo-cli [SWITCHES] FILE|FOLDER|LIST.lst ...\n"
         "       sonarvo-cli --info FILE | --tools-info | --tools | --help | --version\n"
         "\n"
         "Converts the named files (WMA, WMV and ASF; any media file with -ALLMEDIA or when\n"
         "AcceptAllMediaFiles=1 is set in Sonarvo.ini) with the settings of the last-used profile, then\n"
         "Sonarvo.ini, then the switches. Neither file is written. A folder adds the files below it,\n"
         "down to 20 levels, in name order. Outputs are MP3, WAV, the original stream, AAC (.m4a),\n"
         "Opus, Vorbis (.ogg) or FLAC. Tags and cover pictures are copied as Sonarvo.ini says.\n"
         "\n"
         "Switches (any letter case):\n"
         "  -PROFILE=NAME        load profiles/NAME.ini (or a profile file path); -PROFILE=Default\n"
         "  -FORMAT=MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC   the output format (COPY: the original stream)\n"
         "  -BITRATE=N           kbit/s: MP3 8 to 320 (its standard bitrates), AAC 32 to 320, Opus 6 to\n"
         "                       510, Vorbis 32 to 500 (average bitrate)\n"
         "  -QUALITY=N           MP3 VBR level 0 to 9, Vorbis quality -1 to 10, FLAC compression level\n"
         "                       0 to 12; -FORMAT, -BITRATE and -QUALITY apply over the profile, and a\n"
         "                       value the format does not take converts nothing (exit status 2)\n"
         "  -REPLAYGAIN=OFF|TRACK|ALBUM   ReplayGain 2.0 tags (reference -18 LUFS) measured by\n"
         "                       BS.1770-4: per track, or per track and album (an album: the files of\n"
         "                       one folder with one Album tag; the chapters of one file). MP3, AAC,\n"
         "                       Opus (R128_TRACK_GAIN), Vorbis and FLAC; WAV and COPY get none\n"
         "  -NORMALIZE=LUFS      normalise each file to LUFS (e.g. -16; at most 0), one gain per file,\n"
         "                       per album with -REPLAYGAIN=ALBUM; lowered to keep the true peak under\n"
         "  -TRUEPEAK=dBTP       this ceiling (default -1, at most 0)\n"
         "  -OUTDIR=DIR          write the outputs into DIR (created when missing; ~/ is the home folder)\n"
         "  -OUTFILE=NAME        name of the output file\n"
         "  -KEEPTREE            keep the folder structure: a file found in a named folder goes to the\n"
         "                       same subfolder below the output folder (-OUTDIR or Sonarvo.ini's)\n"
         "  -ALLMEDIA            accept every media type, not only WMA, WMV and ASF\n"
         "  -OVERWRITE=RENAME|OVERWRITE|SKIP   what to do when an output exists (also 0, 1, 2)\n"
         "  -SILENT[=0|1|2]      2: no error log on stderr\n"
         "  -JOBS=N              convert N files at once (1 to 16); 0 is Auto, one per processor, and\n"
         "                       the default unless ParallelJobs=N is set in Sonarvo.ini\n"
         "  -NOSPLIT             never split one long file (WAV, FLAC, MP3) over the idle jobs;\n"
         "                       also SplitLongFiles=0 in Sonarvo.ini\n"
         "  -FFMPEG=PATH  -FFPLAY=PATH  -MEDIAINFO=PATH  -TOOLS=DIR   tools to use\n"
         "  --save-script=FILE   write a shell script with the FFmpeg commands instead of converting\n"
         "  --shard=K/N          convert part K of N only: the K-th file of the list, then every N-th\n"
         "                       after it (a split file's chapters go with it), so that N machines\n"
         "                       given the same arguments share one collection; the other files are\n"
         "                       not read; a part with no files exits with 0\n"
         "  --report=FILE        write a line per job to FILE as the job ends: input, output, status\n"
         "                       and seconds (e.g. 12.34), as the lines on stdout; the file is\n"
         "                       emptied at the start, and the reports of all parts join with cat\n"
         "\n"
         "  Example: sonarvo-cli -ALLMEDIA -KEEPTREE -OUTDIR=~/mp3 ~/Music\n"
         "           sonarvo-cli -FORMAT=OPUS -BITRATE=96 -OUTDIR=~/phone ~/Music/*.wma\n"
         "           sonarvo-cli --shard=2/8 --report=/shared/r2.tsv -OVERWRITE=SKIP -KEEPTREE \\\n"
         "             -OUTDIR=/shared/mp3 /shared/Music\n"
         "\n"
         "  --info FILE   show the file information report of FILE\n"
         "  --tools-info  show size, checksums, binary type and version of each tool\n"
         "  --tools       show where ffmpeg, ffplay, ffprobe and libmediainfo were found, and\n"
         "                where the settings file and the shipped files are\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "On a terminal a live display shows each running job and the time left for the whole run.\n"
         "Without a terminal each finished job is one line on stdout, in the order the jobs end:\n"
         "input, output and status separated by tabs. In the names a backslash is written \\\\, a tab\n"
         "\\t, a line feed \\n and a carriage return \\r, so that every job is exactly one line.\n"
         "\n"
         "Outputs are written under a hidden temporary name (.NAME.part.EXT) and get their name only\n"
         "when the job succeeded: a failed or interrupted job leaves no output behind.\n"
         "\n"
         "Exit status: 0 every job converted or skipped, 1 a job or an input failed (or a report line\n"
         "could not be written), 2 nothing could run (also a bad --shard or a report that cannot be\n"
         "written), 130 interrupted (Ctrl+C, SIGTERM or SIGHUP end the running jobs cleanly; a second\n"
         "one ends FFmpeg at once).\n";
}

// The reports break lines with CR LF like the files the program saves; a terminal wants LF.
static QString ToTerminalLines(const QString& report) {
  // A copy is needed because replace works in place and the report arrives as a const reference;
  // for example "a\r\nb\r\n" becomes "a\nb\n".
  QString s = report;
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The informational switches are checked in a fixed order (help, version, tools, info, tools-info)
// and the first one found ends the program; only when none is present do the decoded arguments and
// the undecodable raw ones go to the conversion run.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  // Names are UTF-8 here; an argument that is not cannot name its file once decoded, and is
  // reported as a failed input instead of "no such file".
  QStringList args;
  QList<QByteArray> notUtf8;
  for (int i = 1; i < argc; ++i) {
    // A fresh stateless decoder per argument keeps an error or a partial sequence in one argument
    // from carrying into the next, so hasError speaks for this argument alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString a = utf8.decode(QByteArrayView(argv[i]));
    if (utf8.hasError())
      notUtf8 << QByteArray(argv[i]);
    else
      args << a;
  }
  // Help is shown when nothing at all was given, or when -h or --help appears anywhere among the
  // decodable arguments; arguments that are all undecodable skip this and reach the conversion
  // run.
  if ((args.isEmpty() && notUtf8.isEmpty()) || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    // Here an empty list means no arguments at all, because --help cannot be in an empty list.
    // That is a usage error, so the help goes to stderr with status 2, as for "nothing could run".
    if (args.isEmpty()) {
      QTextStream err(stderr);
      PrintHelp(err);
      return 2;
    }
    PrintHelp(out);
    return 0;
  }
  // Checked after help, so "--help --version" prints the help.
  if (args.contains(QStringLiteral("--version"))) {
    out << "sonarvo-cli " << SONARVO_VERSION << "\n";
    return 0;
  }
  if (args.contains(QStringLiteral("--tools"))) {
    // Settings are initialised before any tool search; the searches for --tools, --info and
    // --tools-info all follow this call.
    InitAppParams(AppParams);
    // Names are padded to 10 columns so that the paths line up, e.g. "ffmpeg    /usr/bin/ffmpeg";
    // an empty path prints "(not found)".
    const auto show = [&](const char* name, const QString& path) {
      out << QString::fromLatin1(name).leftJustified(10) << (path.isEmpty() ? QStringLiteral("(not found)") : path)
          << "\n";
    };
    show("ffmpeg", FindFFmpeg(AppParams));
    show("ffplay", FindFFplay(AppParams));
    show("ffprobe", FindFFprobe(AppParams));
    show("MediaInfo", FindMediaInfoDll(AppParams));
    show("settings", AppParams.IniName);
    // A portable setup prints no "shipped" line.
    if (!AppParams.bPortable) show("shipped", AppParams.SharedDir);
    // The status reports whether an ffmpeg is recorded in AppParams: 2 without one, since no
    // conversion could run, otherwise 0.
    return AppParams.ffmpeg.isEmpty() ? 2 : 0;
  }
  // Only the first --info counts, and the argument right after it is taken as the file; any other
  // arguments are ignored.
  if (const qsizetype at = args.indexOf(QStringLiteral("--info")); at >= 0) {
    QTextStream err(stderr);
    // --info given as the last argument has no file to name.
    if (at + 1 >= args.size()) {
      err << "sonarvo-cli: --info needs a file name\n";
      return 2;
    }
    const QString file = ExpandFileName(args[at + 1]);
    // The existence check uses the expanded name, while the message repeats the argument as the
    // user typed it.
    if (!FileExists(file)) {
      err << "sonarvo-cli: no such file: " << args[at + 1] << "\n";
      return 2;
    }
    InitAppParams(AppParams);
    // The return values of these three searches are discarded here; only a missing ffmpeg stops
    // the report.
    FindFFplay(AppParams);
    FindFFprobe(AppParams);
    FindMediaInfoDll(AppParams);
    // The ffmpeg search comes after the others, so they have already run by the time a missing
    // ffmpeg ends the program with status 2.
    if (FindFFmpeg(AppParams).isEmpty()) {
      err << FFmpegNotExistsMessage(DefaultFFmpegNotExistsText()) << "\n";
      return 2;
    }
    // An EOSError while building the report becomes a one-line message and status 2; other
    // exceptions are not caught here.
    try {
      out << ToTerminalLines(GetFileInfoReport(file, AppParams)) << "\n";
    } catch (const EOSError& e) {
      err << "sonarvo-cli: " << e.what() << "\n";
      return 2;
    }
    return 0;
  }
  if (args.contains(QStringLiteral("--tools-info"))) {
    // The same searches run as for --info, but a missing tool does not stop the listing, and this
    // path always ends with status 0.
    InitAppParams(AppParams);
    FindFFmpeg(AppParams);
    FindFFplay(AppParams);
    FindFFprobe(AppParams);
    FindMediaInfoDll(AppParams);
    out << ToTerminalLines(GetToolsInfo(AppParams)) << "\n";
    return 0;
  }
  // Everything else is a conversion. The undecodable arguments are passed along as raw bytes so
  // that they can be counted as failed inputs, and the run's result is the exit status.
  return RunConversion(args, notUtf8);
}
