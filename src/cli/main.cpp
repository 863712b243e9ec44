// sonarvo-cli: the headless front end. For now it reports where the tools were found;
// conversions on the command line arrive with the run loop.
#include <QCoreApplication>
#include <QTextStream>

#include "auxwindows/tools_info.h"
#include "config/app_params.h"
#include "conversion/console_runner.h"
#include "media/file_info_report.h"
#include "platform/paths.h"

using namespace sonarvo;

static void PrintHelp(QTextStream& out) {
  out << "Usage: sonarvo-cli [--help] [--version] [--tools] [--tools-info] [--info FILE]\n"
         "\n"
         "Batch audio converter (WMA, WMV, ASF and other media to MP3, WAV or the original stream).\n"
         "\n"
         "  --help        show this help and exit\n"
         "  --version     show the version and exit\n"
         "  --tools       show where ffmpeg, ffplay, ffprobe and libmediainfo were found\n"
         "  --tools-info  show size, checksums, binary type and version of each tool\n"
         "  --info FILE   show the file information report of FILE\n";
}

// The reports break lines with CR LF like the files the program saves; a terminal wants LF.
static QString ToTerminalLines(const QString& report) {
  QString s = report;
  return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    PrintHelp(out);
    return 0;
  }
  if (args.contains(QStringLiteral("--version"))) {
    out << "sonarvo-cli " << SONARVO_VERSION << "\n";
    return 0;
  }
  if (args.contains(QStringLiteral("--tools"))) {
    InitAppParams(AppParams);
    const auto show = [&](const char* name, const QString& path) {
      out << QString::fromLatin1(name).leftJustified(10) << (path.isEmpty() ? QStringLiteral("(not found)") : path)
          << "\n";
    };
    show("ffmpeg", FindFFmpeg(AppParams));
    show("ffplay", FindFFplay(AppParams));
    show("ffprobe", FindFFprobe(AppParams));
    show("MediaInfo", FindMediaInfoDll(AppParams));
    return AppParams.ffmpeg.isEmpty() ? 2 : 0;
  }
  if (const qsizetype at = args.indexOf(QStringLiteral("--info")); at >= 0) {
    QTextStream err(stderr);
    if (at + 1 >= args.size()) {
      err << "sonarvo-cli: --info needs a file name\n";
      return 2;
    }
    const QString file = ExpandFileName(args[at + 1]);
    if (!FileExists(file)) {
      err << "sonarvo-cli: no such file: " << args[at + 1] << "\n";
      return 2;
    }
    InitAppParams(AppParams);
    FindFFplay(AppParams);
    FindFFprobe(AppParams);
    FindMediaInfoDll(AppParams);
    if (FindFFmpeg(AppParams).isEmpty()) {
      err << FFmpegNotExistsMessage(DefaultFFmpegNotExistsText()) << "\n";
      return 2;
    }
    try {
      out << ToTerminalLines(GetFileInfoReport(file, AppParams)) << "\n";
    } catch (const EOSError& e) {
      err << "sonarvo-cli: " << e.what() << "\n";
      return 2;
    }
    return 0;
  }
  if (args.contains(QStringLiteral("--tools-info"))) {
    InitAppParams(AppParams);
    FindFFmpeg(AppParams);
    FindFFplay(AppParams);
    FindFFprobe(AppParams);
    FindMediaInfoDll(AppParams);
    out << ToTerminalLines(GetToolsInfo(AppParams)) << "\n";
    return 0;
  }
  QTextStream(stderr) << "sonarvo-cli: unknown arguments; see --help\n";
  return 2;
}
