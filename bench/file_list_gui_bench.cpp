// Driver for the file list's figures in the window (run it with QT_QPA_PLATFORM=offscreen, or
// under Xvfb):
//   bench_file_list_gui core DIR     Add folder on the core alone (TFileAdder::AddFolder, quick
//                                    analysis); prints files per second
//   bench_file_list_gui window DIR   "Add folder..." of the shown main window on DIR (quick
//                                    analysis, the grid visible and repainted); files per second
//   bench_file_list_gui scroll N     N rows in the shown window, then page by page to the end:
//                                    the paint time per screen (mean, 95th percentile, max)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "filelist/analysis_tools.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_view.h"
#include "mainwindow/app_windows.h"
#include "mainwindow/form_main.h"

using namespace sonarvo;

namespace {

// The folder dialog answers with the bench's folder; nothing else is asked.
class TBenchDialogs final : public IPlatformDialogs {
 public:
  QString Folder;
  void Warning(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stderr, "warning: %s\n", qPrintable(text));
  }
  bool Confirm(QWidget*, const QString&, const QString&) override { return false; }
  QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
  QStringList GetOpenFileNames(QWidget*, const QString&, const QString&) override { return {}; }
  QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString GetExistingDirectory(QWidget*, const QString&) override { return Folder; }
  bool OpenUrl(const QUrl&) override { return true; }
  bool ShowInFileManager(const QString&) override { return true; }
};

// A portable layout of the program with quick analysis.
std::unique_ptr<TAppWindows> StartWindow(const QTemporaryDir& dir, TBenchDialogs& dialogs) {
  const QString bin = QCoreApplication::applicationDirPath();
  for (const char* sub : {"lang", "styles", "profiles", "data"}) {
    QDir().mkpath(dir.filePath(QLatin1String(sub)));
    for (const QString& f : QDir(bin + QLatin1Char('/') + QLatin1String(sub)).entryList(QDir::Files))
      QFile::copy(bin + QLatin1Char('/') + QLatin1String(sub) + QLatin1Char('/') + f,
                  dir.filePath(QLatin1String(sub) + QLatin1Char('/') + f));
  }
  QFile ini(dir.filePath(QStringLiteral("Sonarvo.ini")));
  if (ini.open(QIODevice::WriteOnly)) ini.write("[MAIN]\nFileAnalysis=Quick\nWidth=1180\nHeight=760\n");
  ini.close();
  TStartupOptions options;
  options.ExeDir = dir.path();
  options.Dialogs = &dialogs;
  options.SystemLanguage = QLocale::English;
  auto windows = std::make_unique<TAppWindows>(options);
  windows->FormMain()->show();
  QApplication::processEvents();
  return windows;
}

// The process's CPU time in seconds: on a shared, loaded machine a steadier measure of the work
// than the wall clock.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int Report(const char* what, int files, qint64 ns, double cpu) {
  const double sec = static_cast<double>(ns) / 1e9;
  std::printf("%s: %d files in %.3f s (%.3f s CPU): %.1f files/s, %.1f files per CPU second\n", what, files, sec, cpu,
              files / sec, files / cpu);
  return files > 0 ? 0 : 1;
}

void FillRows(TFileListModel& list, int n) {
  for (int i = 0; i < n; ++i) {
    const int r = list.AppendRow();
    const QString dir = QStringLiteral("/home/user/Music/Collection %1").arg(i / 100);
    const QString name = QStringLiteral("Artist %1 - Some rather long song title number %2.wma").arg(i % 37).arg(i);
    list.SetValue(r, colNo, r + 1);
    list.SetValue(r, colActive, i % 7 != 0);
    list.SetValue(r, colIcon, 0);
    list.SetValue(r, colFullFileName, dir + QLatin1Char('/') + name);
    list.SetValue(r, colFileName, name);
    list.SetValue(r, colDirectory, dir);
    list.SetValue(r, colSize, qlonglong(4000000 + i));
    list.SetValue(r, colDuration, 215000.0);
    list.SetValue(r, colAudioCodec, QStringLiteral("WMA"));
    list.SetValue(r, colAudioBitrate, 128);
    list.SetValue(r, colAudioChannels, 2);
    list.SetValue(r, colStatus, QStringLiteral("Ready"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_file_list_gui core DIR | window DIR | scroll N\n");
    return 2;
  }
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString arg = QString::fromLocal8Bit(argv[2]);
  QElapsedTimer t;
  if (mode == QLatin1String("core")) {
    InitAppParams(AppParams);
    FindFFmpeg(AppParams);
    FindFFprobe(AppParams);
    FindMediaInfoDll(AppParams);
    TFileListModel list;
    TFileAdder adder(list, RealAnalysisTools(AppParams));
    adder.Options.FileAnalysis = faQuick;
    const double cpu0 = CpuSeconds();
    t.start();
    adder.AddFolder(arg);
    return Report("core Add folder", list.RowCount(), t.nsecsElapsed(), CpuSeconds() - cpu0);
  }
  QTemporaryDir dir;
  TBenchDialogs dialogs;
  dialogs.Folder = arg;
  auto windows = StartWindow(dir, dialogs);
  TFormMain* main = windows->FormMain();
  if (mode == QLatin1String("window")) {
    const double cpu0 = CpuSeconds();
    t.start();
    main->Actions().actAddFolder->trigger();
    QApplication::processEvents();  // the last rows painted
    return Report("window Add folder", main->FileList().RowCount(), t.nsecsElapsed(), CpuSeconds() - cpu0);
  }
  const int n = arg.toInt();
  FillRows(main->FileList(), n);
  main->FileList().CalcFooter();
  TFileListView* ng = main->Grid();
  QApplication::processEvents();
  QScrollBar* bar = ng->verticalScrollBar();
  QList<double> ms;
  for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep())) {
    bar->setValue(v);
    t.start();
    ng->viewport()->repaint();
    ms << static_cast<double>(t.nsecsElapsed()) / 1e6;
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double x : ms) sum += x;
  std::printf("%d rows, %lld screens of %d rows: paint %.2f ms mean, %.2f ms 95th percentile, %.2f ms max\n", n,
              static_cast<long long>(ms.size()), bar->pageStep(), sum / ms.size(),
              ms[static_cast<qsizetype>(ms.size() * 0.95)], ms.last());
  return 0;
}
