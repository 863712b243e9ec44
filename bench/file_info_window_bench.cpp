// The file information window on one file: the time to show it and to build its report, and
// the longest stretch in which the window did not answer (a 10 ms timer that should tick on).
// Usage: bench_file_info_window FILE   (run offscreen; see file_info_window_bench.sh)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "auxwindows/form_file_info.h"
#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "platform/paths.h"
#include "ui/app_strings.h"

using namespace sonarvo;

namespace {

// Records the longest gap between ticks of a 10 ms timer.
class TStallMeter {
 public:
  TStallMeter() {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      FMax = std::max(FMax, FSince.restart());
    });
  }
  void Start() {
    FMax = 0;
    FSince.start();
    FTimer.start();
  }
  qint64 Stop() {
    FTimer.stop();
    return std::max(FMax, FSince.elapsed());
  }

 private:
  QTimer FTimer;
  QElapsedTimer FSince;
  qint64 FMax = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_file_info_window FILE\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  InitAppParams(AppParams, ExeDirectory());
  FindFFmpeg(AppParams);
  FindFFprobe(AppParams);
  FindMediaInfoDll(AppParams);
  QTemporaryDir settings;
  TFormFileInfo window(nullptr, SystemDialogs(), settings.filePath(QStringLiteral("Sonarvo.ini")));
  window.SetLang(AppStrings);
  window.show();

  TStallMeter meter;
  QElapsedTimer t;
  // The first showing also loads the MediaInfo library; the second is every later one.
  for (const char* which : {"first show", "show"}) {
    meter.Start();
    t.start();
    window.ShowFile(file, 1);
    const qint64 showMs = t.elapsed();
    const qint64 showStall = meter.Stop();
    std::printf("%-11s %6lld ms, longest stall %5lld ms\n", which, static_cast<long long>(showMs),
                static_cast<long long>(showStall));
  }

  meter.Start();
  t.restart();
  const QString report = window.GetInfoAsText();
  const qint64 reportMs = t.elapsed();
  const qint64 reportStall = meter.Stop();

  std::printf("%-11s %6lld ms, longest stall %5lld ms (%lld characters)\n", "report", static_cast<long long>(reportMs),
              static_cast<long long>(reportStall), static_cast<long long>(report.size()));
  return 0;
}
