// The desktop program's Convert on its real windows, instrumented: the time of the run, how
// often the progress window was painted, and how long the event loop went without running
// while a job ran (the longest time a repaint or a click on Abort had to wait).
//
//   bench_window_run EXE_DIR [switches and files...]
// EXE_DIR is a portable layout (lang/, styles/, profiles/); the switches are the program's own
// (-PROFILE=, -OUTDIR=, -OVERWRITE=). Run under Xvfb with QT_QPA_PLATFORM=xcb (see the script).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "conversion/form_progress.h"
#include "mainwindow/app_windows.h"
#include "mainwindow/form_main.h"

using namespace sonarvo;

namespace {

// Counts the repaints of one window (its update requests: one per repaint of whatever changed
// in it) and the paint events of its widgets.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* window) : FWindow(window) {}
  int Paints = 0;
  int Repaints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FWindow && event->type() == QEvent::UpdateRequest) ++Repaints;
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        (watched == FWindow || FWindow->isAncestorOf(static_cast<QWidget*>(watched))))
      ++Paints;
    return false;
  }

 private:
  QWidget* FWindow;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_window_run EXE_DIR switches... files...\n");
    return 2;
  }
  TStartupOptions options;
  options.ExeDir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) options.Arguments << QString::fromLocal8Bit(argv[i]);
  options.Shutdown = [] {};
  TAppWindows windows(options);
  TFormMain* main = windows.FormMain();
  main->show();
  QElapsedTimer clock;
  TPaintCounter paints(windows.Forms().FormProgress);
  app.installEventFilter(&paints);

  // A tick every 20 ms while the run goes on: the gaps between ticks are the event loop's.
  qint64 lastTick = -1, maxGap = 0, ticks = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    if (main->IsConverting() && lastTick >= 0) maxGap = std::max(maxGap, now - lastTick);
    lastTick = main->IsConverting() ? now : -1;
    ++ticks;
  });
  tick.start(20);

  clock.start();
  main->actConvertExecute();
  const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  std::printf("window run: %.2f s, %d rows; progress window repainted %d times (%.1f per second, %d paint "
              "events of its widgets); longest event-loop gap during the run %lld ms (%lld ticks of 20 ms)\n",
              seconds, main->FileList().RowCount(), paints.Repaints, paints.Repaints / seconds, paints.Paints,
              static_cast<long long>(maxGap), static_cast<long long>(ticks));
  return 0;
}
