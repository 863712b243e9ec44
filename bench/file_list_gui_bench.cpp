// Driver for the file list's figures in the window (run it with QT_QPA_PLATFORM=offscreen, or
// under Xvfb):
//   bench_file_list_gui core DIR     Add folder on the core alone (TFileAdder::AddFolder, quick
//                                    analysis); prints files per second
//   bench_file_list_gui window DIR   "Add folder..." of the shown main window on DIR (quick
//                                    analysis, the grid visible and repainted); files per second
//   bench_file_list_gui scroll N     N rows in the shown window, then page by page to the end:
//                                    the paint time per screen (mean, 95th percentile, max)
//   bench_file_list_gui gaps DIR [none|quick]
//                                    "Add folder..." of the shown window on DIR with a 5 ms
//                                    timer beside it: the time, the peak memory and the longest
//                                    gap between two ticks of the window's event loop
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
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
std::unique_ptr<TAppWindows> StartWindow(const QTemporaryDir& dir, TBenchDialogs& dialogs,
                                         const char* analysis = "Quick") {
  const QString bin = QCoreApplication::applicationDirPath();
  for (const char* sub : {"lang", "styles", "profiles", "data"}) {
    QDir().mkpath(dir.filePath(QLatin1String(sub)));
    for (const QString& f : QDir(bin + QLatin1Char('/') + QLatin1String(sub)).entryList(QDir::Files))
      QFile::copy(bin + QLatin1Char('/') + QLatin1String(sub) + QLatin1Char('/') + f,
                  dir.filePath(QLatin1String(sub) + QLatin1Char('/') + f));
  }
  QFile ini(dir.filePath(QStringLiteral("Sonarvo.ini")));
  if (ini.open(QIODevice::WriteOnly))
    ini.write(QByteArray("[MAIN]\nFileAnalysis=") + analysis + "\nWidth=1180\nHeight=760\n");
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
    std::fprintf(stderr, "usage: bench_file_list_gui core DIR | window DIR | scroll N | gaps DIR [none|quick]\n");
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
  const bool bNoAnalysis = argc > 3 && QLatin1String(argv[3]) == QLatin1String("none");
  auto windows = StartWindow(dir, dialogs, bNoAnalysis ? "None" : "Quick");
  TFormMain* main = windows->FormMain();
  if (mode == QLatin1String("window")) {
    const double cpu0 = CpuSeconds();
    t.start();
    main->Actions().actAddFolder->trigger();
    QApplication::processEvents();  // the last rows painted
    return Report("window Add folder", main->FileList().RowCount(), t.nsecsElapsed(), CpuSeconds() - cpu0);
  }
  if (mode == QLatin1String("gaps")) {
    // The longest time the window went without its events while the rows came in.
    QElapsedTimer tick;
    qint64 longestNs = 0;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QStringList longGaps;  // where the gaps over 100 ms were: seconds into the add, rows by then
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (tick.nsecsElapsed() > 100000000 && longGaps.size() < 20)
        longGaps << QStringLiteral("%1 ms at %2 s (%3 rows)")
                        .arg(tick.nsecsElapsed() / 1000000)
                        .arg(static_cast<double>(t.nsecsElapsed()) / 1e9, 0, 'f', 2)
                        .arg(main->FileList().RowCount());
      longestNs = std::max(longestNs, tick.nsecsElapsed());
      tick.restart();
      ++ticks;
    });
    const double cpu0 = CpuSeconds();
    t.start();
    tick.start();
    timer.start();
    main->Actions().actAddFolder->trigger();
    longestNs = std::max(longestNs, tick.nsecsElapsed());
    timer.stop();
    QApplication::processEvents();
    const qint64 ns = t.nsecsElapsed();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("window Add folder: %lld rows in %.2f s (%.2f s CPU), peak memory %.1f MiB, longest event-loop gap "
                "%.1f ms over %d ticks\n",
                static_cast<long long>(main->FileList().RowCount()), static_cast<double>(ns) / 1e9, CpuSeconds() - cpu0,
                static_cast<double>(u.ru_maxrss) / 1024.0, static_cast<double>(longestNs) / 1e6, ticks);
    for (const QString& g : longGaps) std::printf("  gap %s\n", qPrintable(g));
    return main->FileList().RowCount() > 0 ? 0 : 1;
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
